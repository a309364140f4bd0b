// @file The kit generator: makes all drawings, composes the reference faces and writes the files.
#include "generate.h"

#include "catalogue.h"
#include "drawings.h"
#include "editor/portrait_file.h"
#include "faces.h"
#include "help/help_screen.h"
#include "icon.h"
#include "images/imgarc.h"
#include "interface.h"
#include "palette.h"
#include "platform/sys/files.h"
#include "portrait.h"
#include "scenes.h"
#include "sound/sounds.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <random>

namespace {
std::string FaceFileName(int face, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, face < 10 ? "collag/v0000%d.%s" : "collag/v000%d.%s", face, extension);
  return name;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (!WriteFileAtomically(path.string(), bytes)) {
    error = "cannot write " + path.string() + ": " + LastFileError();
    return false;
  }
  return true;
}

bool CopyFontFile(const char* source, const std::filesystem::path& target, std::string& error) {
  const auto bytes = ReadWholeFile(source, std::size_t{64} << 20);
  if (!bytes) {
    error = std::string("cannot read ") + source + ": " + LastFileError();
    return false;
  }
  return WriteFile(target, *bytes, error);
}
// One file of the kit: its path in the kit and its bytes.
struct KitFile {
  std::string path;
  std::vector<std::uint8_t> bytes;
};
using KitFiles = std::vector<KitFile>;

// The folder of the English files. The kit's own language is Russian: a file whose English differs goes
// under en/ at the same path, where the program looks first when it speaks English, so a kit without
// en/ still shows its Russian files in either language.
constexpr const char* EnglishFolder = "en";

// The files that `make` gives for each language: the Russian ones at their paths, the English ones that
// differ from them under en/.
bool WriteLanguageFiles(const std::filesystem::path& out,
                        const std::function<std::optional<KitFiles>(TLanguage, std::string&)>& make,
                        std::string& error) {
  const std::optional<KitFiles> russian = make(TLanguage::Russian, error);
  if (!russian) return false;
  const std::optional<KitFiles> english = make(TLanguage::English, error);
  if (!english) return false;
  std::map<std::string, const std::vector<std::uint8_t>*> own;
  for (const KitFile& file : *russian) {
    if (!WriteFile(out / file.path, file.bytes, error)) return false;
    own[file.path] = &file.bytes;
  }
  for (const KitFile& file : *english) {
    const auto same = own.find(file.path);
    if (same != own.end() && *same->second == file.bytes) continue;
    if (!WriteFile(out / EnglishFolder / file.path, file.bytes, error)) return false;
  }
  return true;
}

KitFiles FromTextFiles(const std::vector<KitTextFile>& texts) {
  KitFiles files;
  for (const KitTextFile& file : texts)
    files.push_back({file.path, {file.text.begin(), file.text.end()}});
  return files;
}

// The help screen's scripts, bitmaps and help file in `language`; the pictures of the frame's buttons
// are cut from the button sheet and the category buttons' strips, and reference face 1 is the large
// picture.
std::optional<KitFiles> HelpScreenFiles(const std::vector<KitBitmapFile>& panels,
                                        const std::vector<KitBitmapFile>& strips,
                                        const std::vector<TArchiveMember>& members,
                                        const std::vector<std::uint8_t>& helpFile, TLanguage language,
                                        std::string& error) {
  const auto sheet = std::find_if(panels.begin(), panels.end(),
                                  [](const KitBitmapFile& file) { return file.path == "interfac/king_btn.bmp"; });
  const auto face = std::find_if(members.begin(), members.end(),
                                 [](const TArchiveMember& member) { return member.name == KitMemberName(-1, 1); });
  if (sheet == panels.end() || face == members.end()) {
    error = "the help pictures need the button sheet and the first reference picture";
    return std::nullopt;
  }
  KitFiles files = FromTextFiles(KitHelpScripts());
  for (const KitBitmapFile& file : KitHelpBitmaps(sheet->image, strips, face->image, LIKOTON_FONT_BOLD, language))
    files.push_back({file.path, EncodeBmpFile(file.image)});
  files.push_back({KitHelpFileName, helpFile});
  return files;
}

// The help files of both languages, compiled one after the other: the text measurements they take are
// not made on two threads at once.
struct HelpFiles {
  std::optional<std::vector<std::uint8_t>> russian, english;
  std::string error;
};
HelpFiles CompileHelpFiles() {
  HelpFiles files;
  files.russian = KitHelpFile(LIKOTON_FONT_REGULAR, LIKOTON_FONT_BOLD, TLanguage::Russian, files.error);
  if (files.russian)
    files.english = KitHelpFile(LIKOTON_FONT_REGULAR, LIKOTON_FONT_BOLD, TLanguage::English, files.error);
  return files;
}

