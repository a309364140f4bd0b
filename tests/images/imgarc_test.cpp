// @file The image archive: finding members, decoding them through a palette slot, and refusing damage.
#include "fixtures.h"

#include "images/imgarc.h"
#include "images/le.h"

#include <gtest/gtest.h>

namespace {

// Tests call this again to get the expected pixels, so it must return the same pictures each time.
// The widths 6, 5 and 7 are not multiples of four, so each stored row is padded to 8 bytes.
std::vector<TArchiveMember> SmallMembers() {
  return {{"V01001.BMP", PatternImage(6, 4, 4, 1)},
          {"V01002.BMP", PatternImage(5, 3, 4, 2)},
          {"V00010.BMP", PatternImage(7, 2, 4, 3)}};
}

// Only four colours are passed in, yet the archive's table still has room for 256, which is why
// the offsets below count 4 * 256 bytes.
std::vector<BYTE> SmallArchive(bool compressed = true, ImplodeLiterals literals = ImplodeLiterals::Binary) {
  return BuildImageArchive(SmallColors(4), SmallMembers(), compressed, literals, 1024);
}

class ImgArcTest : public testing::Test {
protected:
  // Runs before each test, so palette state left by an earlier one is not carried over.
  void SetUp() override { ResetHardwarePalette(); }

  // Each call overwrites the same lkt.img, so a test that needs two different archives at once
  // must not take both from here.
  ImgArc Open(const std::vector<BYTE>& bytes) {
    dir_.Write("lkt.img", bytes);
    return ImgArc(dir_.File("lkt.img"));
  }

  TScratchDir dir_;
};

// Reads the written bytes at fixed offsets instead of through ImgArc, so a mistake that writer and
// reader share would still show.
TEST_F(ImgArcTest, WriterLayout) {
  const auto bytes = SmallArchive();
  const std::span<const BYTE> b(bytes);
  EXPECT_EQ(b[2], 'C');
  EXPECT_EQ(GetU32(b, 8), 3u);
  EXPECT_EQ(b[12], 8);
  // An index entry is 8 bytes, offset then stored size. The index starts at 16 + 1024 = 1040, so
  // the second member's offset, at 1048, must equal the first's offset plus its size at 1044.
  EXPECT_EQ(GetU32(b, 16 + 4 * 256 + 8), GetU32(b, 16 + 4 * 256) + GetU32(b, 16 + 4 * 256 + 4)); // members in order
  // The last four bytes hold the offset of the name table, which has 13 bytes for each name. Three
  // names and this offset take the final 43 bytes.
  const DWORD names = GetU32(b, bytes.size() - 4);
  EXPECT_EQ(names + 3 * 13 + 4, bytes.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + names + 13)), "V01002.BMP");
  const DWORD first = GetU32(b, 16 + 4 * 256);
  EXPECT_EQ(GetU16(b, first), 0x4D42);
  // The info header follows the 14-byte bitmap file header at the start of the member.
  const BITMAPINFOHEADER h = GetInfoHeader(b, first + 14);
  EXPECT_EQ(h.biWidth, 6);
  EXPECT_EQ(h.biHeight, 4);
  EXPECT_EQ(h.biBitCount, 8);
  // Six pixels pad to a row of 8 bytes, and four rows make 32.
  EXPECT_EQ(h.biSizeImage, 4u * 8);
  EXPECT_EQ(BuildImageArchive(SmallColors(4), SmallMembers(), false, ImplodeLiterals::Binary, 1024)[2], 'R');
}

