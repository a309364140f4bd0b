// @file likoton-kit help: compiles help sources into help files and lists help files as the view reads them.
#include "commands.h"

#include "help/help_compile.h"
#include "help/help_file.h"
#include "platform/gdi/cp1251.h"
#include "platform/gdi/gdi.h"
#include "platform/sys/files.h"
#include "shell/startup.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

namespace {

// Two commands that work in opposite directions on help files. Compiling reads a whole source,
// registers the kit's fonts if a kit is named, and writes the compiled bytes only after the
// compiler has succeeded. Dumping opens a help file and prints its fonts, then either one page or
// each page of its index, one line per record. Text is converted from code page 1251 to UTF-8
// before it is printed.
const char* const CompileUsage = "likoton-kit help compile SOURCE -o FILE [--kit DIR]";
const char* const DumpUsage = "likoton-kit help dump FILE [--page P]";

// 16 MiB, that is 16,777,216 bytes.
constexpr std::size_t MaxSourceBytes = std::size_t{16} << 20;

// Goes by way of UTF-16, since the code page table yields that and QString does the second step.
std::string Utf8(const std::string& cp1251) {
  const std::u16string text = Cp1251ToUtf16(cp1251);
  return QString::fromUtf16(text.data(), qsizetype(text.size())).toStdString();
}

int Compile(const std::vector<std::string>& args) {
  std::string source, output, kit;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" && i + 1 < args.size())
      output = args[++i];
    else if (args[i] == "--kit" && i + 1 < args.size())
      kit = args[++i];
    else if (!args[i].starts_with("-") && source.empty())
      source = args[i];
    else
      return KitUsageError("help compile: unexpected argument '" + args[i] + "'", CompileUsage);
  }
  if (source.empty() || output.empty()) return KitUsageError("help compile needs a SOURCE and -o FILE", CompileUsage);
  const auto text = ReadWholeFile(source, MaxSourceBytes);
  if (!text) return KitError("'" + source + "': cannot be read: " + LastFileError());
  // Must exist before the fonts are added and the source is compiled, and stays alive until the
  // function returns.
  const auto application = KitGuiApplication(); // for the text metrics
  // The kit's own font, under the face that the program registers it as.
  if (!kit.empty()) {
    // Both files have to load; the first that fails ends the command before anything is compiled.
    // A path that does not resolve is tried as it was written, so the error still has a file to
    // speak of.
    for (const char* file : {"baltica.TTF", "baltica0.TTF"}) {
      const std::string path = kit + "/" + file;
      if (!AddFontResource(ResolveDataPath(path).value_or(path), std::string(ProgramFontFace)))
        return KitError("'" + path + "': " + InputProblem(ResolveDataPath(path).value_or(path), "not a font file"));
    }
  }
  std::string error;
  // The compiler gets a view into the bytes of `text` and not a copy, so `text` has to outlive
  // this call.
  const auto file =
      CompileHelpSource(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()), error);
  if (!file) return KitError("'" + source + "': " + error);
  if (!WriteFileAtomically(output, *file)) return KitError("cannot write '" + output + "': " + LastFileError());
  return 0;
}

// Null stands for a type without a name here; DumpPage then prints the number instead, so a
// strange record still shows up in the listing.
const char* RecordKind(std::uint8_t type) {
  switch (type) {
  case HelpTextRun:
    return "text";
  case HelpLink:
    return "link";
  case HelpPicture:
    return "picture";
  case HelpAnchor:
    return "anchor";
  default:
    return nullptr;
  }
}

// One page as the view finds it; false when it is damaged.
bool DumpPage(const THelpFile& help, int number) {
  // Offset 0 means that the index has no such page. That is reported but not counted as damage, so
  // it returns true.
  const std::uint32_t offset = help.FindPageOffset(number);
  if (offset == 0) {
    std::printf("page %d missing\n", number);
    return true;
  }
  const auto page = help.ReadPage(offset);
  if (!page || page->damaged) {
    std::printf("page %d damaged\n", number);
    return false;
  }
  std::printf("page %d height %d records %zu\n", number, page->height, page->records.size());
  for (const THelpRecord& r : page->records) {
    const char* kind = RecordKind(r.type);
    if (kind)
      std::printf("%s", kind);
    else
      std::printf("type %d", r.type);
    std::printf(" %d %d %d %d", r.left, r.top, r.right, r.bottom);
    // The same fields mean different things by type. `target` is a page number in a link and a
    // slot in a picture; `anchor` is the place a link leads to, but an anchor record's own id.
    if (r.type == HelpTextRun || r.type == HelpLink) std::printf(" font=%d", r.font);
    if (r.type == HelpLink) std::printf(" page=%d anchor=%d", r.target, r.anchor);
    if (r.type == HelpAnchor) std::printf(" id=%d", r.anchor);
    if (r.type == HelpPicture) std::printf(" slot=%d", r.target);
    if (r.type == HelpTextRun || r.type == HelpLink || r.type == HelpPicture)
      std::printf(" \"%s\"", Utf8(r.text).c_str());
    std::printf("\n");
  }
  return true;
}

int Dump(const std::vector<std::string>& args) {
  std::string path;
  // Optional, because 0 and negative numbers are valid pages and none of them could stand for "all
  // pages".
  std::optional<int> only;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--page" && i + 1 < args.size()) {
      const std::string& value = args[++i];
      char* end = nullptr;
      const long page = std::strtol(value.c_str(), &end, 10);
      // strtol leaves `end` at the first character it cannot use, so "12x" is refused. An empty
      // value needs its own test, as `end` would already be at the terminator. A number too large
      // for long comes back as the limit of long and fails the range test.
      if (value.empty() || *end != '\0' || page < -32768 || page > 32767)
        return KitUsageError("--page takes a page number from -32768 to 32767, not '" + value + "'", DumpUsage);
      only = int(page);
    } else if (!args[i].starts_with("-") && path.empty()) {
      path = args[i];
    } else {
      return KitUsageError("help dump: unexpected argument '" + args[i] + "'", DumpUsage);
    }
  }
  if (path.empty()) return KitUsageError("help dump needs a FILE", DumpUsage);
  std::string error;
  const auto help = THelpFile::Open(path, &error);
  if (!help) return KitError("'" + path + "': " + error);
  // Fonts are listed by their position in the table, counted from 0.
  for (std::size_t i = 0; i < help->Fonts().size(); ++i) {
    const FFONTDEF& f = help->Fonts()[i];
    std::printf("font %zu height %d bold %d italic %d underline %d colours %d %d face \"%s\"\n", i, f.Height, f.Bold,
                f.Italic, f.Underline, f.ColorTop, f.ColorBottom, Utf8(f.FaceName).c_str());
  }
  bool whole = true;
  if (only) {
    whole = DumpPage(*help, *only);
  } else {
    // DumpPage stands before the && so that it runs for each entry; the other way round, the first
    // damaged page would silence the rest.
    for (const THelpIndexEntry& entry : help->Index())
      whole = DumpPage(*help, entry.page) && whole;
  }
  // A damaged page gives exit code 1, although the readable pages have been printed.
  return whole ? 0 : 1;
}

const RegisterKitCommand compiling({"help compile", CompileUsage, Compile});
const RegisterKitCommand dumping({"help dump", DumpUsage, Dump});

} // namespace
