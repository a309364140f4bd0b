// @file Start-up: the HDPath rule, where the kit is looked for, and the paths that start-up sets.
#include "fixtures.h"

#include "platform/sys/files.h"
#include "platform/win/platform_main.h"
#include "platform/win/window.h"
#include "shell/startup.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

TEST(Startup, HdPathEndsInASeparatorExpandsTildeAndNeverStartsAtTheRoot) {
  struct TCase {
    std::string value, home, pictures, hdPath;
  };
  const TCase cases[] = {
      {"/home/u/portr", "/home/u", "", "/home/u/portr/"},
      {"/home/u/portr/", "/home/u", "", "/home/u/portr/"},
      {"D:\\PORTR\\", "/home/u", "", "D:\\PORTR\\"},
      {"~", "/home/u", "/home/u/Pictures", "/home/u/"},
      {"~/portr", "/home/u", "", "/home/u/portr/"},
      {"~portr", "/home/u", "", "~portr/"}, // another user's home is not looked up
      {"a/~/b", "/home/u", "", "a/~/b/"},
      {"", "/home/u", "/home/u/Pictures", "/home/u/Pictures/"},
      {"", "/home/u", "", "/home/u/"},
      {"", "", "", ""}, // the current directory
      {"~/x", "", "", "~/x/"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(HdPathFromProfileValue(c.value, c.home, c.pictures), c.hdPath) << c.value << " " << c.home;
}

// Both spellings are accepted among other options. A trailing --kit without a value counts as no
// option.
TEST(Startup, KitOption) {
  EXPECT_EQ(KitOption({"--kit", "/a"}), "/a");
  EXPECT_EQ(KitOption({"--scale", "2", "--kit=/b"}), "/b");
  EXPECT_EQ(KitOption({"--kit"}), std::nullopt);
  EXPECT_EQ(KitOption({}), std::nullopt);
}

TEST(Startup, TheLanguageComesFromTheCommandLineThenTheConfigurationThenTheLocale) {
  struct LocaleCase {
    // Null stands for an unset variable.
    const char *lcAll, *lcMessages, *lang;
    TLanguage expected;
  };
  // The first variable that is neither null nor empty decides alone, in the order of the fields.
  // So POSIX in lcAll gives English although lang says ru_RU, and a non-Russian winner is not
  // passed over in search of a Russian one.
  const LocaleCase locales[] = {
      {nullptr, nullptr, "ru_RU.UTF-8", TLanguage::Russian},
      {nullptr, nullptr, "ru", TLanguage::Russian},
      {nullptr, nullptr, "en_GB.UTF-8", TLanguage::English},
      {nullptr, nullptr, "C.UTF-8", TLanguage::English},
      {nullptr, nullptr, nullptr, TLanguage::English},
      {"", "", "ru_UA.UTF-8", TLanguage::Russian}, // empty variables count as unset
      {nullptr, "ru_RU.UTF-8", "de_DE", TLanguage::Russian},
      {"en_US.UTF-8", "ru_RU.UTF-8", "ru_RU", TLanguage::English},
      {"ru_RU.KOI8-R", nullptr, "en_US", TLanguage::Russian},
      {"POSIX", nullptr, "ru_RU", TLanguage::English},
  };
  // Null pointers are shown as "-" because streaming a null const char* is undefined.
  for (const LocaleCase& c : locales)
    EXPECT_EQ(LanguageOfLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");

  EXPECT_EQ(LanguageOption({"--lang", "en"}), "en");
  EXPECT_EQ(LanguageOption({"--lang=ru", "--scale", "2"}), "ru");
  // Unlike KitOption, a missing value gives an empty string, which stays distinct from nullopt,
  // the option not being there at all.
  EXPECT_EQ(LanguageOption({"--lang"}), "");
  EXPECT_EQ(LanguageOption({"--kit", "/k"}), std::nullopt);

  // The arguments run from strongest to weakest: command line, configuration, locale.
  EXPECT_EQ(ChooseLanguage("en", "ru", TLanguage::Russian), TLanguage::English);
  EXPECT_EQ(ChooseLanguage("ru", "en", TLanguage::English), TLanguage::Russian);
  EXPECT_EQ(ChooseLanguage(std::nullopt, "en", TLanguage::Russian), TLanguage::English);
  EXPECT_EQ(ChooseLanguage(std::nullopt, "ru", TLanguage::English), TLanguage::Russian);
  // A setting that is empty or names no known language leaves the choice to the locale.
  EXPECT_EQ(ChooseLanguage(std::nullopt, "", TLanguage::Russian), TLanguage::Russian);
  EXPECT_EQ(ChooseLanguage(std::nullopt, "fr", TLanguage::English), TLanguage::English);
}

TEST(Startup, KitLookupOrder) {
  TScratchDir dir;
  const std::string root = dir.Path().string();
  // Four layouts: the archive beside the program, only an upper-case COLLAG folder beside it, the
  // kit in ../share/likoton, and no kit at all. Empty files will do, since the lookup goes by
  // names.
  dir.Write("with/bin/lkt.img", {});
  dir.Write("caps/bin/COLLAG/x", {});
  dir.Write("tree/bin/likoton", {});
  dir.Write("tree/share/likoton/lkt.img", {});
  dir.Write("bare/bin/likoton", {});
  struct Case {
    std::optional<std::string> option, environment;
    std::string executable, expected;
  };
  // The option beats the environment, and both beat a kit beside the program, as with/bin shows.
  // An empty environment value counts as unset, so the last row falls through to the default
  // directory. Each result ends in a slash whether or not the input did.
  const Case cases[] = {
      {"/opt/Kit", "/env", root + "/with/bin/likoton", "/opt/Kit/"},
      {std::nullopt, "/env/Kit/", root + "/with/bin/likoton", "/env/Kit/"},
      {std::nullopt, std::nullopt, root + "/with/bin/likoton", root + "/with/bin/"},
      {std::nullopt, std::nullopt, root + "/caps/bin/likoton", root + "/caps/bin/"},
      {std::nullopt, std::nullopt, root + "/tree/bin/likoton", root + "/tree/share/likoton/"},
      {std::nullopt, std::nullopt, root + "/bare/bin/likoton", "/usr/share/likoton/"},
      {std::nullopt, "", root + "/bare/bin/likoton", "/usr/share/likoton/"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindKitDirectory({c.option, c.environment, c.executable, "/usr/share/likoton"}), c.expected)
        << c.executable;
  // An empty directory is the current one, not an error.
  EXPECT_EQ(FindKitDirectory({"", std::nullopt, "", ""}), std::filesystem::current_path().string() + "/");
  EXPECT_EQ(FindKitDirectory({std::nullopt, std::nullopt, "", ""}), std::filesystem::current_path().string() + "/");
}

TEST(Startup, ConfigurationSetsPathsAndTheCurrentDirectory) {
  TScratchDir config, kit;
  const std::string ini = "[Path]\nHDPath=/p\n[Display]\nScale=3\nLanguage=en\n";
  config.Write("likoton.ini", std::vector<std::uint8_t>(ini.begin(), ini.end()));
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  // The value is copied because setenv may invalidate the pointer that getenv returned.
  const std::optional<std::string> savedConfig = oldConfig ? std::optional<std::string>(oldConfig) : std::nullopt;
  setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
  const std::string before = GetCurrentDir();

  // Zero means that no scale was requested, which lets the configuration's Scale=3 take effect in
  // the first run.
  SetDisplayScale(0);
  const bool changed = RunStartupConfiguration({"--kit", kit.Path().string()});
  const int iniScale = RequestedDisplayScale();
  // A scale already set survives the second run, so the result is 2 and not the 3 in the file.
  SetDisplayScale(2); // as --scale 2 on the command line does
  RunStartupConfiguration({"--kit", kit.Path().string()});
  const int commandLineScale = RequestedDisplayScale();
  // Read after a run without --lang, so it shows the configuration's en; the next run overrides
  // that with ru.
  const TLanguage iniLanguage = ProgramLanguage();
  RunStartupConfiguration({"--kit", kit.Path().string(), "--lang", "ru"});
  const TLanguage commandLineLanguage = ProgramLanguage();
  // Scale, directory and environment belong to the whole process, so they are put back before the
  // checks. Leaving the kit directory also has to come before its scratch directory is removed.
  SetDisplayScale(0);
  const std::string current = GetCurrentDir();
  SetCurrentDir(before);
  if (savedConfig) {
    setenv("XDG_CONFIG_HOME", savedConfig->c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }

  EXPECT_TRUE(changed);
  EXPECT_EQ(ArchiveName, "lkt.img");
  EXPECT_EQ(HdPath, "/p/");
  EXPECT_EQ(iniScale, 3);
  EXPECT_EQ(commandLineScale, 2);
  EXPECT_EQ(iniLanguage, TLanguage::English);
  EXPECT_EQ(commandLineLanguage, TLanguage::Russian);
  // ProgramDir carries a trailing slash, while the current directory is reported without one.
  EXPECT_EQ(ProgramDir, kit.Path().string() + "/");
  EXPECT_EQ(current, kit.Path().string());
  EXPECT_EQ(FontFilePath[0], ProgramDir + "baltica.TTF");
  EXPECT_EQ(FontFilePath[1], ProgramDir + "baltica0.TTF");
  // Table entries stay relative with backslashes, so they depend on the current directory set
  // above, whereas the font paths are full ones.
  EXPECT_EQ(FileNameTable[6], "interfac\\bteyes.bmp");
  EXPECT_EQ(FileNameTable[31], "sound\\btsnd13.wav");
  EXPECT_EQ(FileNameTable[33], "collag\\titul.scr");
}

// Sets an environment variable for the test's time.
class TEnvironment {
public:
  // Keeps the name pointer without copying the text, so the name must outlive the object; the
  // string literals passed below do. The old value is copied before setenv replaces it.
  TEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    setenv(name, value.c_str(), 1);
  }
  // A variable that was unset before is removed again, not left as an empty string.
  ~TEnvironment() {
    if (saved_)
      setenv(name_, saved_->c_str(), 1);
    else
      unsetenv(name_);
  }
  // A copy would restore the variable a second time, possibly after a later change.
  TEnvironment(const TEnvironment&) = delete;
  TEnvironment& operator=(const TEnvironment&) = delete;

private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(Startup, WithoutAConfiguredFolderTheDialogsStartInThePicturesFolderElseAtHome) {
  // Declared before the variables, so the environment is restored first and the directories are
  // deleted last.
  TScratchDir home, kit;
  const TEnvironment homeVariable("HOME", home.Path().string());
  const TEnvironment config("XDG_CONFIG_HOME", home.Path().string() + "/.config");
  const std::string before = GetCurrentDir();
  std::filesystem::create_directories(home.Path() / "Pictures");
  // No likoton.ini exists yet, so HDPath is empty and the Pictures folder, when present, is taken.
  RunStartupConfiguration({"--kit", kit.Path().string()});
  // Copied because the next run overwrites the global HdPath.
  const std::string withPictures = HdPath;
  std::filesystem::remove(home.Path() / "Pictures");
  RunStartupConfiguration({"--kit", kit.Path().string()});
  const std::string withoutPictures = HdPath;
  const std::string ini = "[Path]\nHDPath=~/portraits\n";
  std::filesystem::create_directories(home.Path() / ".config");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // next run reads it.
  std::ofstream(home.Path() / ".config" / "likoton.ini") << ini;
  // The configured value now wins, with ~ expanded from the HOME set above.
  RunStartupConfiguration({"--kit", kit.Path().string()});
  SetCurrentDir(before);
  EXPECT_EQ(withPictures, home.Path().string() + "/Pictures/");
  EXPECT_EQ(withoutPictures, home.Path().string() + "/");
  EXPECT_EQ(HdPath, home.Path().string() + "/portraits/");
}

} // namespace
