// @file The help file reader and the writing helpers of its compiler.
#include "help/help_file.h"

#include "images/le.h"

#include <algorithm>

// Reads a help file from disk or from memory and turns its bytes into fonts, index entries and
// positioned records, and writes fonts and records back in the same layout. Opening sets the byte
// source and its size first, then loads the index and font table. A caller then passes the result
// of FindPageOffset to ReadPage, which hands the page's bytes to ParseHelpRecords. File reads go
// through THelpFile::ReadAt, which works for both sources and refuses ranges outside the size. The
// Put functions must keep the field order of the parsing code.
FFONTDEF DefaultHelpFont() {
  FFONTDEF font;
  font.FaceName = DefaultHelpFace;
  return font;
}

namespace {

// 16 - 2 = 14, the smallest valid length value, because a stored length leaves out its own two
// bytes.
constexpr std::size_t HelpRecordFieldBytes = HelpRecordHeaderBytes - 2;

// Text of a zero-terminated field: up to its first zero, and never its last byte, which is the
// terminator when the field is well formed.
std::string FieldText(std::span<const std::uint8_t> field) {
  // An anchor record of length 14 has no text bytes, and end() - 1 below needs at least one.
  if (field.empty()) return {};
  const auto end = std::find(field.begin(), field.end() - 1, std::uint8_t{0});
  return std::string(field.begin(), end);
}

// Needs all 34 bytes: the numeric fields take 9 and the face name the remaining 25.
FFONTDEF ParseFont(std::span<const std::uint8_t> bytes) {
  FFONTDEF font;
  font.Height = GetI16(bytes, 0);
  font.Bold = GetU8(bytes, 2);
  font.Italic = GetU8(bytes, 3);
  font.Underline = GetU8(bytes, 4);
  font.ColorTop = GetI16(bytes, 5);
  font.ColorBottom = GetI16(bytes, 7);
  font.FaceName = FieldText(bytes.subspan(9, FaceNameBytes));
  return font;
}

} // namespace

THelpPage ParseHelpRecords(std::span<const std::uint8_t> bytes, std::size_t count, std::int16_t height) {
  THelpPage page;
  page.height = height;
  // The count comes from the file, so the reservation is capped by how many 16-byte records the
  // bytes could hold.
  page.records.reserve(std::min(count, bytes.size() / HelpRecordHeaderBytes));
  std::size_t offset = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // A missing length field becomes 0, which the next check rejects along with lengths that are
    // too short.
    const std::size_t length = Fits(bytes, offset, 2) ? GetU16(bytes, offset) : 0;
    if (length < HelpRecordFieldBytes || !Fits(bytes, offset, length + 2)) {
      page.damaged = true;
      break;
    }
    const auto record = bytes.subspan(offset, length + 2);
    THelpRecord r;
    r.type = GetU8(record, 2);
    r.target = GetI16(record, 3);
    r.anchor = GetU8(record, 5);
    r.font = GetI16(record, 6);
    r.left = GetI16(record, 8);
    r.top = GetI16(record, 10);
    r.right = GetI16(record, 12);
    r.bottom = GetI16(record, 14);
    r.text = FieldText(record.subspan(HelpRecordHeaderBytes));
    page.records.push_back(std::move(r));
    offset += length + 2;
  }
  return page;
}

std::unique_ptr<THelpFile> THelpFile::Open(std::string_view path, std::string* error) {
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<THelpFile> help(new THelpFile);
  help->file_ = TReadOnlyFile::Open(path);
  if (!help->file_) {
    if (error) *error = "cannot be opened: " + LastFileError();
    return nullptr;
  }
  // Must precede ReadHeader, since ReadAt checks its ranges against size_.
  help->size_ = help->file_->Size();
  if (!help->ReadHeader(error)) return nullptr;
  return help;
}

std::unique_ptr<THelpFile> THelpFile::FromBytes(std::vector<std::uint8_t> bytes, std::string* error) {
  std::unique_ptr<THelpFile> help(new THelpFile);
  help->bytes_ = std::move(bytes);
  help->size_ = help->bytes_.size();
  if (!help->ReadHeader(error)) return nullptr;
  return help;
}

bool THelpFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const {
  // Testing the offset first keeps the unsigned subtraction from wrapping.
  if (offset > size_ || buffer.size() > size_ - offset) return false;
  if (file_) return file_->ReadAt(offset, buffer) == buffer.size();
  std::copy_n(bytes_.begin() + std::ptrdiff_t(offset), buffer.size(), buffer.begin());
  return true;
}

