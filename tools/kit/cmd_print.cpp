// @file likoton-kit print: prints portrait files as the program prints the portrait, one page each, in one
// job: on the default printer, a named print queue, or into a PDF file.
#include "commands.h"

#include "editor/portrait_file.h"
#include "editor/portrait_render.h"
#include "help/print.h"
#include "images/bmpfile.h"
#include "platform/sys/files.h"
#include "platform/sys/printer.h"
#include "shell/startup.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

const char* const Usage =
    "likoton-kit print PORTRAIT.por... [--kit DIR] [--printer QUEUE | -o OUT.pdf [--page a4|letter]]";

constexpr int CanvasWidth = 272, CanvasHeight = 345;

std::string KitDirectory(const std::optional<std::string>& kit) {
  TKitSearch search;
  search.kitOption = kit;
  if (const char* environment = std::getenv("LIKOTON_KIT")) search.environment = environment;
  search.executablePath = ExecutablePath();
  search.installedDataDir =
      (std::filesystem::path(search.executablePath).parent_path() / ".." / "share" / "likoton").string();
  return FindKitDirectory(search);
}

int Print(const std::vector<std::string>& args) {
  std::vector<std::string> portraits;
  std::optional<std::string> kit, queue, output;
  bool letter = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "-o" && hasValue) {
      output = args[++i];
    } else if (arg == "--kit" && hasValue) {
      kit = args[++i];
    } else if (arg == "--printer" && hasValue) {
      queue = args[++i];
    } else if (arg == "--page" && hasValue) {
      const std::string& page = args[++i];
      if (page != "a4" && page != "letter")
        return KitUsageError("--page takes a4 or letter, not '" + page + "'", Usage);
      letter = page == "letter";
    } else if (!arg.starts_with("-")) {
      portraits.push_back(arg);
    } else {
      return KitUsageError("print: unknown or incomplete option '" + arg + "'", Usage);
    }
  }
  if (portraits.empty()) return KitUsageError("print needs a PORTRAIT.por", Usage);
  if (queue && output) return KitUsageError("print takes --printer QUEUE or -o OUT.pdf, not both", Usage);

  // Every portrait is read before anything goes to the printer; each is composed as its page is made, so
  // the job holds one page at a time.
  std::vector<std::vector<std::uint8_t>> files;
  for (const std::string& portrait : portraits) {
    auto file = ReadPortraitBytes(portrait);
    if (!file) return KitError("'" + portrait + "': cannot be read: " + LastFileError());
    if (file->size() < PortraitMagicBytes || !std::equal(file->begin(), file->begin() + 4, "POR1"))
      return KitError("'" + portrait + "': not a portrait file (it does not start with \"POR1\")");
    files.push_back(std::move(*file));
  }
  const std::string kitDir = KitDirectory(kit);
  const std::string archivePath = kitDir + std::string(ArchiveFileName);
  const bool archived = ResolveDataPath(archivePath).has_value();
  const TPalette palette = LoadKitPalette(kitDir, archived ? archivePath : std::string());
  if (!palette) return KitError("no kit at '" + kitDir + "' (neither interfac/caption.bmp nor lkt.img)");
  TDrawingSource drawings(kitDir, palette, archived ? archivePath : std::string());

  const auto application = KitGuiApplication();
  TPrinterChoice choice;
  if (queue) choice.queue = *queue;
  if (output) choice.pdfFile = *output;
  choice.letter = letter;
  const std::unique_ptr<TPrintDC> printer = CreatePrinterDC(choice);
  if (!printer) {
    if (queue) return KitError("there is no print queue '" + *queue + "'");
    return KitError(
        "there is no default printer: name a queue with --printer QUEUE or print into a file with -o OUT.pdf");
  }
  const TRect page = PrintDestination(CanvasWidth, CanvasHeight, TScreenDC(), *printer);
  const std::string destination = output ? *output : queue ? *queue : DefaultPrinterName();
  const auto refused = [&](const std::string& what) {
    const std::string problem = printer->Problem();
    return KitError(what + (problem.empty() ? std::string() : ": " + problem));
  };
  if (printer->StartDoc("Likoton") <= 0) return refused("the print service refused the job");
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::vector<std::string> missing;
    const auto composed = RenderPortrait(files[i], drawings, &missing);
    // A part left blank is not the portrait: the job is dropped, so nothing of it is printed.
    for (const std::string& drawing : missing)
      std::fprintf(stderr, "likoton-kit: print: the drawing %s cannot be loaded\n", drawing.c_str());
    if (!missing.empty()) {
      printer->AbortDoc();
      return KitError("'" + portraits[i] + "': " + std::to_string(missing.size()) +
                      " of the portrait's drawings cannot be loaded from '" + kitDir + "'; nothing was printed");
    }
    const auto block = composed ? BlockFromDeviceBitmap(*composed, BI_RGB, 8, palette) : std::nullopt;
    if (!block) {
      printer->AbortDoc();
      return KitError("the display could not convert '" + portraits[i] + "'");
    }
    const TDibBlock& p = *block;
    printer->StretchDIBits(page.left, page.top, page.Width(), page.Height(), 0, 0, p.header.biWidth, p.header.biHeight,
                           p.pixels.data(), p.pixels.size(), p.header, p.colors.data(), p.colors.size(), DIB_RGB_COLORS,
                           SRCCOPY);
    if (printer->EndPage() <= 0) return refused("the print service refused the job");
    std::fprintf(stderr, "likoton-kit: page %zu of %zu: %s\n", i + 1, files.size(), portraits[i].c_str());
  }
  if (printer->EndDoc() <= 0) return refused("the print service refused the job for '" + destination + "'");
  std::fprintf(stderr, "likoton-kit: printed %zu page(s) on %s\n", files.size(), destination.c_str());
  return 0;
}

const RegisterKitCommand registration({"print", Usage, Print});

} // namespace
