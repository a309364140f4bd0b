// @file The drawings of the twelve categories, each made from parameters chosen by its number.
#pragma once

#include "images/bmpfile.h"

TDib8 DrawEyes(int number);
TDib8 DrawNose(int number);
TDib8 DrawLips(int number);
TDib8 DrawFaceOval(int number);
TDib8 DrawHair(int number);
TDib8 DrawNeck(int number);
TDib8 DrawSkinFolds(int number);
TDib8 DrawEars(int number);
TDib8 DrawBeard(int number);
TDib8 DrawMoustache(int number);
TDib8 DrawGlasses(int number);
TDib8 DrawHeadwear(int number);
