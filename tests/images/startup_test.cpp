// @file Start-up: the HDPath rule, where the kit is looked for, and the paths that start-up sets.
#include "fixtures.h"

#include "platform/sys/files.h"
#include "platform/win/platform_main.h"
#include "platform/win/window.h"
#include "shell/startup.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(Startup, HdPathEndsInASeparator) {
  EXPECT_EQ(HdPathFromProfileValue("/home/u/portr"), "/home/u/portr/");
  EXPECT_EQ(HdPathFromProfileValue("/home/u/portr/"), "/home/u/portr/");
  EXPECT_EQ(HdPathFromProfileValue("D:\\PORTR\\"), "D:\\PORTR\\");
  EXPECT_EQ(HdPathFromProfileValue(""), "/");
}

TEST(Startup, KitOption) {
  EXPECT_EQ(KitOption({"--kit", "/a"}), "/a");
  EXPECT_EQ(KitOption({"--scale", "2", "--kit=/b"}), "/b");
  EXPECT_EQ(KitOption({"--kit"}), std::nullopt);
  EXPECT_EQ(KitOption({}), std::nullopt);
}

TEST(Startup, KitLookupOrder) {
  TScratchDir dir;
  const std::string root = dir.Path().string();
  dir.Write("with/bin/lkt.img", {});
  dir.Write("caps/bin/COLLAG/x", {});
  dir.Write("tree/bin/likoton", {});
  dir.Write("tree/share/likoton/lkt.img", {});
  dir.Write("bare/bin/likoton", {});
  struct Case {
    std::optional<std::string> option, environment;
    std::string executable, expected;
  };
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
  const std::string ini = "[Path]\nHDPath=/p\n[Display]\nScale=3\n";
  config.Write("likoton.ini", std::vector<std::uint8_t>(ini.begin(), ini.end()));
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  const std::optional<std::string> savedConfig = oldConfig ? std::optional<std::string>(oldConfig) : std::nullopt;
  setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
  const std::string before = GetCurrentDir();

  SetDisplayScale(0);
  const bool changed = RunStartupConfiguration({"--kit", kit.Path().string()});
  const int iniScale = RequestedDisplayScale();
  SetDisplayScale(2); // as --scale 2 on the command line does
  RunStartupConfiguration({"--kit", kit.Path().string()});
  const int commandLineScale = RequestedDisplayScale();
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
  EXPECT_EQ(ProgramDir, kit.Path().string() + "/");
  EXPECT_EQ(current, kit.Path().string());
  EXPECT_EQ(FontFilePath[0], ProgramDir + "baltica.TTF");
  EXPECT_EQ(FontFilePath[1], ProgramDir + "baltica0.TTF");
  EXPECT_EQ(FileNameTable[6], "interfac\\bteyes.bmp");
  EXPECT_EQ(FileNameTable[31], "sound\\btsnd13.wav");
  EXPECT_EQ(FileNameTable[33], "collag\\titul.scr");
}

} // namespace