TEST_F(ImgArcTest, MembersDecodeToTheirPixels) {
  for (const bool compressed : {true, false}) {
    for (const auto literals : {ImplodeLiterals::Binary, ImplodeLiterals::Ascii}) {
      // The file is rewritten for each of the four combinations of storage and literal mode; the
      // decoded pixels must not depend on either.
      ImgArc archive = Open(SmallArchive(compressed, literals));
      ASSERT_TRUE(archive.IsOpen());
      ASSERT_EQ(archive.MemberCount(), 3);
      EXPECT_EQ(archive.Compressed(), compressed);
      // With P = 8 the colour table has 256 entries: a 1,064-byte information block.
      EXPECT_EQ(archive.ColorTable().size(), 256u);
      const auto members = SmallMembers();
      for (int i = 0; i < 3; ++i) {
        const auto block = archive.LoadMemberBlock(i);
        ASSERT_TRUE(block) << i;
        // Compared twice: first in the block's own layout, then after conversion back to a TDib8,
        // whose rows have no padding.
        EXPECT_EQ(block->pixels, BlockFromDib8(members[std::size_t(i)].image).pixels) << i;
        const auto image = Dib8FromBlock(*block);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixels, members[std::size_t(i)].image.pixels);
      }
    }
  }
}

TEST_F(ImgArcTest, LoadMemberFillsAnEmptySlotFromTheColorTable) {
  ImgArc archive = Open(SmallArchive());
  TPalette slot;
  const TBitmap bitmap = archive.LoadMemberByName("PART01\\v01001.bmp", slot);
  ASSERT_TRUE(bitmap);
  ASSERT_TRUE(slot);
  // The slot takes the whole table of 256 entries, not just the four colours that the archive was
  // built from.
  EXPECT_EQ(slot.Size(), 256);
  EXPECT_EQ(slot.Entry(2), (PALETTEENTRY{0, 180, 0, 0}));
  const TDib8 expected = SmallMembers()[0].image;
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x)
      EXPECT_EQ(bitmap.Pixel(x, y), expected.pixels[std::size_t(y * expected.width + x)]) << x << "," << y;

  // A filled slot is kept and converts the member.
  const TPalette before = slot;
  EXPECT_TRUE(archive.LoadMember(1, slot));
  EXPECT_TRUE(slot == before);
}