// Every file of the kit written under `out`.
bool WriteKitFiles(const std::filesystem::path& out, const KitGenerateOptions& options, std::string& error) {
  // What needs none of the drawings is made while they are: the sounds, which use no Qt, on threads of
  // their own; the interface's pictures, the icon and the help files on the drawings' threads, first.
  auto sounds = std::async(std::launch::async, KitSoundFiles);
  std::vector<KitBitmapFile> panels, strips, scenes;
  std::vector<std::uint8_t> icon;
  HelpFiles help;
  const std::vector<std::vector<TDib8>> drawings =
      KitAllDrawings(options.threads, {[&] { help = CompileHelpFiles(); }, [&] { panels = KitPanelBitmaps(); },
                                       [&] { strips = KitCategoryStrips(); }, [&] { scenes = KitSceneBitmaps(); },
                                       [&] { icon = KitProgramIconPng(); }});
  if (!help.english) {
    error = help.error;
    return false;
  }
  const KitDrawingLookup lookup = [&](int category, int number) -> const TDib8* {
    if (category < 0 || category >= PartCategoryCount) return nullptr;
    const auto& list = drawings[std::size_t(category)];
    return number >= 1 && number <= int(list.size()) ? &list[std::size_t(number - 1)] : nullptr;
  };

  std::vector<TArchiveMember> members;
  for (int c = 0; c < PartCategoryCount; ++c)
    for (int n = 1; n <= int(drawings[std::size_t(c)].size()); ++n)
      members.push_back({KitMemberName(c, n), drawings[std::size_t(c)][std::size_t(n - 1)]});

  // The reference faces, each composed and traced on a thread of its own, are written in their order.
  struct Face {
    TPortrait portrait;
    KitPicture picture;
    std::vector<std::uint8_t> hotSpots;
  };
  std::vector<std::future<Face>> faces;
  for (int face = 1; face <= ReferenceFaceCount; ++face)
    faces.push_back(std::async(std::launch::async, [&lookup, face] {
      Face made;
      made.portrait = KitPortrait(KitReferenceFaces[std::size_t(face - 1)].drawings);
      made.picture = MakeReferencePicture(ComposeKitPortrait(made.portrait, lookup));
      made.hotSpots = EncodeHotSpotFile(TraceHotSpots(made.portrait, made.picture));
      return made;
    }));
  for (int face = 1; face <= ReferenceFaceCount; ++face) {
    const Face made = faces[std::size_t(face - 1)].get();
    members.push_back({KitMemberName(-1, face), made.picture.image});
    if (!WriteFile(out / FaceFileName(face, "por"), EncodePortraitFile(made.portrait), error) ||
        !WriteFile(out / FaceFileName(face, "hsp"), made.hotSpots, error))
      return false;
  }

  // The archive, the longest step left, is compressed while the other files are made and written.
  auto archive = std::async(std::launch::async, [&members] {
    const auto palette = KitPalette();
    return BuildImageArchive({palette.begin(), palette.end()}, members, true, ImplodeLiterals::Binary, 4096);
  });

  if (!CopyFontFile(LIKOTON_FONT_REGULAR, out / KitFontRegularName, error) ||
      !CopyFontFile(LIKOTON_FONT_BOLD, out / KitFontBoldName, error) ||
      !CopyFontFile(LIKOTON_FONT_LICENSE, out / KitFontLicenseName, error))
    return false;

  for (const auto& files : {panels, strips, scenes})
    for (const KitBitmapFile& file : files)
      if (!WriteFile(out / file.path, EncodeBmpFile(file.image), error)) return false;
  for (const KitSoundFile& sound : sounds.get())
    if (!WriteFile(out / sound.name, sound.bytes, error)) return false;
  const auto sceneScripts = [](TLanguage language, std::string&) {
    return std::optional<KitFiles>(FromTextFiles(KitSceneScripts(language)));
  };
  const auto helpScreen = [&](TLanguage language, std::string& why) {
    return HelpScreenFiles(panels, strips, members, language == TLanguage::English ? *help.english : *help.russian,
                           language, why);
  };
  if (!WriteLanguageFiles(out, sceneScripts, error) || !WriteLanguageFiles(out, helpScreen, error)) return false;
  if (!WriteFile(out / KitIconFileName, icon, error)) return false;

  const std::vector<BYTE> archiveBytes = archive.get();
  if (archiveBytes.empty()) {
    error = "the image archive could not be built";
    return false;
  }
  if (!WriteFile(out / "lkt.img", archiveBytes, error)) return false;

  if (options.loose) {
    for (const TArchiveMember& member : members) {
      // "V01007.BMP" is drawing 7 of category 1, in PART01/v01007.bmp; V00nnn are the reference pictures.
      const int category = std::stoi(member.name.substr(1, 2)) - 1;
      const int number = std::stoi(member.name.substr(3, 3));
      const auto path = out / KitFolderName(category) / (KitDrawingName(category, number) + ".bmp");
      if (!WriteFile(path, EncodeBmpFile(member.image), error)) return false;
    }
  }
  return true;
}

