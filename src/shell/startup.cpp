// @file Start-up state and the configuration and path steps of start-up.
#include "shell/startup.h"

#include "platform/gdi/gdi.h"
#include "platform/sys/files.h"
#include "platform/sys/profile.h"
#include "platform/win/platform_main.h"
#include "platform/win/window.h"
#include "shell/command_line.h"

#include <cstdlib>
#include <filesystem>

// Works out where the program's data and settings lie and leaves the answers in the globals below.
// RunStartupConfiguration drives the work: it reads the ini values, has KitSearchFor gather the
// possible kit places and FindKitDirectory pick one, then builds the language, the font paths and
// the current directory on that choice. Relative kit paths are resolved against the directory the
// program was started in, so the current directory changes last. RegisterProgramFonts and
// RemoveProgramFonts read FontFilePath and therefore need that run before them.
std::string ArchiveName;
std::string HdPath;
std::string PendingPortraitFile;
std::string ProgramDir;
std::array<std::string, 2> FontFilePath;
std::uint32_t MainWindowHandle = 0;

// Entries are found by position, so their order is fixed. The first two carry no extension:
// RunStartupConfiguration adds ".TTF" to them.
const std::array<std::string_view, 34> FileNameTable = {
    "baltica",
    "baltica0",
    "collag\\eyes1.bmp",
    "collag\\eyes2.bmp",
    "collag\\eyes3.bmp",
    "collag\\eyes4.bmp",
    "interfac\\bteyes.bmp",
    "interfac\\btnose.bmp",
    "interfac\\btlips.bmp",
    "interfac\\btoval.bmp",
    "interfac\\bthair.bmp",
    "interfac\\btsheja.bmp",
    "interfac\\btsklad.bmp",
    "interfac\\btears.bmp",
    "interfac\\btbeard.bmp",
    "interfac\\btmoust.bmp",
    "interfac\\btglas.bmp",
    "interfac\\btcap.bmp",
    "interfac\\btetal.bmp",
    "sound\\btsnd1.wav",
    "sound\\btsnd2.wav",
    "sound\\btsnd3.wav",
    "sound\\btsnd4.wav",
    "sound\\btsnd5.wav",
    "sound\\btsnd6.wav",
    "sound\\btsnd7.wav",
    "sound\\btsnd8.wav",
    "sound\\btsnd9.wav",
    "sound\\btsnd10.wav",
    "sound\\btsnd11.wav",
    "sound\\btsnd12.wav",
    "sound\\btsnd13.wav",
    "collag\\master.scr",
    "collag\\titul.scr",
};

