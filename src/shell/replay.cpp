// @file The replay mode: the event file's reader and the run on the virtual display.
#include "shell/replay.h"

#include "platform/gdi/cp1251.h"
#include "platform/sys/dialogs.h"
#include "platform/sys/files.h"
#include "platform/sys/virtual_printer.h"
#include "platform/win/virtual_display.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <utility>

namespace {

// 16 MiB, the figure that LoadReplay's error message quotes; change both together.
constexpr std::size_t MaxReplayFileBytes = 16u << 20;

bool g_running = false;

// The whole word must be the number: "12x", "+5" and an empty word give nothing, and so does a
// value too large for T. A minus sign is accepted for signed types alone.
template <class T> std::optional<T> Number(std::string_view word) {
  T value{};
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

struct TNamedKey {
  std::string_view name;
  WPARAM key;
};
// These names are matched exactly, so "up" is refused while "Up" is a key.
constexpr TNamedKey NamedKeys[] = {
    {"Up", VK_UP},         {"Down", VK_DOWN},     {"Left", VK_LEFT},      {"Right", VK_RIGHT},   {"PageUp", VK_PRIOR},
    {"PageDown", VK_NEXT}, {"Home", VK_HOME},     {"End", VK_END},        {"Return", VK_RETURN}, {"Escape", VK_ESCAPE},
    {"Tab", VK_TAB},       {"Delete", VK_DELETE}, {"BackSpace", VK_BACK},
};
// Keeps the delta small: 100 notches of 120 make 12000, which fits the signed 16 bits that a wheel
// message has for it.
constexpr int MaxWheelNotches = 100;

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Setting bit 0x20 folds the case of ASCII letters: 'C' (0x43) and 'c' (0x63) both become 0x63.
  // It is meant for comparing with words made of letters.
  for (std::size_t i = 0; i < a.size(); ++i)
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  return true;
}

// "Up", "F5", "s", ...: the virtual key, or 0.
WPARAM NamedKey(std::string_view name) {
  for (const TNamedKey& named : NamedKeys)
    if (name == named.name) return named.key;
  // "F12" gives the number 12 and so VK_F1 + 11. The test for '0' refuses "F01", and "F13" is out
  // of range. A lone "F" is too short for this branch and becomes the letter key below.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    const std::optional<int> number = Number<int>(name.substr(1));
    if (number && *number >= 1 && *number <= 12 && name[1] != '0') return VK_F1 + WPARAM(*number - 1);
  }
  if (name.size() == 1) {
    const char c = name[0];
    // The virtual keys of digits and capital letters equal their ASCII codes. Small letters are
    // raised to capitals, so "s" and "S" are the same key and neither implies Shift.
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return WPARAM(c);
    if (c >= 'a' && c <= 'z') return WPARAM(c - 'a' + 'A');
  }
  return 0;
}

struct TNamedAnswer {
  std::string_view name;
  int answer;
};
constexpr TNamedAnswer NamedAnswers[] = {{"yes", IDYES}, {"no", IDNO}, {"ok", IDOK}, {"cancel", IDCANCEL}};

// The words are views into `line`, not copies, so the line's text must outlive them.
// RestAfterTwoWords depends on this too.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
      ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t')
      ++i;
    // Blanks at the end of the line leave an empty run, which is not counted as a word.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// What follows the first two words, trimmed: a path may hold spaces.
std::string_view RestAfterTwoWords(std::string_view line, const std::vector<std::string_view>& words) {
  // The offset comes from subtracting pointers, so `words` must be views of this same `line` and
  // hold at least two entries. Blanks inside the rest are kept: "500 shot  my page.png" gives "my
  // page.png".
  std::string_view rest = line.substr(std::size_t(words[1].data() + words[1].size() - line.data()));
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
    rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
    rest.remove_suffix(1);
  return rest;
}

// Works on the text alone, so the file need not exist: "out/../a.png" with the base "/t" becomes
// "/t/a.png".
std::string Absolute(std::string_view path, const std::string& baseDir) {
  const std::filesystem::path p(path);
  return (p.is_absolute() ? p : std::filesystem::path(baseDir) / p).lexically_normal().string();
}

