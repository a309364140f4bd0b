// @file likoton-kit generate: writes the demo kit's drawings archive, reference faces and fonts.
#pragma once

#include <string>

struct KitGenerateOptions {
  std::string outDir;
  bool loose = false;   // also write every drawing and reference picture as a bitmap file
  unsigned threads = 0; // 0: one per processor
  bool force = false;   // replace an old kit even when it holds files that the new one does not have
};

// Writes lkt.img, the fonts with their licence, collag/v000NN.hsp and .por, the interface art
// (interfac/) and the sounds (sound/); with `loose` also PARTnn/vccnnn.bmp. The kit is built in a
// directory beside `outDir` and renamed over it only when complete. An old kit there that holds files the
// new one does not have (a user's own) is replaced only with `force`; otherwise `error` names them. False
// with `error` set on failure, leaving `outDir` as it was.
bool GenerateKit(const KitGenerateOptions& options, std::string& error);

// The font files copied into the kit: the program font, regular and bold, and their licence.
inline constexpr const char* KitFontRegularName = "baltica.TTF";
inline constexpr const char* KitFontBoldName = "baltica0.TTF";
inline constexpr const char* KitFontLicenseName = "baltica-license.txt";
