// @file The image archive (lkt.img): members are bitmaps without colour tables of their own, compressed in the
// implode format, sharing one colour table. The reader finds members by file name and decodes them into
// device bitmaps through a palette slot; the writer builds archives for the tools.
//
// Layout: a 16-byte header (byte 2 'C' when members are compressed, N members at 8, P at 12), 2^P colour
// table entries, N index entries (offset, stored size), the members (14-byte file header, 40-byte
// information header, data), N 13-byte names, and the name table's offset in the last 4 bytes.
#pragma once

#include "images/bmpfile.h"
#include "images/implode.h"
#include "platform/sys/files.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ImgArc {
public:
  struct TMemberEntry {
    DWORD offset = 0;     // from the start of the file
    DWORD storedSize = 0; // counting the 54 header bytes
  };

  // Opens the archive read-only and reads its header, colour table, index and names. A file that cannot be
  // opened, or whose counts and offsets do not fit the file, gives a reader with no members.
  explicit ImgArc(const std::string& fileName);

  // False when the file could not be opened or its tables do not fit it.
  bool IsOpen() const { return file_ != nullptr; }
  int MemberCount() const { return int(index_.size()); }
  bool Compressed() const { return compressed_; }
  const std::vector<RGBQUAD>& ColorTable() const { return colors_; }
  const TMemberEntry& Entry(int member) const { return index_[std::size_t(member)]; } // 0 <= member < count
  const std::string& Name(int member) const { return names_[std::size_t(member)]; }   // upper-cased

  // The member named by the text after the last backslash (or slash) of `name`, ASCII letters compared
  // without regard to case; the earliest of equal names. -1 for a null, empty or unknown name.
  std::int16_t FindMember(std::string_view name) const;
  std::int16_t FindMember(const char* name) const;

  // The member's information header, as stored; none when the member lies outside the file.
  std::optional<BITMAPINFOHEADER> MemberHeader(int member);
  // The member decoded: its information header, the shared colour table and biSizeImage pixel bytes. None
  // for an index out of range, a member outside the file, an absurd image size or a failed decode. A
  // stream that ends before the pixels are full leaves the rest zero; `filled`, when given, gets how many
  // pixel bytes the member's data gave.
  std::optional<TDibBlock> LoadMemberBlock(int member, std::size_t* filled = nullptr);
  // The member as a device bitmap. An empty slot is first filled with the shared colour table's palette
  // (when the index is in range, even if the member then fails); a filled slot converts the member. With
  // `largest`, a member whose header claims a wider or taller picture is refused before it is decoded.
  TBitmap LoadMember(int member, TPalette& slot, std::optional<TSize> largest = std::nullopt);
  TBitmap LoadMemberByName(std::string_view name, TPalette& slot, std::optional<TSize> largest = std::nullopt);

private:
  std::unique_ptr<TReadOnlyFile> file_;
  bool compressed_ = false;
  std::vector<RGBQUAD> colors_;
  std::vector<TMemberEntry> index_;
  std::vector<std::string> names_;
};

// The header claims a picture of at most `largest` (top-down or bottom-up alike).
bool ClaimsAtMost(const BITMAPINFOHEADER& header, TSize largest);

struct TArchiveMember {
  std::string name; // 8.3 form, at most 12 characters, such as "V01001.BMP"
  TDib8 image;      // indices into the archive's colour table
};

// An archive of the members in order, with a 256-entry colour table (missing entries black), members
// stored as 8-bit bitmaps, compressed with the given literal mode and dictionary size when `compressed`.
// Empty when a name does not fit 12 characters, a member is not width x height pixels, or the
// archive would exceed the index and name table limits (5041 members).
std::vector<BYTE> BuildImageArchive(const std::vector<RGBQUAD>& colorTable, const std::vector<TArchiveMember>& members,
                                    bool compressed, ImplodeLiterals literals, unsigned dictionarySize);
