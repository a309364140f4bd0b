// @file Start-up state and the configuration and path steps of start-up: the archive name, the portrait
// dialogs' start directory from likoton.ini, the program's data directory (the kit), the font paths, and
// the registration of the program's fonts.
#pragma once

#include "platform/sys/language.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view ArchiveFileName = "lkt.img";           // string resource 2
inline constexpr std::string_view ConfigurationFileName = "likoton.ini"; // string resource 3
inline constexpr std::string_view ProgramFontFace = "Baltica";

// The image archive's file name; empty means that drawings are loaded as bitmap files.
extern std::string ArchiveName;
// The portrait file to open, an absolute path: named on the command line (opened once the opening sequence
// is over) or handed over by a later start; empty when there is none or once it was opened.
extern std::string PendingPortraitFile;
// Start directory of the portrait dialogs, ending in '/'; later the path of the last portrait file chosen.
extern std::string HdPath;
// The kit directory, ending in '/', its case kept; also the current directory after start-up.
extern std::string ProgramDir;
// ProgramDir + "baltica.TTF" and ProgramDir + "baltica0.TTF".
extern std::array<std::string, 2> FontFilePath;
// The fixed file names: 0-1 font base names, 2-5 title eyes, 6-18 category and reference-face button
// strips, 19-31 their click sounds, 32 the menu scene script, 33 the title scene script.
extern const std::array<std::string_view, 34> FileNameTable;
// The first main frame window of this run (a window handle, 0 until the frame is created).
extern std::uint32_t MainWindowHandle;

// The HDPath value as HdPath holds it: "~" alone or in front of a '/' is `homeDir`; a value that does not
// end in a path separator ('/' or '\') gets a '/'. Without a value the dialogs start in `picturesDir`, else
// in `homeDir`, else in the current directory (empty), never at the root.
std::string HdPathFromProfileValue(std::string value, const std::string& homeDir, const std::string& picturesDir);

// Where the kit is looked for, in this order: the --kit option, the LIKOTON_KIT environment variable, the
// executable's directory when it holds lkt.img or collag/, ../share/likoton beside the executable's
// directory, then the installed data directory (taken even when it does not exist). The result is an
// absolute path ending in '/'.
struct TKitSearch {
  std::optional<std::string> kitOption;
  std::optional<std::string> environment;
  std::string executablePath;
  std::string installedDataDir;
};
std::string FindKitDirectory(const TKitSearch& search);
// The directories that FindKitDirectory considers, in its order (absolute, ending in '/').
std::vector<std::string> KitCandidates(const TKitSearch& search);
// The search of this run: the command line's --kit, LIKOTON_KIT, this executable, the installed data.
TKitSearch KitSearchFor(const std::vector<std::string>& arguments);
// True when `directory` holds lkt.img or collag/ (in any case).
bool IsKitDirectory(const std::string& directory);
// What to tell the user when no kit is found: the directories tried, and how to name one.
std::string MissingKitMessage(const TKitSearch& search);
// The value of "--kit DIR" or "--kit=DIR" among the command-line arguments (the last one given).
std::optional<std::string> KitOption(const std::vector<std::string>& arguments);

// The value of "--lang CODE" or "--lang=CODE" among the command-line arguments (the last one given); an
// empty value when CODE is missing.
std::optional<std::string> LanguageOption(const std::vector<std::string>& arguments);
// The program's language: the command line's, else the configuration's, else the locale's. A code that
// names no language is passed over.
TLanguage ChooseLanguage(const std::optional<std::string>& option, const std::string& configured, TLanguage locale);

// The configuration and path steps of start-up: ArchiveName, HdPath (section "Path", key "HDPath" of
// likoton.ini), the display scale (section "Display", key "Scale", 1 to 16, unless the command line gave
// one), the program's language (--lang, else section "Display", key "Language", else the locale),
// ProgramDir, FontFilePath, and ProgramDir made the current directory. Returns false when the
// current directory could not be changed (the program goes on, as it reports nothing).
bool RunStartupConfiguration(const std::vector<std::string>& arguments);

// Makes the two font files available under the face "Baltica", and removes them again. Windows needed a
// font registration file (.FOT) written beside the fonts for this; here the files themselves are added
// through the display layer, so no registration file is written or deleted. Results are ignored by the
// program, as a missing font leaves the labels with a substitute face.
void RegisterProgramFonts();
void RemoveProgramFonts();
