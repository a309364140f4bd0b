// @file likoton-kit generate: writes the demo kit (drawings archive, reference faces, fonts).
#include "commands.h"

#include "generate.h"

#include <string>

namespace {
// Turns the command line into a KitGenerateOptions and hands it to GenerateKit, which does the
// work and fills in an error text when it fails. The output directory is the only required option.
const char* const Usage = "likoton-kit generate --out DIR [--loose] [--threads N] [--force]";

int RunGenerate(const std::vector<std::string>& args) {
  KitGenerateOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--out" && i + 1 < args.size()) {
      options.outDir = args[++i];
    } else if (args[i] == "--loose") {
      options.loose = true;
    } else if (args[i] == "--force") {
      options.force = true;
    } else if (args[i] == "--threads" && i + 1 < args.size()) {
      const std::string& value = args[++i];
      // One to three digits only, so std::stoul can neither throw nor overflow: "999" passes,
      // "1000" and "-1" do not. "0" passes too and reaches GenerateKit as 0.
      if (value.empty() || value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos)
        return KitUsageError("generate: --threads needs a number, not '" + value + "'", Usage);
      options.threads = unsigned(std::stoul(value));
    } else {
      return KitUsageError("generate: unknown or incomplete option '" + args[i] + "'", Usage);
    }
  }
  if (options.outDir.empty()) return KitUsageError("generate: --out DIR is required", Usage);
  // Kept in a variable so that it lives until GenerateKit has returned.
  const auto application = KitGuiApplication(); // the help file's text metrics and the art's fonts
  std::string error;
  if (!GenerateKit(options, error)) return KitError("generate: " + error);
  return 0;
}

const RegisterKitCommand registration({"generate", Usage, RunGenerate});
} // namespace
