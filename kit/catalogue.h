// @file What the kit generator needs of the catalogue: the editor's category table, and the names that
// the drawings carry as files, archive members and hot spots.
#pragma once

#include "editor/catalogue.h"

#include <string>

// "v01007": the file name, without extension, of drawing `number` of category index `category`;
// category -1 names the reference pictures ("v00003").
std::string KitDrawingName(int category, int number);
// "V01007.BMP": the same drawing's member name in the image archive.
std::string KitMemberName(int category, int number);
// "PART01": the folder of category index `category`, "PART00" for the reference pictures.
std::string KitFolderName(int category);
