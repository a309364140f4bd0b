// @file The program's command line.
#include "shell/command_line.h"

#include "platform/win/platform_main.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// Reads the arguments against one table of options, which also supplies the option lines of the
// usage text. ProgramCommandLine calls ParseCommandLine, which looks up each option with
// FindOption, works out its value and lets the option's own take function check and store it. An
// error travels back as text beside an empty result, and only ProgramCommandLine prints it. A new
// option thus needs an entry here and a place in TCommandLine, while the parsing loop stays as it
// is.
struct TOption {
  std::string_view name;      // "--kit"
  std::string_view valueName; // "DIR"; empty for an option without a value
  std::string_view help;      // its lines in the usage, '\n' between them
  // Takes the value into the command line; an error text, or empty when taken.
  std::string (*take)(TCommandLine& line, const std::string& value);
};

// The order here is the order in the usage text. The array's size is written out, so it has to
// grow with the entries.
const std::array<TOption, 6> Options = {{
    {"--kit", "DIR",
     "the data directory (the kit); else $LIKOTON_KIT, the program's own\n"
     "directory when it holds one, then the installed share/likoton/",
     [](TCommandLine& line, const std::string& value) {
       line.kit = value;
       return std::string();
     }},
    {"--scale", "N",
     "show the 640 x 480 window N times as large (1 to 16); by default the\n"
     "largest scale that fits 90% of the screen, or Scale= in likoton.ini",
     [](TCommandLine& line, const std::string& value) {
       // The value is handed on as a complete option pair. A result of 0 counts as refused and
       // produces the error text, which agrees with 0 meaning "not given" in TCommandLine.
       line.scale = DisplayScaleOption({"--scale", value});
       return line.scale ? std::string() : "--scale takes a whole number from 1 to 16, not '" + value + "'";
     }},
    {"--lang", "ru|en",
     "the language (Russian or English); by default Language= in\n"
     "likoton.ini, else the locale (LC_ALL, LC_MESSAGES, LANG): ru* Russian",
     [](TCommandLine& line, const std::string& value) {
       if (value != "ru" && value != "en") return "--lang takes ru or en, not '" + value + "'";
       line.language = value;
       return std::string();
     }},
    {"--replay", "FILE",
     "run headless on a virtual display, driven by the timed events of FILE\n"
     "(exit 2: a malformed FILE; 3: a dialog opened with no answer queued)",
     [](TCommandLine& line, const std::string& value) {
       line.replay = value;
       return std::string();
     }},
    {"--help", "", "show this text",
     [](TCommandLine& line, const std::string&) {
       line.help = true;
       return std::string();
     }},
    {"--version", "", "show the version",
     [](TCommandLine& line, const std::string&) {
       line.version = true;
       return std::string();
     }},
}};

const TOption* FindOption(std::string_view name) {
  // The short form is mapped here, so the table needs no second entry and the usage shows only
  // "--help".
  if (name == "-h") name = "--help";
  for (const TOption& option : Options)
    if (option.name == name) return &option;
  return nullptr;
}

} // namespace

// Works from left to right and gives up at the first error, so the options taken before it are
// dropped with the local line.
std::optional<TCommandLine> ParseCommandLine(const std::vector<std::string>& arguments, std::string& error) {
  TCommandLine line;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An empty argument and a lone "-" count as operands, as does everything after "--", even if
    // it starts with a dash.
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      line.operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // Only the first '=' separates: "--kit=a=b" gives the name "--kit" and the value "a=b".
    // Without one, find returns npos and substr keeps the whole argument.
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const TOption* option = FindOption(name);
    if (!option) {
      error = "unknown option '" + name + "'";
      return std::nullopt;
    }
    std::string value;
    if (option->valueName.empty()) {
      if (equals != std::string::npos) {
        error = name + " takes no value";
        return std::nullopt;
      }
    } else if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      // The next argument is consumed whatever it looks like: "--kit --help" takes "--help" as the
      // directory.
      value = arguments[++i];
    } else {
      error = name + " needs a value (" + std::string(option->valueName) + ")";
      return std::nullopt;
    }
    // Catches "--kit=" as well as an empty next argument, so a take function of an option with a
    // value never sees an empty one.
    if (!option->valueName.empty() && value.empty()) {
      error = name + " needs a value (" + std::string(option->valueName) + ")";
      return std::nullopt;
    }
    if (std::string message = option->take(line, value); !message.empty()) {
      error = message;
      return std::nullopt;
    }
  }
  return line;
}

// The synopsis and the closing lines are written by hand; only the option list comes from the
// table, so a new option has to be added to the synopsis separately.
std::string UsageText() {
  std::string text = "Usage: likoton [--kit DIR] [--scale N] [--lang ru|en] [PORTRAIT.por]\n"
                     "       likoton --replay FILE [--kit DIR] [--lang ru|en] [PORTRAIT.por]\n"
                     "       likoton --help | --version\n"
                     "\n"
                     "Likoton builds a facial composite (an identikit portrait) from drawings of face parts.\n"
                     "\n";
  constexpr std::size_t HelpColumn = 18;
  for (const TOption& option : Options) {
    std::string head = "  " + std::string(option.name);
    if (!option.valueName.empty()) head += " " + std::string(option.valueName);
    // Pads to column 18: "  --kit DIR" has 11 characters and gets 7 spaces. A head of 18 or more
    // would still get one space before its help.
    head.resize(std::max(head.size() + 1, HelpColumn), ' ');
    std::string_view help = option.help;
    for (bool first = true; !help.empty(); first = false) {
      const std::size_t end = help.find('\n');
      text += (first ? head : std::string(HelpColumn, ' ')) + std::string(help.substr(0, end)) + "\n";
      // On the last line there is no '\n', so the whole rest is removed and the loop ends;
      // otherwise the line goes together with its '\n'.
      help.remove_prefix(end == std::string_view::npos ? help.size() : end + 1);
    }
  }
  text += "  PORTRAIT.por    a portrait file to open once the opening sequence is over\n"
          "\n"
          "Exit codes: 0 when the program ends; 1 when it cannot start (no graphical session, no kit);\n"
          "2 for a malformed command line or replay file; 3 when a replay's dialog has no answer queued.\n";
  return text;
}

std::optional<TCommandLine> ProgramCommandLine(const std::vector<std::string>& arguments) {
  std::string error;
  std::optional<TCommandLine> line = ParseCommandLine(arguments, error);
  // The parser accepts several operands; the limit of one is set here, and the second is the one
  // reported.
  if (line && line->operands.size() > 1) {
    error = "unexpected argument '" + line->operands[1] + "'";
    line.reset();
  }
  if (!line) std::fprintf(stderr, "likoton: %s\n\n%s", error.c_str(), UsageText().c_str());
  return line;
}
