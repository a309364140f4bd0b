// @file The kit's scenes: the title and menu scene backgrounds, their scene objects, the four title
// pictures, and the scripts of the scenes and objects (code page 1251 text).
#pragma once

#include "interface.h"
#include "platform/sys/language.h"

#include <string>
#include <vector>

// One text file of the kit, by its path in the kit, already in code page 1251.
struct KitTextFile {
  std::string path;
  std::string text;
};

// A text of the kit in each of the program's languages, UTF-8.
struct KitText {
  const char* russian;
  const char* english;
  const char* In(TLanguage language) const { return language == TLanguage::English ? english : russian; }
};

// collag/: the two backgrounds (titul.bmp, master.bmp), the scene objects' strips, eyes1.bmp ... eyes4.bmp.
std::vector<KitBitmapFile> KitSceneBitmaps();
// collag/titul.scr, collag/master.scr and the scripts of their objects, with their texts in `language`.
std::vector<KitTextFile> KitSceneScripts(TLanguage language);