bool THelpFile::ReadHeader(std::string* error) {
  const auto fail = [error](const char* why) {
    if (error) *error = why;
    return false;
  };
  std::uint8_t count[2];
  if (!ReadAt(0, count)) return fail("too short for a help file (no page count)");
  const std::size_t pages = GetU16(count, 0);
  std::vector<std::uint8_t> index(pages * HelpIndexEntryBytes);
  if (!ReadAt(2, index)) return fail("the page index runs past the end of the file");
  for (std::size_t i = 0; i < pages; ++i) {
    index_.push_back({GetI16(index, i * HelpIndexEntryBytes), GetU32(index, i * HelpIndexEntryBytes + 2)});
  }
  // With 3 pages the index takes 18 bytes, so the font count is at 20 and the fonts start at 22.
  const std::uint64_t fontsAt = 2 + index.size();
  if (!ReadAt(fontsAt, count)) return fail("the font count is missing after the page index");
  const std::size_t fontCount = GetU16(count, 0);
  std::vector<std::uint8_t> fonts(fontCount * FfontdefBytes);
  if (!ReadAt(fontsAt + 2, fonts)) return fail("the font table runs past the end of the file");
  for (std::size_t i = 0; i < fontCount; ++i) {
    fonts_.push_back(ParseFont(std::span(fonts).subspan(i * FfontdefBytes, FfontdefBytes)));
  }
  return true;
}

// Negative indices also get the default font. The reference is valid only while this THelpFile
// exists.
const FFONTDEF& THelpFile::Font(int index) const {
  return index >= 0 && std::size_t(index) < fonts_.size() ? fonts_[std::size_t(index)] : defaultFont_;
}

std::uint32_t THelpFile::FindPageOffset(int page) const {
  // At most N probes; lo moves to mid (not past it), so a page that the index lacks ends the probes.
  std::size_t lo = 0, hi = index_.size();
  // Needs an index sorted by page. For pages 10, 20, 30, looking up 25 probes 20, 30 and 20 again,
  // then gives 0.
  for (std::size_t probe = 0; probe < index_.size(); ++probe) {
    const std::size_t mid = (lo + hi) / 2;
    const int number = index_[mid].page;
    if (number == page) return index_[mid].offset;
    if (number < page)
      lo = mid;
    else
      hi = mid;
  }
  return 0;
}

std::optional<THelpPage> THelpFile::ReadPage(std::uint32_t offset) const {
  // Offset 0 marks a missing page, so a failed lookup can be passed in directly.
  if (offset == 0) return std::nullopt;
  std::uint8_t header[HelpPageHeaderBytes];
  if (!ReadAt(offset, header)) return std::nullopt;
  std::vector<std::uint8_t> records(GetU16(header, 0));
  // Widened to 64 bits so that an offset near the 32-bit limit cannot wrap. A damaged record table
  // still yields a page, with the records before the damage.
  if (!ReadAt(std::uint64_t(offset) + HelpPageHeaderBytes, records)) return std::nullopt;
  return ParseHelpRecords(records, GetU16(header, 2), GetI16(header, 4));
}

void PutHelpFont(std::vector<std::uint8_t>& out, const FFONTDEF& font) {
  PutU16(out, std::uint16_t(font.Height));
  PutU8(out, font.Bold);
  PutU8(out, font.Italic);
  PutU8(out, font.Underline);
  PutU16(out, std::uint16_t(font.ColorTop));
  PutU16(out, std::uint16_t(font.ColorBottom));
  // Longer names are cut to 24 bytes, leaving room for at least one zero; "Arial" is followed by
  // 20.
  const std::size_t face = std::min(font.FaceName.size(), FaceNameBytes - 1);
  out.insert(out.end(), font.FaceName.begin(), font.FaceName.begin() + std::ptrdiff_t(face));
  out.insert(out.end(), FaceNameBytes - face, 0);
}

void PutHelpRecord(std::vector<std::uint8_t>& out, const THelpRecord& record) {
  // Anchors never write their text, while other types write at least the terminator. "abc" gives a
  // payload of 4, a length of 18 and 20 bytes in all.
  const std::size_t payload = record.type == HelpAnchor ? 0 : record.text.size() + 1;
  // The length is 16 bits wide, so text must not exceed 65520 bytes.
  PutU16(out, std::uint16_t(HelpRecordFieldBytes + payload));
  PutU8(out, record.type);
  PutU16(out, std::uint16_t(record.target));
  PutU8(out, record.anchor);
  PutU16(out, std::uint16_t(record.font));
  PutU16(out, std::uint16_t(record.left));
  PutU16(out, std::uint16_t(record.top));
  PutU16(out, std::uint16_t(record.right));
  PutU16(out, std::uint16_t(record.bottom));
  if (payload == 0) return;
  out.insert(out.end(), record.text.begin(), record.text.end());
  out.push_back(0);
}