// One line, already known to be an event; returns an error message or the empty string.
std::string ParseEvent(std::string_view line, const std::vector<std::string_view>& words, const std::string& baseDir,
                       TReplayEvent& event) {
  // Limited to the signed 32-bit range, because RunReplay judges the distance to the clock as a
  // signed difference.
  const std::optional<std::uint32_t> time = Number<std::uint32_t>(words[0]);
  if (!time || *time > std::uint32_t(std::numeric_limits<std::int32_t>::max()))
    return "the time '" + std::string(words[0]) + "' is not a number of milliseconds";
  event.time = *time;
  if (words.size() < 2) return "a verb is missing after the time";
  const std::string_view verb = words[1];
  const std::size_t arguments = words.size() - 2;

  struct TMouseVerb {
    std::string_view name;
    TReplayEvent::Verb verb;
    bool takesButton;
  };
  constexpr TMouseVerb MouseVerbs[] = {{"move", TReplayEvent::Move, false},
                                       {"down", TReplayEvent::Down, true},
                                       {"up", TReplayEvent::Up, true},
                                       {"click", TReplayEvent::Click, true},
                                       {"dblclick", TReplayEvent::DoubleClick, true}};
  for (const TMouseVerb& mouse : MouseVerbs) {
    if (verb != mouse.name) continue;
    event.verb = mouse.verb;
    const std::string usage = "'" + std::string(verb) + "' takes X Y" + (mouse.takesButton ? " [right]" : "");
    // The count is checked before words[2] and words[3] are read; without that a short line would
    // index past the end.
    if (arguments < 2 || arguments > (mouse.takesButton ? 3u : 2u)) return usage;
    const std::optional<int> x = Number<int>(words[2]);
    const std::optional<int> y = Number<int>(words[3]);
    if (!x || !y) return usage;
    // The far edges are excluded, as pixels are counted from 0.
    if (*x < 0 || *x >= ReplayScreenWidth || *y < 0 || *y >= ReplayScreenHeight)
      return "the point " + std::to_string(*x) + " " + std::to_string(*y) + " is off the 640 x 480 screen";
    event.point = {*x, *y};
    if (arguments == 3) {
      if (words[4] != "right") return usage;
      event.right = true;
    }
    return {};
  }
  if (verb == "wheel") {
    event.verb = TReplayEvent::Wheel;
    const std::string usage = "'wheel' takes X Y up|down [NOTCHES]";
    if (arguments < 3 || arguments > 4) return usage;
    const std::optional<int> x = Number<int>(words[2]);
    const std::optional<int> y = Number<int>(words[3]);
    // The count of notches may be left out and is then 1; a word that is not a number stays empty
    // and is refused below.
    const std::optional<int> notches = arguments == 4 ? Number<int>(words[5]) : std::optional<int>(1);
    if (!x || !y || (words[4] != "up" && words[4] != "down")) return usage;
    if (!notches || *notches < 1 || *notches > MaxWheelNotches)
      return "the notches of 'wheel' are 1 to " + std::to_string(MaxWheelNotches);
    if (*x < 0 || *x >= ReplayScreenWidth || *y < 0 || *y >= ReplayScreenHeight)
      return "the point " + std::to_string(*x) + " " + std::to_string(*y) + " is off the 640 x 480 screen";
    event.point = {*x, *y};
    // Up is positive, as in Windows' wheel messages: "down 3" gives -360.
    event.wheel = (words[4] == "up" ? 1 : -1) * *notches * WHEEL_DELTA;
    return {};
  }
  if (verb == "key") {
    event.verb = TReplayEvent::Key;
    if (arguments != 1) return "'key' takes one key name";
    std::string_view name = words[2];
    // Takes modifiers off the front one at a time: "ctrl+shift+s" loses "ctrl", then "shift", and
    // leaves "s". A plus at the very end is not treated as a separator, so "ctrl+" is reported as
    // an unknown key rather than as an empty one.
    for (std::size_t plus = name.find('+'); plus != std::string_view::npos && plus + 1 < name.size();
         plus = name.find('+')) {
      const std::string_view modifier = name.substr(0, plus);
      if (SameLetters(modifier, "ctrl"))
        event.modifiers |= MK_CONTROL;
      else if (SameLetters(modifier, "shift"))
        event.modifiers |= MK_SHIFT;
      else
        return "unknown modifier '" + std::string(modifier) + "' (ctrl or shift)";
      name.remove_prefix(plus + 1);
    }
    event.key = NamedKey(name);
    if (!event.key) return "unknown key '" + std::string(name) + "'";
    return {};
  }
  if (verb == "answer") {
    event.verb = TReplayEvent::Answer;
    // A wrong number of words and an unknown answer both fall through to the one message below.
    if (arguments == 1)
      for (const TNamedAnswer& named : NamedAnswers)
        if (words[2] == named.name) {
          event.answer = named.answer;
          return {};
        }
    return "'answer' takes yes, no, ok or cancel";
  }
  if (verb == "file" || verb == "shot" || verb == "printed") {
    const bool file = verb == "file";
    event.verb = file ? TReplayEvent::File : verb == "shot" ? TReplayEvent::Shot : TReplayEvent::Printed;
    const std::string_view path = arguments ? RestAfterTwoWords(line, words) : std::string_view();
    if (path.empty())
      return file ? "'file' takes a path or cancel" : "'" + std::string(verb) + "' takes the PNG file to write";
    // Returns with event.path unset, which is how Play passes a cancelled dialog on. A file really
    // called "cancel" can be written as "./cancel".
    if (file && path == "cancel") return {};
    event.path = Absolute(path, baseDir);
    return {};
  }
  struct TBareVerb {
    std::string_view name;
    TReplayEvent::Verb verb;
  };
  constexpr TBareVerb BareVerbs[] = {
      {"activate", TReplayEvent::Activate}, {"deactivate", TReplayEvent::Deactivate}, {"close", TReplayEvent::Close}};
  // These verbs refuse any further word, so a stray argument is reported instead of being ignored.
  for (const TBareVerb& bare : BareVerbs) {
    if (verb != bare.name) continue;
    event.verb = bare.verb;
    if (arguments) return "'" + std::string(verb) + "' takes nothing";
    return {};
  }
  return "unknown verb '" + std::string(verb) + "'";
}

