// @file The kit and the portrait files of likoton-kit render and print.
#include "portraits.h"

#include "commands.h"
#include "editor/portrait_file.h"
#include "editor/portrait_render.h"
#include "platform/sys/files.h"
#include "shell/startup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

std::unique_ptr<TDrawingSource> OpenKitDrawings(const std::optional<std::string>& kitOption) {
  TKitSearch search;
  search.kitOption = kitOption;
  // getenv gives null for an unset variable, which must not be assigned to a string, so the field
  // is then left as it was.
  if (const char* environment = std::getenv("LIKOTON_KIT")) search.environment = environment;
  search.executablePath = ExecutablePath();
  // The build tree's layout, bin/ beside share/likoton/, is also the installed one.
  search.installedDataDir =
      (std::filesystem::path(search.executablePath).parent_path() / ".." / "share" / "likoton").string();
  const std::string kitDir = FindKitDirectory(search);
  // The name is appended with no separator, so kitDir has to bring its own trailing one.
  const std::string archivePath = kitDir + std::string(ArchiveFileName);
  const bool archived = ResolveDataPath(archivePath).has_value();
  const TPalette palette = LoadKitPalette(kitDir, archived ? archivePath : std::string());
  // The palette doubles as the test for a kit: without one, nothing is opened. KitError's exit
  // code is dropped here, so the caller has to turn the null into one.
  if (!palette) {
    KitError("no kit at '" + kitDir + "' (neither interfac/caption.bmp nor lkt.img)");
    return nullptr;
  }
  return std::make_unique<TDrawingSource>(kitDir, palette, archived ? archivePath : std::string());
}

// Files keep the order of `paths`, and one bad file discards those already read. An empty `paths`
// gives an empty list, not a failure.
std::optional<std::vector<std::vector<std::uint8_t>>> ReadPortraitFiles(const std::vector<std::string>& paths) {
  std::vector<std::vector<std::uint8_t>> files;
  for (const std::string& path : paths) {
    auto file = ReadPortraitBytes(path);
    if (!file) {
      KitError("'" + path + "': cannot be read: " + LastFileError());
      return std::nullopt;
    }
    // The size is tested first because the comparison reads four bytes, so PortraitMagicBytes must
    // not fall below 4.
    if (file->size() < PortraitMagicBytes || !std::equal(file->begin(), file->begin() + 4, "POR1")) {
      KitError("'" + path + "': not a portrait file (it does not start with \"POR1\")");
      return std::nullopt;
    }
    files.push_back(std::move(*file));
  }
  return files;
}

std::optional<TDibBlock> ComposePortrait(std::string_view command, const std::string& path,
                                         std::span<const std::uint8_t> file, TDrawingSource& drawings,
                                         std::string_view outcome) {
  std::vector<std::string> missing;
  const auto composed = RenderPortrait(file, drawings, &missing);
  if (!composed) {
    KitError("'" + path + "': not a portrait file");
    return std::nullopt;
  }
  // A render with gaps still returns a picture, so `missing` decides. With two drawings missing,
  // two lines name them, then the error counts 2.
  for (const std::string& drawing : missing)
    std::fprintf(stderr, "likoton-kit: %.*s: the drawing %s cannot be loaded\n", int(command.size()), command.data(),
                 drawing.c_str());
  if (!missing.empty()) {
    KitError("'" + path + "': " + std::to_string(missing.size()) +
             " of the portrait's drawings cannot be loaded from '" + drawings.BaseDir() + "'; " + std::string(outcome));
    return std::nullopt;
  }
  auto block = BlockFromDeviceBitmap(*composed, BI_RGB, 8, drawings.Palette());
  // A failed conversion is reported here, and the empty block returned below tells the caller.
  if (!block) KitError("the display could not convert '" + path + "'");
  return block;
}