namespace {

// Paths of this file system are longer than the 80 characters of the original buffers; this is the
// system's own limit.
constexpr std::size_t MaxPathChars = 4096;

std::string AsDirectory(const std::filesystem::path& path) {
  // An empty path is the current directory; a path that cannot be made absolute is kept as given.
  std::error_code error;
  // "." becomes the current directory, and ".." is folded in the text alone:
  // /usr/bin/../share/likoton gives /usr/share/likoton/.
  const std::filesystem::path full = std::filesystem::absolute(path.empty() ? "." : path, error);
  std::string text = (error ? path : full).lexically_normal().string();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

bool IsDirectory(const std::filesystem::path& directory) {
  std::error_code error;
  return std::filesystem::is_directory(directory, error);
}

} // namespace

std::string HdPathFromProfileValue(std::string value, const std::string& homeDir, const std::string& picturesDir) {
  // The default goes in before the "~" and separator steps, so it gets its closing '/' too. With
  // nothing to use, the early return keeps back() off an empty string and a lone "/" from being
  // made.
  if (value.empty()) value = !picturesDir.empty() ? picturesDir : homeDir;
  if (value.empty()) return {};
  // With home /home/u, "~/faces" becomes /home/u/faces, then gets its '/'. A form such as "~name"
  // is left alone.
  if (!homeDir.empty() && (value == "~" || value.starts_with("~/"))) value.replace(0, 1, homeDir);
  if (value.back() != '/' && value.back() != '\\') value += '/';
  return value;
}

bool IsKitDirectory(const std::string& directory) {
  const std::filesystem::path path(directory);
  return ResolveDataPath((path / "lkt.img").string()) || ResolveDataPath((path / "collag").string());
}

std::vector<std::string> KitCandidates(const TKitSearch& search) {
  // A directory named by the user stands alone, with no fallback to the others. An empty option
  // still counts and means the current directory, while an empty environment value counts as
  // unset.
  if (search.kitOption) return {AsDirectory(*search.kitOption)};
  if (search.environment && !search.environment->empty()) return {AsDirectory(*search.environment)};
  std::vector<std::string> candidates;
  if (!search.executablePath.empty()) {
    const std::filesystem::path executableDir = std::filesystem::path(search.executablePath).parent_path();
    candidates.push_back(AsDirectory(executableDir));
    candidates.push_back(AsDirectory(executableDir / ".." / "share" / "likoton"));
  }
  candidates.push_back(AsDirectory(search.installedDataDir));
  return candidates;
}

std::string FindKitDirectory(const TKitSearch& search) {
  const std::vector<std::string> candidates = KitCandidates(search);
  // The executable's own directory only when it holds a kit; the tree beside it whenever it exists.
  if (candidates.size() == 3) {
    // Three candidates mean that nothing was named and the executable's path is known; otherwise
    // there is one, and it is taken unchecked.
    if (IsKitDirectory(candidates[0])) return candidates[0];
    if (IsDirectory(candidates[1])) return candidates[1];
  }
  // The list holds at least one entry, so back() is valid. The result may still hold no kit, which
  // LikotonMain checks afterwards.
  return candidates.back();
}

TKitSearch KitSearchFor(const std::vector<std::string>& arguments) {
  TKitSearch search;
  search.kitOption = KitOption(arguments);
  // getenv gives null for an unset variable, which must not reach the string.
  if (const char* kit = std::getenv("LIKOTON_KIT")) search.environment = kit;
  search.executablePath = ExecutablePath();
  search.installedDataDir = LIKOTON_INSTALLED_DATA_DIR;
  return search;
}

std::string MissingKitMessage(const TKitSearch& search) {
  std::string message = "no kit: no lkt.img and no collag/ in ";
  const std::vector<std::string> candidates = KitCandidates(search);
  for (std::size_t i = 0; i < candidates.size(); ++i)
    message += (i ? ", " : "") + candidates[i];
  return message + "\nName the kit's directory with --kit DIR or the LIKOTON_KIT variable.";
}

std::optional<std::string> KitOption(const std::vector<std::string>& arguments) {
  std::string error;
  const std::optional<TCommandLine> line = ParseCommandLine(arguments, error);
  return line ? line->kit : std::nullopt;
}

std::optional<std::string> LanguageOption(const std::vector<std::string>& arguments) {
  std::optional<std::string> code;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // The value is taken even if it looks like another option, and is skipped by the ++i. Scanning
    // on to the end lets the last --lang win.
    if (argument == "--lang")
      code = i + 1 < arguments.size() ? arguments[++i] : std::string();
    else if (argument.starts_with("--lang="))
      code = argument.substr(7);
  }
  return code;
}

TLanguage ChooseLanguage(const std::optional<std::string>& option, const std::string& configured, TLanguage locale) {
  if (option) {
    // An unknown code falls through to the configured language, not straight to the locale.
    if (const std::optional<TLanguage> language = LanguageByCode(*option)) return *language;
  }
  return LanguageByCode(configured).value_or(locale);
}

bool RunStartupConfiguration(const std::vector<std::string>& arguments) {
  ArchiveName = ArchiveFileName;
  HdPath = HdPathFromProfileValue(
      GetPrivateProfileString("Path", "HDPath", "", MaxPathChars, std::string(ConfigurationFileName)),
      UserHomeDirectory(), UserPicturesDirectory());
  // The display scale of the ini file applies only when the command line asked for none.
  if (RequestedDisplayScale() == 0) {
    // The ini value is handed over as a --scale argument, so one parser serves both; a result of 0
    // sets nothing.
    const std::string scale = GetPrivateProfileString("Display", "Scale", "", 8, std::string(ConfigurationFileName));
    if (const int value = DisplayScaleOption({"--scale", scale})) SetDisplayScale(value);
  }

  // Must come before the language and font steps, which both use ProgramDir.
  ProgramDir = FindKitDirectory(KitSearchFor(arguments));
  SetProgramLanguage(
      ChooseLanguage(LanguageOption(arguments),
                     GetPrivateProfileString("Display", "Language", "", 8, std::string(ConfigurationFileName)),
                     LanguageOfEnvironment()),
      ProgramDir);
  for (std::size_t i = 0; i < FontFilePath.size(); ++i)
    FontFilePath[i] = ProgramDir + std::string(FileNameTable[i]) + ".TTF";
  // ProgramDir is absolute by now, so it and the font paths stay valid after the change.
  return SetCurrentDir(ProgramDir);
}

void RegisterProgramFonts() {
  for (const std::string& path : FontFilePath)
    AddFontResource(ResolveDataPath(path).value_or(path), std::string(ProgramFontFace));
}

void RemoveProgramFonts() {
  // Resolves the path in the same way as the registration, so that the font is removed under the
  // name it was added by.
  for (const std::string& path : FontFilePath)
    RemoveFontResource(ResolveDataPath(path).value_or(path));
}
