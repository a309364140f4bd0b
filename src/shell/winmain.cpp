// @file The program's entry: one copy only, the configuration and paths, the kit check, the application
// object or the replay.
#include "shell/winmain.h"

#include "platform/gdi/cp1251.h"
#include "platform/sys/dialogs.h"
#include "platform/sys/files.h"
#include "platform/sys/process.h"
#include "platform/win/platform_main.h"
#include "shell/command_line.h"
#include "shell/startup.h"

#include <cstdio>
#include <filesystem>

namespace {

constexpr char InstanceKey[] = "likoton";
constexpr char ProgramCaption[] = "\xCB\xC8\xCA\xCE\xD2\xCE\xCD"; // "ЛИКОТОН"
constexpr char StartupPlayer[] = "Orvaplay.exe";
constexpr int NoKitExit = 1;

// Says on the terminal, and in a message box when there is a display to show one on, that no kit was
// found, naming the directories tried.
void ReportMissingKit(const std::vector<std::string>& arguments, bool replay) {
  const std::string message = MissingKitMessage(KitSearchFor(arguments));
  std::fprintf(stderr, "likoton: %s\n", message.c_str());
  if (!replay) MessageBox(0, Utf8ToCp1251(message), ProgramCaption, MB_OK | MB_ICONSTOP);
}

} // namespace

std::string VersionText() { return std::string("likoton ") + LIKOTON_VERSION + "\n"; }

void RaiseThisCopy() {
  if (!MainWindowHandle) return;
  if (IsIconic(MainWindowHandle)) ShowWindow(MainWindowHandle, SW_RESTORE);
  const HWND popup = GetLastActivePopup(MainWindowHandle);
  BringWindowToTop(MainWindowHandle);
  if (popup != MainWindowHandle) BringWindowToTop(popup);
}

void TakeLaterStart(const std::string& file) {
  if (!file.empty()) PendingPortraitFile = file;
  RaiseThisCopy();
}

void RunStartupPlayer() {
  if (ReplayRunning()) return;
  RunProgramAndWait(StartupPlayer, {ProgramDir});
}

int LikotonMain(const std::vector<std::string>& arguments, const TApplicationFactory& makeApplication) {
  const std::optional<TCommandLine> line =
      ProgramCommandLine(std::vector<std::string>(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end()));
  if (!line) return UsageErrorExit;
  std::optional<TReplayScript> replay;
  if (line->replay) {
    std::string error;
    replay = LoadReplay(*line->replay, GetCurrentDir(), error);
    if (!replay) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return ReplayMalformed;
    }
  }
  // Named against the directory the program was started in, which start-up then leaves for the kit's.
  std::string file;
  if (!line->operands.empty()) {
    const std::filesystem::path operand(line->operands.front());
    file = (operand.is_absolute() ? operand : std::filesystem::path(GetCurrentDir()) / operand)
               .lexically_normal()
               .string();
  }
  if (!replay && SignalRunningInstance(InstanceKey, file, TakeLaterStart)) return 0;
  PendingPortraitFile = file;
  RunStartupConfiguration(arguments);
  if (!IsKitDirectory(ProgramDir)) {
    ReportMissingKit(arguments, replay.has_value());
    StopInstanceListener();
    return NoKitExit;
  }

  int result = 0;
  if (replay) {
    std::string message;
    result = RunReplay(*replay, makeApplication, message);
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  } else {
    std::unique_ptr<TApplication> application = makeApplication();
    result = application ? application->Run() : 1;
    application.reset();
  }
  StopInstanceListener();
  return result;
}
