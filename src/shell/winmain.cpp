// @file The program's entry: one copy only, the display check, the configuration and paths, the
// application object or the replay.
#include "shell/winmain.h"

#include "platform/sys/dialogs.h"
#include "platform/sys/files.h"
#include "platform/sys/process.h"
#include "platform/win/platform_main.h"
#include "shell/startup.h"

#include <cstdio>

namespace {

constexpr char InstanceKey[] = "likoton";
constexpr char ProgramCaption[] = "\xCB\xC8\xCA\xCE\xD2\xCE\xCD"; // "ЛИКОТОН"
constexpr char StartupPlayer[] = "Orvaplay.exe";

constexpr char Usage[] = "Usage: likoton [--kit DIR] [--scale N] [--lang ru|en]\n"
                         "       likoton --replay FILE [--kit DIR] [--lang ru|en]\n"
                         "\n"
                         "Likoton builds a facial composite (an identikit portrait) from drawings of face parts.\n"
                         "\n"
                         "  --kit DIR       the data directory (the kit); else $LIKOTON_KIT, the program's own\n"
                         "                  directory when it holds one, then the installed share/likoton/\n"
                         "  --scale N       show the 640 x 480 window N times as large (1 to 16); by default the\n"
                         "                  largest scale that fits 90% of the screen, or Scale= in likoton.ini\n"
                         "  --lang ru|en    the language (Russian or English); by default Language= in\n"
                         "                  likoton.ini, else the locale (LC_ALL, LC_MESSAGES, LANG): ru* Russian\n"
                         "  --replay FILE   run headless on a virtual display, driven by the timed events of FILE\n"
                         "                  (exit 2: a malformed FILE; 3: a dialog opened with no answer queued)\n"
                         "  --help          show this text\n"
                         "  --version       show the version\n";

// The value of "--replay FILE" or "--replay=FILE"; an empty value when FILE is missing.
std::optional<std::string> ReplayOption(const std::vector<std::string>& arguments) {
  std::optional<std::string> file;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--replay")
      file = i + 1 < arguments.size() ? arguments[++i] : std::string();
    else if (arguments[i].starts_with("--replay="))
      file = arguments[i].substr(9);
  }
  return file;
}

} // namespace

std::optional<std::string> InformationRequest(const std::vector<std::string>& arguments) {
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--help" || arguments[i] == "-h") return std::string(Usage);
    if (arguments[i] == "--version") return std::string("likoton ") + LIKOTON_VERSION + "\n";
  }
  return std::nullopt;
}

void RaiseThisCopy() {
  if (!MainWindowHandle) return;
  const HWND popup = GetLastActivePopup(MainWindowHandle);
  BringWindowToTop(MainWindowHandle);
  if (popup != MainWindowHandle) BringWindowToTop(popup);
}

void RunStartupPlayer() {
  if (ReplayRunning()) return;
  RunProgramAndWait(StartupPlayer, {ProgramDir});
}

int LikotonMain(const std::vector<std::string>& arguments, const TApplicationFactory& makeApplication) {
  if (const std::optional<std::string> code = LanguageOption(arguments); code && !LanguageByCode(*code)) {
    std::fprintf(stderr, "likoton: --lang takes ru or en\n%s", Usage);
    return 2;
  }
  std::optional<TReplayScript> replay;
  if (const std::optional<std::string> file = ReplayOption(arguments)) {
    std::string error;
    if (file->empty())
      error = "likoton: --replay takes the FILE of events";
    else
      replay = LoadReplay(*file, GetCurrentDir(), error);
    if (!replay) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return ReplayMalformed;
    }
  } else if (SignalRunningInstance(InstanceKey, RaiseThisCopy)) {
    return 0;
  }

  if (!(GetWinFlags() & WF_ENHANCED)) {
    MessageBox(0, "Restart Windows in enhanced mode.", ProgramCaption, MB_OK | MB_ICONEXCLAMATION);
    StopInstanceListener();
    return 0;
  }

  RunStartupConfiguration(arguments);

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
