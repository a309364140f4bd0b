// @file The help screen of the kit: its description, the page buttons' scripts and strips, the
// background and close-button pictures, the pictures of the help pages, and the help file.
#pragma once

#include "images/bmpfile.h"
#include "interface.h"
#include "scenes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// help/Help.scr and the page buttons' scripts help/page1.scr ... help/page3.scr.
std::vector<KitTextFile> KitHelpScripts();

// The help screen's bitmaps and the pictures of the help pages, their captions in `language`. The pictures of the
// frame's buttons are cut from `buttonSheet` (interfac/king_btn.bmp) and from the category buttons' `strips`;
// `referencePicture`, the picture of a reference face, is shown large on the page about them. The
// bold font file gives the captions the program's face.
std::vector<KitBitmapFile> KitHelpBitmaps(const TDib8& buttonSheet, const std::vector<KitBitmapFile>& strips,
                                          const TDib8& referencePicture, const char* fontBold, TLanguage language);

// The help file, help/likoton.hlp, compiled from the kit's help source in `language`
// (kit/help/likoton-help.txt, kit/help/likoton-help-en.txt),
// with the text measured in the program's font, which is registered from the two font files under
// its face first. None, with `error` set, when the source cannot be read or compiled.
inline constexpr const char* KitHelpFileName = "help/likoton.hlp";
std::optional<std::vector<std::uint8_t>> KitHelpFile(const char* fontRegular, const char* fontBold, TLanguage language,
                                                     std::string& error);
