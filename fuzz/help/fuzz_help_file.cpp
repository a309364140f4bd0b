// @file Fuzz target: the help file reader, the page search and every page of the index.
#include "help/help_file.h"

#include <cstdlib>

// Opens the input as a help file and reads the page behind each index entry, aborting when the
// reader reports more data than the input could hold. Rejected files and unreadable pages are
// passed over.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto help = THelpFile::FromBytes(std::vector<std::uint8_t>(data, data + size));
  if (!help) return 0;
  if (help->Index().size() * HelpIndexEntryBytes + help->Fonts().size() * FfontdefBytes + 4 > size) std::abort();
  for (const auto& font : help->Fonts()) {
    if (font.FaceName.size() >= FaceNameBytes) std::abort();
  }
  // Both indices lie just outside the table, one on each side.
  help->Font(-1);
  help->Font(int(help->Fonts().size()));
  for (const auto& entry : help->Index()) {
    const auto page = help->ReadPage(help->FindPageOffset(entry.page));
    if (!page) continue;
    std::size_t bytes = 0;
    for (const auto& record : page->records)
      bytes += HelpRecordHeaderBytes + record.text.size();
    if (bytes > size) std::abort();
  }
  return 0;
}
