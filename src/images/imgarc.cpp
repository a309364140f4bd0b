// @file The image archive reader and writer.
#include "images/imgarc.h"

#include "images/le.h"

#include <algorithm>
#include <cstdlib>

namespace {

// An archive is this header, the colour table, the index, the members, the name table and, in the
// last 4 bytes, the name table's offset. An index entry is a member's offset and stored size, 32
// bits each.
constexpr std::size_t ArchiveHeaderBytes = 16;
constexpr std::size_t IndexEntryBytes = 8;
constexpr std::size_t NameEntryBytes = 13;
constexpr std::size_t MemberHeaderBytes = 54; // file header + information header
constexpr std::size_t InfoHeaderOffset = 14;
constexpr BYTE CompressedFlag = 'C';
constexpr unsigned MaxPaletteBits = 8;
// The index and the name table are each read in one piece of at most 65,535 bytes.
constexpr std::size_t MaxTableBytes = 65535;
// 65,535 / 13 gives 5041 members. Their index takes 40,328 bytes, so it keeps the same limit, and
// the highest member number, 5040, fits the 16-bit result of FindMember.
constexpr std::size_t MaxMembers = MaxTableBytes / NameEntryBytes;

// Changes a to z alone, whatever the locale, so other bytes of a name must match exactly.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string AsciiUpperCase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), AsciiUpper);
  return result;
}

// Reads exactly `count` bytes at `offset`, or none when the file does not hold them.
std::optional<std::vector<BYTE>> ReadExactly(const TReadOnlyFile& file, std::uint64_t offset, std::size_t count) {
  // The first test keeps the subtraction from wrapping; a test of offset + count could itself
  // overflow.
  if (offset > file.Size() || file.Size() - offset < count) return std::nullopt;
  std::vector<BYTE> bytes(count);
  if (file.ReadAt(offset, bytes) != count) return std::nullopt;
  return bytes;
}

// A member's pixel array may not be larger than its rows would be at 32 bits per pixel, nor than the
// largest image a bitmap file may have.
bool PlausibleImageSize(const BITMAPINFOHEADER& h) {
  if (h.biSizeImage == 0 || h.biSizeImage > MaxDibImageBytes) return false;
  const std::uint64_t rows = std::uint64_t(std::llabs(h.biHeight));
  // For 10 x 5 pixels a row is 40 bytes and the limit 200. A negative height counts by its
  // absolute value; a negative width has row size 0, so the member is refused.
  return h.biSizeImage <= rows * DibRowBytes(h.biWidth, 32);
}

} // namespace

// The tables are read into locals and the fields filled after the last read has succeeded, so an
// early return leaves no half-loaded archive.
ImgArc::ImgArc(const std::string& fileName) {
  auto file = TReadOnlyFile::Open(fileName);
  if (!file) return;
  const auto header = ReadExactly(*file, 0, ArchiveHeaderBytes);
  if (!header) return;
  const unsigned paletteBits = (*header)[12];
  const DWORD memberCount = GetU32(*header, 8);
  if (paletteBits > MaxPaletteBits || memberCount > MaxMembers) return;

  // 8 palette bits give 256 colours in 1024 bytes, which puts the index at offset 1040.
  const std::size_t colorCount = std::size_t{1} << paletteBits;
  const auto table = ReadExactly(*file, ArchiveHeaderBytes, colorCount * 4);
  if (!table) return;
  const std::size_t indexOffset = ArchiveHeaderBytes + colorCount * 4;
  const auto index = ReadExactly(*file, indexOffset, memberCount * IndexEntryBytes);
  if (!index) return;
  // The 16 header bytes were read above, so the file size less 4 cannot go below zero.
  const auto nameOffsetBytes = ReadExactly(*file, file->Size() - 4, 4);
  if (!nameOffsetBytes) return;
  const auto names = ReadExactly(*file, GetU32(*nameOffsetBytes, 0), memberCount * NameEntryBytes);
  if (!names) return;

  colors_.resize(colorCount);
  for (std::size_t i = 0; i < colorCount; ++i)
    colors_[i] = RGBQUAD{(*table)[i * 4], (*table)[i * 4 + 1], (*table)[i * 4 + 2], (*table)[i * 4 + 3]};
  index_.resize(memberCount);
  names_.resize(memberCount);
  for (std::size_t i = 0; i < memberCount; ++i) {
    index_[i] = TMemberEntry{GetU32(*index, i * IndexEntryBytes), GetU32(*index, i * IndexEntryBytes + 4)};
    // A name ends at its zero byte, and at the end of its 13 bytes when it has none.
    const char* entry = reinterpret_cast<const char*>(names->data() + i * NameEntryBytes);
    names_[i] = AsciiUpperCase(std::string_view(entry, std::find(entry, entry + NameEntryBytes, '\0') - entry));
  }
  compressed_ = (*header)[2] == CompressedFlag;
  file_ = std::move(file);
}

