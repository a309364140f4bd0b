// @file Help files made in the tests.
#include "help_fixtures.h"

#include "images/le.h"

// Builds a whole help file in memory: the page count and index, the font count and fonts, then the
// page bodies, each with a six-byte header. Bodies are gathered in their own buffer while the
// index is written, because each index entry needs the final offset of its page. The functions
// below make the records that go into the pages, and they narrow their int arguments to the
// record's field sizes without a range check.
std::vector<std::uint8_t> HelpFileBytes(const std::vector<FFONTDEF>& fonts,
                                        const std::vector<THelpFixturePage>& pages) {
  std::vector<std::uint8_t> file;
  PutU16(file, std::uint16_t(pages.size()));
  // The first body starts after both tables, so this sum must match what is written below. An
  // index entry is 6 bytes here (2 for the number, 4 for the offset): one page and no fonts give 2
  // + 6 + 2 = 10.
  std::uint32_t offset = std::uint32_t(2 + pages.size() * HelpIndexEntryBytes + 2 + fonts.size() * FfontdefBytes);
  std::vector<std::uint8_t> bodies;
  for (const auto& page : pages) {
    std::vector<std::uint8_t> records;
    for (const auto& record : page.records)
      PutHelpRecord(records, record);
    PutU16(file, std::uint16_t(page.number));
    PutU32(file, offset + std::uint32_t(bodies.size()));
    PutU16(bodies, std::uint16_t(records.size()));
    PutU16(bodies, std::uint16_t(page.records.size()));
    PutU16(bodies, std::uint16_t(page.height));
    bodies.insert(bodies.end(), records.begin(), records.end());
  }
  PutU16(file, std::uint16_t(fonts.size()));
  for (const auto& font : fonts)
    PutHelpFont(file, font);
  file.insert(file.end(), bodies.begin(), bodies.end());
  return file;
}

namespace {
THelpRecord Box(std::uint8_t type, int left, int top, int right, int bottom) {
  THelpRecord r;
  r.type = type;
  r.left = std::int16_t(left);
  r.top = std::int16_t(top);
  r.right = std::int16_t(right);
  r.bottom = std::int16_t(bottom);
  return r;
}
} // namespace

THelpRecord TextRun(int font, int left, int top, int right, int bottom, std::string text) {
  THelpRecord r = Box(HelpTextRun, left, top, right, bottom);
  r.font = std::int16_t(font);
  r.text = std::move(text);
  return r;
}

THelpRecord LinkRun(int font, int left, int top, int right, int bottom, int page, int anchor, std::string text) {
  THelpRecord r = Box(HelpLink, left, top, right, bottom);
  r.font = std::int16_t(font);
  r.target = std::int16_t(page);
  r.anchor = std::uint8_t(anchor);
  r.text = std::move(text);
  return r;
}

THelpRecord PictureBox(int slot, int left, int top, int right, int bottom, std::string file) {
  THelpRecord r = Box(HelpPicture, left, top, right, bottom);
  r.target = std::int16_t(slot);
  r.text = std::move(file);
  return r;
}

THelpRecord AnchorAt(int id, int top) {
  // An anchor has no area: top and bottom are equal.
  THelpRecord r = Box(HelpAnchor, 0, top, 0, top);
  r.anchor = std::uint8_t(id);
  return r;
}