// Code page 1251 as UTF-8, for the terminal.
std::string Utf8(std::string_view cp1251) {
  std::string out;
  // Three bytes are enough, since the characters of this code page all lie below U+10000 and need
  // no surrogate pairs. U+0410 becomes D0 90, and U+2116 becomes E2 84 96.
  for (const char16_t c : Cp1251ToUtf16(cp1251)) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string DialogName(const TDialogRequest& request) {
  switch (request.kind) {
  case TDialogRequest::OpenFileKind:
    return "the open file dialog";
  case TDialogRequest::SaveFileKind:
    return "the save file dialog";
  default:
    return "the message box \"" + Utf8(request.text) + "\"";
  }
}

// The program counts as ended when its window is gone or a quit message is waiting. PM_NOREMOVE
// leaves that message in the queue, so asking again gives the same answer.
bool ProgramEnded(HWND mainWindow) {
  MSG quit;
  return !IsWindow(mainWindow) || PeekMessage(quit, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE);
}

// Carries out one event. `failure` is set just by "shot" and "printed"; a dialog without an answer
// leaves by the TUnansweredDialog exception, which RunReplay catches.
void Play(TVirtualDisplay& display, const TVirtualPrinter& printer, HWND mainWindow, const TReplayEvent& event,
          std::string& failure) {
  const TMouseButton button = event.right ? TMouseButton::Right : TMouseButton::Left;
  switch (event.verb) {
  case TReplayEvent::Move:
    display.MouseMove(event.point);
    break;
  case TReplayEvent::Down:
    display.MouseDown(event.point, button);
    break;
  case TReplayEvent::Up:
    display.MouseUp(event.point, button);
    break;
  case TReplayEvent::Click:
    display.Click(event.point, button);
    break;
  case TReplayEvent::DoubleClick:
    display.Click(event.point, button);
    // The first click, or the time that passes after it, may close the program, so each is
    // followed by a check before the window is used again.
    if (ProgramEnded(mainWindow)) break;
    display.Advance(ReplayDoubleClickGap);
    if (ProgramEnded(mainWindow)) break;
    display.Click(event.point, button);
    break;
  case TReplayEvent::Wheel:
    display.Wheel(event.point, event.wheel);
    break;
  case TReplayEvent::Key:
    display.KeyDown(event.key, event.modifiers);
    display.KeyUp(event.key, event.modifiers);
    break;
  case TReplayEvent::Answer:
    // The answer is queued for a message box yet to open, so its line must stand before the event
    // that opens the box. The same holds for file dialogs below.
    display.AnswerMessageBox(event.answer);
    break;
  case TReplayEvent::File:
    display.AnswerFileDialog(event.path);
    break;
  case TReplayEvent::Shot:
    // ParseEvent accepts "shot" and "printed" with a path alone, so the path can be read here
    // without a test.
    if (!display.SaveScreen(*event.path)) failure = "cannot write " + *event.path;
    break;
  case TReplayEvent::Printed:
    if (printer.Printed().empty()) {
      failure = "nothing has been printed";
    } else if (!printer.SaveLastPage(*event.path)) {
      failure = "cannot write " + *event.path;
    }
    break;
  case TReplayEvent::Activate:
  case TReplayEvent::Deactivate:
    display.SetApplicationActive(event.verb == TReplayEvent::Activate);
    break;
  case TReplayEvent::Close:
    // The close request is posted, not sent, so the queue is pumped at once for it to take effect
    // within this event.
    PostMessage(mainWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
    display.Pump();
    break;
  }
}

} // namespace

// Reads the script line by line and gives up at the first bad one, with the file's name and the
// line number in `error`; no partial script is returned. An empty text is a valid script without
// events.
std::optional<TReplayScript> ParseReplay(std::string_view text, const std::string& fileName, const std::string& baseDir,
                                         std::string& error) {
  TReplayScript script;
  script.fileName = fileName;
  DWORD lastTime = 0;
  int lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack its newline; the whole remainder is then taken, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Files with CR LF line ends are accepted; left in place, the CR would stick to the last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> words = Words(line);
    if (words.empty() || words[0].front() == '#') continue;
    TReplayEvent event;
    event.line = lineNumber;
    std::string message = ParseEvent(line, words, baseDir, event);
    // Equal times are allowed, so several events can share one moment; just a step backwards is an
    // error.
    if (message.empty() && event.time < lastTime)
      message = "the time goes back from " + std::to_string(lastTime) + " to " + std::to_string(event.time);
    if (!message.empty()) {
      error = fileName + ":" + std::to_string(lineNumber) + ": " + message;
      return std::nullopt;
    }
    lastTime = event.time;
    script.events.push_back(std::move(event));
  }
  return script;
}