std::int16_t ImgArc::FindMember(const char* name) const {
  if (!name) return -1;
  return FindMember(std::string_view(name));
}

std::int16_t ImgArc::FindMember(std::string_view name) const {
  // Both kinds of slash end a directory part, so "pics\a.bmp" is looked up as "A.BMP".
  const std::size_t separator = name.find_last_of("\\/");
  if (separator != std::string_view::npos) name.remove_prefix(separator + 1);
  // An entry that starts with a zero byte is stored as an empty name; without this test an empty
  // request would match it.
  if (name.empty()) return -1;
  const std::string wanted = AsciiUpperCase(name);
  // Names were upper-cased on loading, so plain equality ignores case. Of duplicate names the
  // first member wins.
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == wanted) return std::int16_t(i);
  return -1;
}

std::optional<BITMAPINFOHEADER> ImgArc::MemberHeader(int member) {
  if (member < 0 || member >= MemberCount()) return std::nullopt;
  const auto bytes = ReadExactly(*file_, std::uint64_t(Entry(member).offset) + InfoHeaderOffset, 40);
  if (!bytes) return std::nullopt;
  return GetInfoHeader(*bytes, 0);
}

// `filled` receives the number of pixel bytes the data really supplied; on failure it is left
// unchanged.
std::optional<TDibBlock> ImgArc::LoadMemberBlock(int member, std::size_t* filled) {
  const auto header = MemberHeader(member);
  if (!header || !PlausibleImageSize(*header)) return std::nullopt;
  const TMemberEntry& entry = Entry(member);
  // Keeps the subtraction of the header size below from wrapping.
  if (entry.storedSize < MemberHeaderBytes) return std::nullopt;
  // The data ends with the member's stored size, and at the end of the file when the member claims more.
  const std::uint64_t dataOffset = std::uint64_t(entry.offset) + MemberHeaderBytes;
  // MemberHeader has read up to the member's byte 54, so `dataOffset` is not past the end and the
  // file size less it cannot wrap.
  const std::size_t dataBytes =
      std::size_t(std::min<std::uint64_t>(entry.storedSize - MemberHeaderBytes, file_->Size() - dataOffset));
  TDibBlock block;
  block.header = *header;
  block.colors = colors_;
  // Zeros first, so pixels that short data does not reach have index 0.
  block.pixels.assign(header->biSizeImage, 0);
  if (compressed_) {
    std::vector<BYTE> data(dataBytes);
    data.resize(file_->ReadAt(dataOffset, data));
    std::size_t written = 0;
    if (Explode(data, block.pixels, written) != ExplodeResult::Ok) return std::nullopt;
    if (filled) *filled = written;
  } else {
    // Raw data longer than the pixel array is a damaged member, as a stream that decodes to more is.
    if (dataBytes > block.pixels.size()) return std::nullopt;
    // The test above keeps first(dataBytes) within the pixel array.
    const std::size_t read = file_->ReadAt(dataOffset, std::span(block.pixels).first(dataBytes));
    if (filled) *filled = read;
  }
  return block;
}

bool ClaimsAtMost(const BITMAPINFOHEADER& header, TSize largest) {
  // Widened to 64 bits before the absolute value, because the lowest 32-bit number has no positive
  // 32-bit counterpart.
  return std::llabs(std::int64_t(header.biWidth)) <= largest.cx &&
         std::llabs(std::int64_t(header.biHeight)) <= largest.cy;
}