// The directory part is dropped and only ASCII letters are folded. V01002.BMP exists as members 1
// and 4, and the lookup gives 1, the first. A path that ends in its separator has no file name
// left and finds nothing.
TEST_F(ImgArcTest, FindMemberByFileName) {
  std::vector<TArchiveMember> members = SmallMembers();
  members.push_back({"\xC0\xC1.BMP", PatternImage(2, 2, 4, 1)}); // upper-case Cyrillic in code page 1251
  members.push_back({"V01002.BMP", PatternImage(2, 2, 4, 1)});   // a second member of an existing name
  ImgArc archive = Open(BuildImageArchive(SmallColors(4), members, true, ImplodeLiterals::Binary, 4096));
  struct Case {
    const char* name;
    int member;
  };
  const Case cases[] = {
      {"C:\\KIT\\PART01\\v01001.bmp", 0},
      {"PART01\\V01001.BMP", 0},
      {"v01001.bmp", 0},
      {"/home/kit/PART01\\v01002.BMP", 1},
      {"v00010.Bmp", 2},
      {"\xC0\xC1.bmp", 3},
      {"\xE0\xE1.BMP", -1}, // lower-case Cyrillic is another name
      {"", -1},
      {"PART01\\", -1},
      {"v01003.bmp", -1},
      {"v01001", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(archive.FindMember(c.name), c.member) << c.name;
  // A null name is an ordinary miss, like an empty one.
  EXPECT_EQ(archive.FindMember(static_cast<const char*>(nullptr)), -1);
}

TEST_F(ImgArcTest, IndexOutOfRangeGivesNothingAndLeavesTheSlotEmpty) {
  ImgArc archive = Open(SmallArchive());
  // Valid indices are 0 to 2, so 3 is the first one past the end. Each pass has a fresh slot,
  // because a slot filled earlier would hide the result.
  for (const int member : {-1, 3, 1000}) {
    TPalette slot;
    EXPECT_FALSE(archive.LoadMember(member, slot)) << member;
    EXPECT_FALSE(slot) << member;
  }
  TPalette slot;
  EXPECT_FALSE(archive.LoadMemberByName("nothing.bmp", slot));
  EXPECT_FALSE(slot);
}

TEST_F(ImgArcTest, MissingArchiveIsEmpty) {
  ImgArc archive(dir_.File("absent.img"));
  EXPECT_FALSE(archive.IsOpen());
  EXPECT_EQ(archive.MemberCount(), 0);
  EXPECT_EQ(archive.FindMember("v01001.bmp"), -1);
  TPalette slot;
  EXPECT_FALSE(archive.LoadMember(0, slot));
  EXPECT_FALSE(slot);
}

// The values 200 to 231 lie far above the four indices the pictures use, so any remapping or
// clamping on the way would change them.
TEST_F(ImgArcTest, RawMemberDataIsCopiedUnchanged) {
  auto bytes = SmallArchive(false);
  const std::span<const BYTE> b(bytes);
  // Member 0's pixel data begins 54 bytes after this offset, past the 14-byte file header and the
  // 40-byte info header. The 32 bytes written there are its whole image.
  const DWORD offset = GetU32(b, 16 + 4 * 256);
  // Member data of the raw archive, set to a recognisable run of bytes.
  for (std::size_t i = 0; i < 32; ++i)
    bytes[offset + 54 + i] = BYTE(200 + i);
  ImgArc archive = Open(bytes);
  const auto block = archive.LoadMemberBlock(0);
  ASSERT_TRUE(block);
  for (std::size_t i = 0; i < 32; ++i)
    EXPECT_EQ(block->pixels[i], BYTE(200 + i));
}

// Damage to one field of a small valid archive.
struct TMutation {
  const char* what;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*apply)(std::vector<BYTE>&);
  bool opens;     // the archive still opens with its members
  bool member0OK; // member 0 still decodes
};

// Overwrites four bytes in place and never grows the vector, so offset + 4 must not exceed its
// size.
void PutAt(std::vector<BYTE>& bytes, std::size_t offset, DWORD value) {
  std::vector<BYTE> v;
  PutU32(v, value);
  std::copy(v.begin(), v.end(), bytes.begin() + std::ptrdiff_t(offset));
}

// Equals 1040: a 16-byte header, then 256 colours of four bytes. The entry of member i is at
// IndexAt + 8 * i.
constexpr std::size_t IndexAt = 16 + 4 * 256;

// Follows the index entry as it stands now, so it must be called before a mutation overwrites that
// entry.
DWORD Member0(const std::vector<BYTE>& bytes) { return GetU32(bytes, IndexAt); }

// Damage to the header, tables or name offset keeps the archive shut, while damage to one index
// entry or member header spoils that member alone. Member0 + 14 leads to the info header, with
// width at +4, height at +8 and image size at +20. The true image size is 32, so 31 is one byte
// short for the stream; 6 * 4 * 4 + 1 = 97 is one more than four bytes for each pixel. A stored
// size of 54 + 3 leaves three bytes of stream, but an oversized one is tolerated.
const TMutation Mutations[] = {
    {"truncated to 10 bytes", [](auto& b) { b.resize(10); }, false, false},
    {"truncated inside the colour table", [](auto& b) { b.resize(500); }, false, false},
    {"truncated inside the index", [](auto& b) { b.resize(IndexAt + 12); }, false, false},
    {"truncated before the name table", [](auto& b) { b.resize(b.size() - 10); }, false, false},
    {"member count 0xFFFFFFFF", [](auto& b) { PutAt(b, 8, 0xFFFFFFFF); }, false, false},
    {"member count 5042", [](auto& b) { PutAt(b, 8, 5042); }, false, false},
    {"member count larger than the index", [](auto& b) { PutAt(b, 8, 400); }, false, false},
    {"palette bits 9", [](auto& b) { b[12] = 9; }, false, false},
    {"palette bits 255", [](auto& b) { b[12] = 255; }, false, false},
    {"name table past the end", [](auto& b) { PutAt(b, b.size() - 4, DWORD(b.size())); }, false, false},
    {"name table offset 0xFFFFFFFF", [](auto& b) { PutAt(b, b.size() - 4, 0xFFFFFFFF); }, false, false},
    {"member offset past the end", [](auto& b) { PutAt(b, IndexAt, DWORD(b.size())); }, true, false},
    {"member offset 0xFFFFFFF0", [](auto& b) { PutAt(b, IndexAt, 0xFFFFFFF0); }, true, false},
    {"stored size below 54", [](auto& b) { PutAt(b, IndexAt + 4, 53); }, true, false},
    {"stored size 0xFFFFFFFF", [](auto& b) { PutAt(b, IndexAt + 4, 0xFFFFFFFF); }, true, true},
    {"image size 0", [](auto& b) { PutAt(b, Member0(b) + 14 + 20, 0); }, true, false},
    {"image size 1 GB", [](auto& b) { PutAt(b, Member0(b) + 14 + 20, 1u << 30); }, true, false},
    {"image size beyond 32-bit rows", [](auto& b) { PutAt(b, Member0(b) + 14 + 20, 6 * 4 * 4 + 1); }, true, false},
    {"stream writes more than the image size", [](auto& b) { PutAt(b, Member0(b) + 14 + 20, 31); }, true, false},
    {"stream cut short", [](auto& b) { PutAt(b, IndexAt + 4, 54 + 3); }, true, false},
    {"stream garbage", [](auto& b) { std::fill_n(b.begin() + Member0(b) + 54, 4, 0xAB); }, true, false},
    {"width 0", [](auto& b) { PutAt(b, Member0(b) + 14 + 4, 0); }, true, false},
    {"height -4 (top-down)", [](auto& b) { PutAt(b, Member0(b) + 14 + 8, DWORD(-4)); }, true, true},
};

TEST_F(ImgArcTest, DamagedArchivesFailCleanly) {
  for (const TMutation& m : Mutations) {
    // Built anew for each row, so damage never adds up.
    auto bytes = SmallArchive();
    m.apply(bytes);
    ImgArc archive = Open(bytes);
    EXPECT_EQ(archive.IsOpen(), m.opens) << m.what;
    EXPECT_EQ(archive.MemberCount(), m.opens ? 3 : 0) << m.what;
    TPalette slot;
    EXPECT_EQ(bool(archive.LoadMember(0, slot)), m.member0OK) << m.what;
    // An index in range fills the slot even when the member then fails.
    EXPECT_EQ(bool(slot), m.opens) << m.what;
    // The other members are not disturbed by damage to the first.
    if (m.opens) {
      // Asks for the block alone, which needs no palette slot.
      EXPECT_TRUE(archive.LoadMemberBlock(1)) << m.what;
    }
  }
}

TEST_F(ImgArcTest, RawDataLongerThanTheImageIsRefused) {
  auto bytes = SmallArchive(false);
  // The header now claims 16 bytes while 32 are stored. Raw data is refused on such a mismatch,
  // not cut to fit.
  PutAt(bytes, Member0(bytes) + 14 + 20, 16);
  ImgArc archive = Open(bytes);
  EXPECT_FALSE(archive.LoadMemberBlock(0));
}

// Each refusal is an empty vector. The members are rebuilt between the cases so that only one
// defect is present at a time.
TEST(ArchiveWriter, RefusesWhatTheFormatCannotHold) {
  auto members = SmallMembers();
  // Fifteen characters do not fit the 13-byte name field.
  members[1].name = "TOOLONGNAME.BMP";
  EXPECT_TRUE(BuildImageArchive(SmallColors(4), members, true, ImplodeLiterals::Binary, 4096).empty());
  members = SmallMembers();
  // Leaves 23 pixels for a 6 by 4 picture that needs 24.
  members[0].image.pixels.pop_back();
  EXPECT_TRUE(BuildImageArchive(SmallColors(4), members, true, ImplodeLiterals::Binary, 4096).empty());
  // The reader refuses this same count in the mutation table, so both sides keep one limit.
  members = std::vector<TArchiveMember>(5042, SmallMembers()[0]);
  EXPECT_TRUE(BuildImageArchive(SmallColors(4), members, false, ImplodeLiterals::Binary, 4096).empty());
}

} // namespace
