// @file The help file: a page index, a font table and pages of positioned records, laid out in advance.
//
// Layout (little-endian): page count N (u16); N index entries of page number (i16) and file offset
// (u32, 0: the page is missing), sorted by page number; font count M (u16); M FFONTDEF records of 34
// bytes; the pages. A page is its size S (u16: bytes of records), record count L (u16), height (i16)
// and L records. A record is its length (u16: bytes that follow), type (u8), target page or picture
// slot (i16), anchor (u8), font (i16), left, top, right, bottom (i16 each) and length - 14 bytes of
// text or file name, zero-terminated.
//
// Every count, offset and length read from the file is checked against the file and the page: the
// index and the font table must lie inside the file, a page is read only when all its bytes are
// there, and a record whose length runs past its page ends the page there.
#pragma once

#include "platform/sys/files.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The font part of a label, as the help file stores it.
struct FFONTDEF {
  std::int16_t Height = 0; // pixels, used as its absolute value; negative: a shadow on gradient runs
  std::uint8_t Bold = 0;
  std::uint8_t Italic = 0;
  std::uint8_t Underline = 0;
  std::int16_t ColorTop = 0; // palette indices of the top and bottom lines of the text
  std::int16_t ColorBottom = 0;
  std::string FaceName; // at most 24 characters, code page 1251
  friend bool operator==(const FFONTDEF&, const FFONTDEF&) = default;
};
inline constexpr std::size_t FfontdefBytes = 34;
inline constexpr std::size_t FaceNameBytes = 25;
inline constexpr const char* DefaultHelpFace = "Times New Roman";

// The record taken for a font index beyond the table: every field 0, face "Times New Roman".
FFONTDEF DefaultHelpFont();

inline constexpr std::uint8_t HelpTextRun = 0;
inline constexpr std::uint8_t HelpLink = 1;
inline constexpr std::uint8_t HelpPicture = 2;
inline constexpr std::uint8_t HelpAnchor = 4;

inline constexpr std::size_t HelpIndexEntryBytes = 6;
inline constexpr std::size_t HelpPageHeaderBytes = 6;
inline constexpr std::size_t HelpRecordHeaderBytes = 16; // the length field and the 14 bytes of fields
inline constexpr int HelpPictureSlots = 100;
// A text run drawn as a gradient label holds at most this many characters.
inline constexpr std::size_t HelpMaxGradientText = 79;

struct THelpRecord {
  std::uint8_t type = 0;
  std::int16_t target = 0; // links: the target page; pictures: the picture slot
  std::uint8_t anchor = 0; // links: the target anchor (0: the top); anchors: the anchor id
  std::int16_t font = 0;   // text runs and links
  std::int16_t left = 0, top = 0, right = 0, bottom = 0;
  std::string text; // text runs and links: the characters; pictures: the file name (code page 1251)
  friend bool operator==(const THelpRecord&, const THelpRecord&) = default;
};

struct THelpIndexEntry {
  std::int16_t page = 0;
  std::uint32_t offset = 0;
};

struct THelpPage {
  std::int16_t height = 0;
  std::vector<THelpRecord> records;
  // The record table ended early: a record ran past the page's bytes (or was too short to hold its
  // fields), so the records from there on are left out.
  bool damaged = false;
};

// Reads the records of one page from its S bytes: at most `count` records, each next one at the
// previous one's offset + its length + 2.
THelpPage ParseHelpRecords(std::span<const std::uint8_t> bytes, std::size_t count, std::int16_t height);

// An open help file. It reads only the index and the font table at opening; pages are read on demand.
class THelpFile {
public:
  // None when the file cannot be opened or its index or font table does not fit in it; `error` (if
  // given) then says why.
  static std::unique_ptr<THelpFile> Open(std::string_view path, std::string* error = nullptr);
  static std::unique_ptr<THelpFile> FromBytes(std::vector<std::uint8_t> bytes, std::string* error = nullptr);

  const std::vector<THelpIndexEntry>& Index() const { return index_; }
  const std::vector<FFONTDEF>& Fonts() const { return fonts_; }
  // The font record of a run; the default record for an index beyond the table.
  const FFONTDEF& Font(int index) const;

  // The offset of a page by binary search over the index; 0 when the index lacks it.
  std::uint32_t FindPageOffset(int page) const;
  // The page at an offset; none when its header or records need more bytes than the file holds.
  std::optional<THelpPage> ReadPage(std::uint32_t offset) const;

private:
  THelpFile() = default;
  bool ReadHeader(std::string* error);
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const;

  std::unique_ptr<TReadOnlyFile> file_;
  std::vector<std::uint8_t> bytes_; // the file's bytes when it is held in memory
  std::uint64_t size_ = 0;
  std::vector<THelpIndexEntry> index_;
  std::vector<FFONTDEF> fonts_;
  FFONTDEF defaultFont_ = DefaultHelpFont();
};

// Writing: the compiler lays a help file out with these.
void PutHelpFont(std::vector<std::uint8_t>& out, const FFONTDEF& font);
void PutHelpRecord(std::vector<std::uint8_t>& out, const THelpRecord& record);
