// @file likoton-kit print: prints portrait files as the program prints the portrait, one page each, in one
// job: on the default printer, a named print queue, or into a PDF file.
#include "commands.h"
#include "portraits.h"

#include "help/print.h"
#include "images/bmpfile.h"
#include "platform/sys/files.h"
#include "platform/sys/printer.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

// Sends portraits to a printer as one job. The arguments are checked and the portrait files and
// drawings opened before a printer is created. Then each portrait is composed, stretched onto its
// page and closed with EndPage, and EndDoc finishes the job. Progress goes to stderr, and a
// portrait that cannot be composed aborts the job.
const char* const Usage =
    "likoton-kit print PORTRAIT.por... [--kit DIR] [--printer QUEUE | -o OUT.pdf [--page a4|letter]]";

// The canvas size in pixels, from which the place on the page is worked out. It is one size for
// all portraits, so the rectangle is computed once, before the loop.
constexpr int CanvasWidth = 272, CanvasHeight = 345;

int Print(const std::vector<std::string>& args) {
  std::vector<std::string> portraits;
  // Optional, so that an option that was not given differs from one given an empty value.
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
  // A queue and a PDF file are two destinations, and one job has only one.
  if (queue && output) return KitUsageError("print takes --printer QUEUE or -o OUT.pdf, not both", Usage);

  // Every portrait is read before anything goes to the printer; each is composed as its page is made, so
  // the job holds one page at a time.
  const auto files = ReadPortraitFiles(portraits);
  if (!files) return 2;
  const std::unique_ptr<TDrawingSource> drawings = OpenKitDrawings(kit);
  if (!drawings) return 2;

  // Created after the input checks and before the printer and screen contexts, and kept until the
  // job is over.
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
  // Used in messages only; the printer itself was chosen through `choice`. The order is the PDF
  // file, then the named queue, then the default printer.
  const std::string destination = output ? *output : queue ? *queue : DefaultPrinterName();
  // Adds the printer's own account of the problem when it has one, and returns the exit code, so
  // callers can return it directly.
  const auto refused = [&](const std::string& what) {
    const std::string problem = printer->Problem();
    return KitError(what + (problem.empty() ? std::string() : ": " + problem));
  };
  // A positive result is the job's number; zero or less means that the job did not start.
  if (printer->StartDoc("Likoton") <= 0) return refused("the print service refused the job");
  for (std::size_t i = 0; i < files->size(); ++i) {
    // A portrait that fails drops the job, so nothing of it is printed.
    const auto block = ComposePortrait("print", portraits[i], (*files)[i], *drawings, "nothing was printed");
    // AbortDoc has to come before the return, since pages already ended belong to the same job.
    if (!block) {
      printer->AbortDoc();
      return 2;
    }
    const TDibBlock& p = *block;
    // The source rectangle is the whole bitmap and the target is the shared page rectangle, so the
    // printer does the scaling.
    printer->StretchDIBits(page.left, page.top, page.Width(), page.Height(), 0, 0, p.header.biWidth, p.header.biHeight,
                           p.pixels.data(), p.pixels.size(), p.header, p.colors.data(), p.colors.size(), DIB_RGB_COLORS,
                           SRCCOPY);
    if (printer->EndPage() <= 0) return refused("the print service refused the job");
    std::fprintf(stderr, "likoton-kit: page %zu of %zu: %s\n", i + 1, files->size(), portraits[i].c_str());
  }
  // The job counts as printed only once this succeeds, so the closing message comes after it.
  if (printer->EndDoc() <= 0) return refused("the print service refused the job for '" + destination + "'");
  std::fprintf(stderr, "likoton-kit: printed %zu page(s) on %s\n", files->size(), destination.c_str());
  return 0;
}

const RegisterKitCommand registration({"print", Usage, Print});

} // namespace
