// @file The reference faces. Columns: eyes, nose, lips, face oval, hair, neck, skin folds, ears, beard,
// moustache, glasses, headwear.
#include "faces.h"

// Gives each reference face as one row of drawing numbers, counted from 1 within the column's
// category, so the leading 7 of the first row is v01007. The generator turns row index 0 into face
// 1, so reordering rows changes which portrait each collag file holds, and the help screen's large
// picture with the first. A number above its category's drawing count finds no drawing.
const std::array<KitReferenceFace, ReferenceFaceCount> KitReferenceFaces = {{
    {"young man, short hair, T-shirt", {7, 3, 12, 1, 11, 3, 0, 3, 0, 0, 0, 0}},
    {"older man, bald with a fringe, moustache, half-rim glasses, jacket", {12, 10, 20, 4, 8, 5, 11, 6, 0, 2, 5, 0}},
    {"young woman, long hair, V-neck", {5, 17, 27, 23, 7, 7, 0, 0, 0, 0, 0, 0}},
    {"man with a full beard and a flat cap", {2, 6, 33, 2, 1, 4, 0, 8, 1, 9, 0, 1}},
    {"man with receding hair, heavy glasses, shirt and tie", {9, 21, 40, 14, 9, 1, 12, 10, 0, 0, 9, 0}},
    {"woman with her hair tied back, freckles", {11, 29, 44, 7, 10, 3, 19, 12, 0, 0, 0, 0}},
    {"man with a crew cut and stubble, polo neck", {4, 30, 50, 8, 2, 6, 0, 15, 5, 0, 0, 0}},
    {"elderly woman in a headscarf with glasses", {6, 38, 53, 19, 0, 4, 14, 0, 0, 0, 14, 7}},
    {"curly-haired man with a goatee and aviator glasses", {3, 45, 60, 13, 6, 2, 0, 16, 3, 0, 3, 0}},
    {"man with parted hair, handlebar moustache and a bowler", {8, 50, 70, 17, 4, 5, 17, 20, 0, 4, 0, 11}},
}};