TBitmap ImgArc::LoadMember(int member, TPalette& slot, std::optional<TSize> largest) {
  if (member < 0 || member >= MemberCount()) return {};
  // Done before the member is examined, so a slot filled here keeps its palette even when the
  // member then fails to load.
  if (!slot) {
    std::vector<PALETTEENTRY> entries(colors_.size());
    for (std::size_t i = 0; i < colors_.size(); ++i)
      entries[i] = PALETTEENTRY{colors_[i].rgbRed, colors_[i].rgbGreen, colors_[i].rgbBlue, 0};
    slot = TPalette(entries);
  }
  if (largest) {
    // Reads the header alone, so an oversized member is refused before its pixels are allocated or
    // decoded.
    const auto header = MemberHeader(member);
    if (!header || !ClaimsAtMost(*header, *largest)) return {};
  }
  const auto block = LoadMemberBlock(member);
  if (!block) return {};
  return DeviceBitmapFromBlock(*block, slot);
}

TBitmap ImgArc::LoadMemberByName(std::string_view name, TPalette& slot, std::optional<TSize> largest) {
  // An unknown name arrives as -1, which LoadMember refuses before touching the slot.
  return LoadMember(FindMember(name), slot, largest);
}

// Builds the archive in memory in the order the constructor expects. An empty result means the
// input was refused: too many members, a bad name or picture, or offsets past 32 bits.
std::vector<BYTE> BuildImageArchive(const std::vector<RGBQUAD>& colorTable, const std::vector<TArchiveMember>& members,
                                    bool compressed, ImplodeLiterals literals, unsigned dictionarySize) {
  if (members.size() > MaxMembers) return {};
  std::vector<BYTE> out;
  out.push_back('L');
  out.push_back('K');
  out.push_back(compressed ? CompressedFlag : BYTE{'R'});
  out.resize(8, 0);
  PutU32(out, DWORD(members.size()));
  out.push_back(BYTE(MaxPaletteBits));
  out.resize(ArchiveHeaderBytes, 0);
  for (std::size_t i = 0; i < 256; ++i) {
    const RGBQUAD c = i < colorTable.size() ? colorTable[i] : RGBQUAD{};
    out.insert(out.end(), {c.rgbBlue, c.rgbGreen, c.rgbRed, c.rgbReserved});
  }
  const std::size_t indexOffset = out.size();
  // Reserved as zeros, since offsets and stored sizes are known only as each member is appended;
  // the loop fills the entries in place.
  out.resize(indexOffset + members.size() * IndexEntryBytes, 0);

  std::vector<BYTE> names;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const TArchiveMember& member = members[i];
    const TDib8& image = member.image;
    // At most 12 characters, so a zero byte always fits into the 13-byte entry.
    if (member.name.empty() || member.name.size() >= NameEntryBytes || member.name.find('\0') != std::string::npos)
      return {};
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != std::size_t(image.width) * std::size_t(image.height))
      return {};
    TDibBlock block = BlockFromDib8(image);
    block.header.biClrUsed = 0; // members use the archive's colour table
    const std::vector<BYTE> data = compressed ? Implode(block.pixels, literals, dictionarySize) : block.pixels;

    const std::size_t offset = out.size();
    // A raw 10 x 2 picture has rows padded to 12 bytes, so it stores 54 + 24 = 78 bytes. As the
    // first of two members it starts at 1040 + 16 = 1056, and the second at 1134.
    const std::size_t storedSize = MemberHeaderBytes + data.size();
    if (offset + storedSize > 0xFFFFFFFFu) return {};
    PutU16(out, 0x4D42);
    // The file header gives the unpacked size even for compressed data; the stored size is in the
    // index.
    PutU32(out, DWORD(MemberHeaderBytes + block.pixels.size()));
    PutU32(out, 0);
    PutU32(out, DWORD(MemberHeaderBytes));
    PutInfoHeader(out, block.header);
    out.insert(out.end(), data.begin(), data.end());

    std::vector<BYTE> entry;
    PutU32(entry, DWORD(offset));
    PutU32(entry, DWORD(storedSize));
    std::copy(entry.begin(), entry.end(), out.begin() + std::ptrdiff_t(indexOffset + i * IndexEntryBytes));
    names.insert(names.end(), member.name.begin(), member.name.end());
    // Pads the name with zeros to the next multiple of 13, which keeps entry i at i x 13.
    names.resize((i + 1) * NameEntryBytes, 0);
  }
  const std::size_t nameOffset = out.size();
  if (nameOffset + names.size() + 4 > 0xFFFFFFFFu) return {};
  out.insert(out.end(), names.begin(), names.end());
  // Must stay the last 4 bytes, because the constructor finds the name table from the end of the
  // file.
  PutU32(out, DWORD(nameOffset));
  return out;
}