// `baseDir` serves both the script's own path and the paths inside it, so those are not relative
// to the script's folder. The bytes may go after parsing, because the events keep their paths as
// strings of their own.
std::optional<TReplayScript> LoadReplay(const std::string& path, const std::string& baseDir, std::string& error) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(Absolute(path, baseDir), MaxReplayFileBytes);
  if (!bytes) {
    error = path + ": cannot be read (or is larger than 16 MiB)";
    return std::nullopt;
  }
  return ParseReplay(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path, baseDir,
                     error);
}

// Declaration order matters: the display comes first, so it outlives the printer, the running flag
// and the application. The result is ReplayDone even if the program ends before the last event;
// the remaining events are then skipped.
int RunReplay(const TReplayScript& script, const TApplicationFactory& makeApplication, std::string& message) {
  TVirtualDisplay display(ReplayScreenWidth, ReplayScreenHeight);
  // From here a dialog that finds no queued answer raises TUnansweredDialog instead of waiting for
  // a user who is not there.
  display.RequireAnswers(true);
  // A run apart from the machine prints on a printer of its own, never on a real queue.
  TVirtualPrinterSetup printerSetup;
  printerSetup.bandHeight = ReplayPrinterBandHeight;
  TVirtualPrinter printer(printerSetup);
  // Ties the flag to this scope, so that ReplayRunning turns false again on every way out,
  // including an exception that is not caught below.
  struct TRunning {
    TRunning() { g_running = true; }
    ~TRunning() { g_running = false; }
    TRunning(const TRunning&) = delete;
    TRunning& operator=(const TRunning&) = delete;
  } running;

  // Stays 0 while the program starts, so a dialog that opens before the first event is reported
  // without a line number.
  int line = 0; // the line that runs, for messages
  std::unique_ptr<TApplication> application;
  int code = ReplayDone;
  try {
    application = makeApplication();
    if (application) application->InitInstance();
    const TFrameWindow* main = application ? application->GetMainWindow() : nullptr;
    const HWND mainWindow = main ? main->GetHandle() : 0;
    if (!mainWindow) {
      message = script.fileName + ": the program opened no main window";
      code = ReplayFailed;
    }
    for (auto event = script.events.begin(); mainWindow && event != script.events.end(); ++event) {
      if (ProgramEnded(mainWindow)) break;
      line = event->line;
      // Earlier events may have moved the clock past this one's time, as a double click does. With
      // the clock at 700 and the event at 500, the unsigned difference wraps, the cast makes it
      // -200, and the clock advances by 0.
      display.Advance(std::int32_t(event->time - display.Now()) > 0 ? event->time - display.Now() : 0);
      // Asked again because timers that run during Advance may have closed the program.
      if (ProgramEnded(mainWindow)) break;
      std::string failure;
      Play(display, printer, mainWindow, *event, failure);
      if (!failure.empty()) {
        message = script.fileName + ":" + std::to_string(line) + ": " + failure;
        code = ReplayFailed;
        break;
      }
    }
  } catch (const TUnansweredDialog& unanswered) {
    message = script.fileName + ":" + (line ? std::to_string(line) + ": " : std::string(" ")) +
              DialogName(unanswered.request) + " opened with no answer queued";
    code = ReplayUnanswered;
  }
  // The program's end: its objects go without asking anything, before the display does.
  display.RequireAnswers(false);
  application.reset();
  return code;
}

bool ReplayRunning() { return g_running; }