// A new name beside `path` for a directory of the generator's own: short, so that it fits wherever the
// target's name does.
std::filesystem::path NameBeside(const std::filesystem::path& path, const char* kind) {
  std::random_device random;
  char name[32];
  std::snprintf(name, sizeof name, ".lk%s%08x", kind, unsigned(random()));
  return path.parent_path() / name;
}

// What is under `old` and not under `made`, as paths relative to `old` (a directory as "name/", its
// contents not listed again).
std::vector<std::string> NotMadeAgain(const std::filesystem::path& old, const std::filesystem::path& made) {
  std::vector<std::string> lost;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(old, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::filesystem::path relative = it->path().lexically_relative(old);
    std::error_code ignored;
    if (std::filesystem::exists(std::filesystem::symlink_status(made / relative, ignored))) continue;
    const bool directory = it->is_directory(ignored) && !it->is_symlink(ignored);
    lost.push_back(relative.string() + (directory ? "/" : ""));
    if (directory) it.disable_recursion_pending();
  }
  std::sort(lost.begin(), lost.end());
  return lost;
}

// "a, b, c and 4 more".
std::string Listed(const std::vector<std::string>& names) {
  constexpr std::size_t Shown = 8;
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < Shown; ++i)
    text += (i ? ", " : "") + names[i];
  if (names.size() > Shown) text += " and " + std::to_string(names.size() - Shown) + " more";
  return text;
}

} // namespace

bool GenerateKit(const KitGenerateOptions& options, std::string& error) {
  // The kit is built in a directory beside the target and put in its place only when complete, so that
  // an interrupted or failed run never leaves a directory that looks like a kit.
  std::filesystem::path target = std::filesystem::absolute(options.outDir).lexically_normal();
  if (!target.has_filename()) target = target.parent_path();
  std::error_code ec;
  // Only a kit is replaced: any other directory (or file) at the target may be someone's data.
  if (std::filesystem::exists(target, ec)) {
    const bool directory = std::filesystem::is_directory(target, ec);
    if (!directory || (!std::filesystem::is_empty(target, ec) && !std::filesystem::exists(target / "lkt.img", ec))) {
      error = target.string() + " exists and is not a kit (it has no lkt.img); it is not replaced";
      return false;
    }
  }
  std::filesystem::create_directories(target.parent_path(), ec);
  const std::filesystem::path building = NameBeside(target, "new");
  if (!std::filesystem::create_directory(building, ec)) {
    error = "cannot create " + building.string() + ": " + ec.message();
    return false;
  }
  if (!WriteKitFiles(building, options, error)) {
    std::filesystem::remove_all(building, ec);
    return false;
  }
  const bool replacing = std::filesystem::exists(target, ec);
  // Files added to an old kit by hand would go with it.
  if (replacing && !options.force) {
    const std::vector<std::string> lost = NotMadeAgain(target, building);
    if (!lost.empty()) {
      error = target.string() +
              " holds files that the kit does not make, which replacing it would remove: " + Listed(lost) +
              "; nothing was changed (--force replaces the kit all the same)";
      std::filesystem::remove_all(building, ec);
      return false;
    }
  }
  // An old kit is moved aside first (a directory can only be renamed over an empty one), and back when
  // the new one cannot take its place.
  const std::filesystem::path old = NameBeside(target, "old");
  if (replacing) std::filesystem::rename(target, old, ec);
  if (!ec) std::filesystem::rename(building, target, ec);
  if (ec) {
    error = "cannot put the kit in place at " + target.string() + ": " + ec.message();
    std::error_code ignored;
    if (replacing && !std::filesystem::exists(target, ignored)) std::filesystem::rename(old, target, ignored);
    std::filesystem::remove_all(building, ignored);
    return false;
  }
  if (replacing) std::filesystem::remove_all(old, ec);
  return true;
}
