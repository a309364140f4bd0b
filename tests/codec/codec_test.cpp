// @file The implode codec: the format's fixed facts, round trips and malformed streams.
#include "corpus.h"
#include "images/implode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>

// Checks Explode and Implode against streams spelled out by hand and against each other.
// StreamBuilder writes single bits from the code tables kept here, so a mistake shared by the
// encoder and decoder can still show. Decode runs Explode into a buffer of a chosen size and
// returns the result with the bytes written. The first tests feed built streams to Explode,
// DamagedStream cuts and confines a real stream, and the last ones check the choices Implode makes
// and its round trips. PrintTo gives failure messages result names, indexed by the enum's values.
void PrintTo(ExplodeResult result, std::ostream* os) {
  static constexpr const char* Names[] = {"Ok", "BadHeader", "BadStream", "InputEnded", "OutputFull"};
  *os << Names[static_cast<int>(result)];
}

namespace {

// Writes a stream bit by bit: codes as the strings of the format description (first character first),
// fixed-width fields least significant bit first.
class StreamBuilder {
public:
  // The two header bytes are whole, and used_ starts at 8, so the first code bit opens a third
  // byte.
  StreamBuilder(std::uint8_t mode, std::uint8_t dictionaryBits) : bytes_{mode, dictionaryBits} {}

  StreamBuilder& Code(std::string_view bits) {
    for (const char c : bits)
      Bit(c == '1');
    return *this;
  }
  // Field(6, 3) writes 0, 1, 1. A count of 0 writes nothing, which suits length codes without
  // extra bits.
  StreamBuilder& Field(unsigned value, unsigned count) {
    for (unsigned i = 0; i < count; ++i)
      Bit((value >> i) & 1);
    return *this;
  }
  // The flag 0 and the plain byte, nine bits in all. This form belongs to mode 0; in mode 1 the
  // tests write the byte's fixed code after the flag instead.
  StreamBuilder& Literal(std::uint8_t byte) { return Code("0").Field(byte, 8); }
  // Defined below the code tables, which it needs.
  StreamBuilder& Copy(unsigned length, unsigned distance);
  // The end is coded as a length: the last row's base 264 plus 255 in its extra bits is 519. The
  // longest real copy is therefore 518 bytes, and no distance follows here.
  StreamBuilder& End() { return Code("1").Code("0000000").Field(0xFF, 8); }
  // Returns a copy, so a builder can be read and then extended. Unused high bits of the last byte
  // are 0.
  std::vector<std::uint8_t> Bytes() const { return bytes_; }

private:
  // Fills a byte from its lowest bit up: the bits 0, 1, 0, 0, 0, 0, 0, 1 give 0x82.
  void Bit(bool bit) {
    if (used_ == 8) {
      bytes_.push_back(0);
      used_ = 0;
    }
    if (bit) bytes_.back() = std::uint8_t(bytes_.back() | 1u << used_);
    ++used_;
  }

  std::vector<std::uint8_t> bytes_;
  // Bits taken in the last byte; 8 means it is full and the next bit needs a new one.
  unsigned used_ = 8;
};

// A length is the base plus the value of the extra bits that follow the code.
struct LengthCodeRow {
  unsigned base;
  unsigned extraBits;
  std::string_view code;
};

// The ranges adjoin without gaps: base 12 with two extra bits covers 12 to 15, and the next row
// starts at 16. Copy searches this table by base, so the rows must stay in rising order.
constexpr std::array<LengthCodeRow, 16> LengthCodes = {{{2, 0, "101"},
                                                        {3, 0, "11"},
                                                        {4, 0, "100"},
                                                        {5, 0, "011"},
                                                        {6, 0, "0101"},
                                                        {7, 0, "0100"},
                                                        {8, 0, "0011"},
                                                        {9, 0, "00101"},
                                                        {10, 1, "00100"},
                                                        {12, 2, "00011"},
                                                        {16, 3, "00010"},
                                                        {24, 4, "000011"},
                                                        {40, 5, "000010"},
                                                        {72, 6, "000001"},
                                                        {136, 7, "0000001"},
                                                        {264, 8, "0000000"}}};

// The distance code of a symbol: each group starts at the given code, and each next code in a group is
// the previous one, read as a binary number, minus 1.
std::string DistanceCodeOf(unsigned symbol) {
  struct Group {
    unsigned first;
    std::string_view code;
  };
  // Listed from the highest start down, so the first group whose start is not above the symbol is
  // the right one. The group at 0 takes what is left.
  static constexpr Group Groups[] = {{48, "00001111"}, {22, "0100001"}, {7, "011111"},
                                     {3, "10011"},     {1, "1011"},     {0, "11"}};
  for (const Group& g : Groups) {
    if (symbol < g.first) continue;
    // Symbol 5 lies in the group from 3: 10011 is 19, minus 2 is 17, so the code is 10001. Symbols
    // run to 63, where the last group reaches 00000000; a larger one would wrap below zero.
    const unsigned value = unsigned(std::stoul(std::string(g.code), nullptr, 2)) - (symbol - g.first);
    // The width of the group is kept, since leading zeros are part of the code: symbol 50 is
    // 00001101.
    std::string code(g.code.size(), '0');
    for (std::size_t i = 0; i < code.size(); ++i)
      if ((value >> (code.size() - 1 - i)) & 1) code[i] = '1';
    return code;
  }
  return {};
}

StreamBuilder& StreamBuilder::Copy(unsigned length, unsigned distance) {
  // Finds the last row whose base is not above the length. For 71 that is the row of 40, with 31
  // in the extra bits. A length below 2 has no row and must not be passed.
  const auto row = std::prev(std::upper_bound(LengthCodes.begin(), LengthCodes.end(), length,
                                              [](unsigned l, const LengthCodeRow& r) { return l < r.base; }));
  // A two-byte copy has two low distance bits whatever the dictionary, which limits it to 64 * 4 =
  // 256 bytes back. Longer copies use the count in the header's second byte.
  const unsigned lowBits = length == 2 ? 2 : bytes_[1];
  Code("1").Code(row->code).Field(length - row->base, row->extraBits);
  // The distance is stored less 1. With six low bits, 100 becomes 99: symbol 1 and low bits 35.
  return Code(DistanceCodeOf((distance - 1) >> lowBits)).Field((distance - 1) & ((1u << lowBits) - 1), lowBits);
}

struct Decoded {
  ExplodeResult result;
  std::vector<std::uint8_t> bytes;
};

// The capacity is the exact room Explode gets, so a test can place the end of the output where it
// wants it. Bytes written before a failure are kept in the result.
Decoded Decode(std::span<const std::uint8_t> stream, std::size_t capacity) {
  std::vector<std::uint8_t> out(capacity);
  std::size_t written = 0;
  const ExplodeResult result = Explode(stream, out, written);
  EXPECT_LE(written, capacity);
  out.resize(written);
  return {result, out};
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Explode, DecodesTheKnownExample) {
  // Mode 0 with four low distance bits. After the literals 'A' and 'I' comes length code 00100
  // with extra bit 1, which is 11, then distance symbol 0 with low bits 1, which is 2 bytes back.
  // The 2 + 11 bytes are the 13 expected, and the end code follows.
  const std::vector<std::uint8_t> stream = {0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f};
  const Decoded d = Decode(stream, 100);
  EXPECT_EQ(d.result, ExplodeResult::Ok);
  EXPECT_EQ(d.bytes, Bytes("AIAIAIAIAIAIA"));
}

struct LiteralCheck {
  std::uint8_t byte;
  std::string_view code;
};
// The codes run from 4 to 13 bits, so a decoder that looks up a fixed number of bits is tried on
// both sides.
constexpr LiteralCheck LiteralChecks[] = {
    {' ', "1111"}, {'e', "11011"}, {0x00, "00001001001"}, {0xFF, "0000000000000"}};

TEST(Explode, AsciiLiteralsUseTheFixedCodes) {
  for (const LiteralCheck& c : LiteralChecks) {
    const auto stream = StreamBuilder(1, 6).Code("0").Code(c.code).End().Bytes();
    const Decoded d = Decode(stream, 4);
    EXPECT_EQ(d.result, ExplodeResult::Ok) << int(c.byte);
    EXPECT_EQ(d.bytes, std::vector<std::uint8_t>{c.byte}) << int(c.byte);
  }
}

TEST(Implode, WritesTheFixedAsciiCodes) {
  for (const LiteralCheck& c : LiteralChecks) {
    const std::vector<std::uint8_t> data = {c.byte};
    // Also fixes the default dictionary: called without a size, Implode must write 6 in the
    // header.
    EXPECT_EQ(Implode(data, ImplodeLiterals::Ascii), StreamBuilder(1, 6).Code("0").Code(c.code).End().Bytes())
        << int(c.byte);
  }
}

TEST(Explode, LengthCodesGiveTheirLengths) {
  for (const LengthCodeRow& row : LengthCodes) {
    // The smallest and the largest length of the row; without extra bits both are the base itself.
    for (const unsigned extra : {0u, (1u << row.extraBits) - 1}) {
      const unsigned length = row.base + extra;
      StreamBuilder builder(0, 6);
      builder.Literal('A').Code("1").Code(row.code).Field(extra, row.extraBits);
      // The last row with all its extra bits set is the end code, so the stream stops here and
      // only the literal comes out.
      if (length == 519) {
        EXPECT_EQ(Decode(builder.Bytes(), 1000).bytes, Bytes("A")) << "the end code";
        continue;
      }
      // Distance 1 repeats the one literal, so the output is 'A' throughout and its size alone
      // shows the length decoded.
      builder.Code(DistanceCodeOf(0)).Field(0, length == 2 ? 2 : 6).End();
      const Decoded d = Decode(builder.Bytes(), 1000);
      EXPECT_EQ(d.result, ExplodeResult::Ok) << length;
      EXPECT_EQ(d.bytes, std::vector<std::uint8_t>(1 + length, 'A')) << length;
    }
  }
}

TEST(Explode, DistanceCodesGiveTheirDistances) {
  for (const unsigned dictionaryBits : {4u, 5u, 6u}) {
    // As many bytes as the dictionary holds, so that even the farthest distance has a source.
    const std::vector<std::uint8_t> history = MakeNoise(64u << dictionaryBits, dictionaryBits);
    for (unsigned symbol = 0; symbol < 64; ++symbol) {
      for (const unsigned length : {2u, 3u}) {
        const unsigned lowBits = length == 2 ? 2 : dictionaryBits;
        for (const unsigned low : {0u, (1u << lowBits) - 1}) {
          StreamBuilder builder(0, std::uint8_t(dictionaryBits));
          for (const std::uint8_t b : history)
            builder.Literal(b);
          // Rows 0 and 1 are the lengths 2 and 3, hence the index length - 2.
          builder.Code("1").Code(LengthCodes[length - 2].code).Code(DistanceCodeOf(symbol)).Field(low, lowBits).End();
          // With four low bits, symbol 63 and low 15, this is 1008 + 15 + 1 = 1024, the whole
          // dictionary.
          const std::size_t distance = (std::size_t(symbol) << lowBits) + low + 1;
          std::vector<std::uint8_t> expected = history;
          // The vector grows while it is read, so a distance shorter than the length repeats new
          // bytes, as the decoder must.
          for (unsigned i = 0; i < length; ++i)
            expected.push_back(expected[expected.size() - distance]);
          // The output has no byte to spare: the end code must still be read and give Ok once the
          // buffer is full.
          const Decoded d = Decode(builder.Bytes(), expected.size());
          ASSERT_EQ(d.result, ExplodeResult::Ok) << "k " << int(dictionaryBits) << " symbol " << symbol;
          ASSERT_EQ(d.bytes, expected) << "k " << int(dictionaryBits) << " symbol " << symbol;
        }
      }
    }
  }
}

TEST(Explode, OverlappingCopiesRepeatTheirPeriod) {
  for (unsigned period = 1; period <= 20; ++period) {
    StreamBuilder builder(0, 6);
    std::vector<std::uint8_t> expected;
    for (unsigned i = 0; i < period; ++i) {
      builder.Literal(std::uint8_t('a' + i));
      expected.push_back(std::uint8_t('a' + i));
    }
    // length 40 + 31 = 71 from `period` bytes back
    builder.Code("1").Code("000010").Field(31, 5).Code(DistanceCodeOf(0)).Field(period - 1, 6).End();
    for (unsigned i = 0; i < 71; ++i)
      expected.push_back(expected[expected.size() - period]);
    const Decoded d = Decode(builder.Bytes(), 200);
    EXPECT_EQ(d.result, ExplodeResult::Ok) << period;
    EXPECT_EQ(d.bytes, expected) << period;
  }
}

// Far from the ends of input and output the decoder takes runs of literals and copies without checks:
// every run of up to 13 literals, and copies of many lengths from every distance up to 40, each checked
// against copying one byte at a time. ASCII literals are the codes above, the shortest and the longest.
TEST(Explode, LiteralRunsAndCopiesFarFromTheEnds) {
  const std::vector<std::uint8_t> noise = MakeNoise(4096, 5);
  for (const std::uint8_t mode : {std::uint8_t(0), std::uint8_t(1)}) {
    StreamBuilder builder(mode, 6);
    std::vector<std::uint8_t> expected;
    std::size_t next = 0;
    // The position in the noise carries on from call to call, so successive runs take different
    // bytes. In mode 1 a noise byte only picks one of the checked literals, as their codes are the
    // ones known here.
    const auto literals = [&](unsigned count) {
      for (unsigned i = 0; i < count; ++i, ++next) {
        const std::uint8_t random = noise[next % noise.size()];
        if (mode == 0) {
          builder.Literal(random);
          expected.push_back(random);
        } else {
          const LiteralCheck& c = LiteralChecks[random % std::size(LiteralChecks)];
          builder.Code("0").Code(c.code);
          expected.push_back(c.byte);
        }
      }
    };
    // Gives the farthest distance, 40, a source before the first copy.
    literals(40);
    for (unsigned distance = 1; distance <= 40; ++distance) {
      for (const unsigned length :
           {2u, 3u, 7u, 8u, 9u, 15u, 16u, 17u, 24u, 31u, 32u, 33u, 40u, 47u, 48u, 49u, 100u, 518u}) {
        if (length == 2 && distance > 256) continue;
        // Runs of 0 to 13 literals, mixed over the distances and lengths: distance 1 with length 2
        // gets 3.
        literals((distance + length) % 14);
        builder.Copy(length, distance);
        for (unsigned i = 0; i < length; ++i)
          expected.push_back(expected[expected.size() - distance]);
      }
    }
    builder.End();
    // The spare 4096 bytes keep the end of the output far away even from the last copies.
    const Decoded d = Decode(builder.Bytes(), expected.size() + 4096);
    EXPECT_EQ(d.result, ExplodeResult::Ok) << int(mode);
    EXPECT_EQ(d.bytes, expected) << int(mode);
  }
}

TEST(Explode, RejectsBadHeaders) {
  struct Case {
    std::vector<std::uint8_t> stream;
    ExplodeResult result;
  };
  // Each header byte is judged as soon as it is there: a lone 0xFF is a bad mode, a lone 0 is
  // merely too short. The header 1, 6 is valid but has no codes after it.
  const Case cases[] = {
      {{}, ExplodeResult::InputEnded},
      {{0}, ExplodeResult::InputEnded},
      {{1, 6}, ExplodeResult::InputEnded},
      {{2, 6, 0xFF}, ExplodeResult::BadHeader},
      {{0xFF}, ExplodeResult::BadHeader},
      {{0, 3, 0xFF, 0xFF}, ExplodeResult::BadHeader},
      {{0, 7, 0xFF, 0xFF}, ExplodeResult::BadHeader},
      {{1, 0, 0xFF, 0xFF}, ExplodeResult::BadHeader},
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, 4> out{};
    // Starts at 99 to prove that Explode sets the count to 0 itself when it fails this early.
    std::size_t written = 99;
    EXPECT_EQ(Explode(c.stream, out, written), c.result) << testing::PrintToString(c.stream);
    EXPECT_EQ(written, 0u);
  }
}

TEST(Explode, CopyBeforeTheStartIsBadStream) {
  struct Case {
    unsigned literals;
    unsigned distance;
    ExplodeResult result;
  };
  // The pair 5, 6 reaches one byte before the start of the output, and 5, 5 is the farthest
  // distance allowed there.
  for (const Case c : {Case{0, 1, ExplodeResult::BadStream}, Case{1, 2, ExplodeResult::BadStream},
                       Case{5, 6, ExplodeResult::BadStream}, Case{5, 5, ExplodeResult::Ok}}) {
    StreamBuilder builder(0, 6);
    for (unsigned i = 0; i < c.literals; ++i)
      builder.Literal('x');
    // The two codes "11" differ in meaning: the first is length 3, the second, from
    // DistanceCodeOf, is distance symbol 0.
    builder.Code("1").Code("11").Code(DistanceCodeOf(0)).Field(c.distance - 1, 6).End();
    const Decoded d = Decode(builder.Bytes(), 100);
    EXPECT_EQ(d.result, c.result) << c.literals << " " << c.distance;
    // A refused copy writes nothing, while the literals before it stay.
    EXPECT_EQ(d.bytes.size(), c.literals + (c.result == ExplodeResult::Ok ? 3u : 0u));
  }
}

TEST(Explode, CopiesReachTheWholeDictionary) {
  for (const unsigned dictionaryBits : {4u, 5u, 6u}) {
    const std::size_t dictionary = 64u << dictionaryBits;
    const std::vector<std::uint8_t> history = MakeNoise(dictionary, 11);
    StreamBuilder builder(0, std::uint8_t(dictionaryBits));
    for (const std::uint8_t b : history)
      builder.Literal(b);
    // The highest symbol with all low bits set is a distance of exactly one dictionary, so the
    // three bytes copied are the first three of the history.
    builder.Code("1").Code("11").Code(DistanceCodeOf(63)).Field((1u << dictionaryBits) - 1, dictionaryBits).End();
    const Decoded d = Decode(builder.Bytes(), dictionary + 3);
    EXPECT_EQ(d.result, ExplodeResult::Ok);
    ASSERT_EQ(d.bytes.size(), dictionary + 3);
    EXPECT_TRUE(std::equal(history.begin(), history.begin() + 3, d.bytes.end() - 3));
  }
}

TEST(Explode, IgnoresWhatFollowsTheEndCode) {
  auto stream = StreamBuilder(0, 4).Literal('q').End().Bytes();
  // Extra bytes are no error: the result stays Ok and none of them reaches the output.
  stream.insert(stream.end(), {0xDE, 0xAD, 0xBE, 0xEF});
  EXPECT_EQ(Decode(stream, 10).bytes, Bytes("q"));
  EXPECT_EQ(Decode(stream, 10).result, ExplodeResult::Ok);
}

// A drawing and its stream, in both literal modes: these tests cut and squeeze a real stream.
class DamagedStream : public testing::TestWithParam<ImplodeLiterals> {
protected:
  // Must be declared before stream, whose initialiser reads it; members are initialised in the
  // order of declaration.
  std::vector<std::uint8_t> data = MakeDrawing(60, 80, 21);
  std::vector<std::uint8_t> stream = Implode(data, GetParam());
};

TEST_P(DamagedStream, EveryCutStreamEndsWithInputEnded) {
  // Runs from the empty stream to one that lacks just its last byte, so a cut within the header or
  // the end code counts too.
  for (std::size_t cut = 0; cut < stream.size(); ++cut) {
    const Decoded d = Decode(std::span(stream).first(cut), data.size());
    ASSERT_EQ(d.result, ExplodeResult::InputEnded) << cut;
    // What came out before the cut must be a true beginning of the drawing. The capacity keeps it
    // no longer than data, as this comparison needs.
    ASSERT_TRUE(std::equal(d.bytes.begin(), d.bytes.end(), data.begin())) << cut;
  }
}

TEST_P(DamagedStream, TooSmallOutputIsFilledAndReportedFull) {
  constexpr std::uint8_t Guard = 0xA5;
  // Tries each size below 600, then steps by 97 to keep the test short.
  for (std::size_t capacity = 0; capacity < data.size(); capacity += capacity < 600 ? 1 : 97) {
    std::vector<std::uint8_t> buffer(capacity + 16, Guard);
    std::size_t written = 0;
    ASSERT_EQ(Explode(stream, std::span(buffer).first(capacity), written), ExplodeResult::OutputFull) << capacity;
    // The buffer is filled to its last byte, so a copy that does not fit is written as far as it
    // goes.
    ASSERT_EQ(written, capacity);
    ASSERT_TRUE(std::equal(buffer.begin(), buffer.begin() + long(capacity), data.begin())) << capacity;
    // The 16 guard bytes behind the span show any write past the capacity.
    ASSERT_TRUE(std::all_of(buffer.begin() + long(capacity), buffer.end(), [](std::uint8_t b) { return b == Guard; }));
  }
}

TEST_P(DamagedStream, LeavesTheRestOfTheOutputAsItWas) {
  // One finished and one broken-off stream. In both, bytes from written onward must be untouched
  // although the buffer has room, which forbids a fast copy that leaves surplus bytes behind.
  for (const std::size_t cut : {stream.size(), stream.size() / 2}) {
    std::vector<std::uint8_t> buffer(data.size() + 64, 0x5A);
    std::size_t written = 0;
    Explode(std::span(stream).first(cut), buffer, written);
    EXPECT_TRUE(std::all_of(buffer.begin() + long(written), buffer.end(), [](std::uint8_t b) { return b == 0x5A; }));
  }
}

INSTANTIATE_TEST_SUITE_P(BothModes, DamagedStream, testing::Values(ImplodeLiterals::Binary, ImplodeLiterals::Ascii));

TEST(Implode, WritesTheHeader) {
  const std::vector<std::uint8_t> data = Bytes("header");
  struct Case {
    ImplodeLiterals literals;
    unsigned dictionary;
    std::uint8_t mode;
    std::uint8_t bits;
  };
  // The header holds 4, 5 or 6 for 1024, 2048 or 4096 bytes. Other sizes are brought to one of
  // these: 3000 gives 2048, 100 gives 1024 and 100000 gives 4096.
  for (const Case c : {Case{ImplodeLiterals::Binary, 1024, 0, 4}, Case{ImplodeLiterals::Binary, 2048, 0, 5},
                       Case{ImplodeLiterals::Ascii, 4096, 1, 6}, Case{ImplodeLiterals::Ascii, 1024, 1, 4},
                       Case{ImplodeLiterals::Binary, 3000, 0, 5}, Case{ImplodeLiterals::Binary, 100, 0, 4},
                       Case{ImplodeLiterals::Binary, 100000, 0, 6}}) {
    const auto stream = Implode(data, c.literals, c.dictionary);
    ASSERT_GE(stream.size(), 2u);
    EXPECT_EQ(stream[0], c.mode);
    EXPECT_EQ(stream[1], c.bits);
  }
}

TEST(Implode, CodesRepeatedBytesAsCopies) {
  // After the literal, 999 bytes remain, more than the 518 of one copy. The literal takes 9 bits,
  // the copies 24 each and the end code 16; these 73 bits fill ten bytes, and the header adds two.
  const std::vector<std::uint8_t> white(1000, 0xFF);
  // the header, one literal, two copies and the end code: 73 bits
  EXPECT_EQ(Implode(white, ImplodeLiterals::Binary).size(), 12u);
}

// A short copy is put off by a literal when the next position starts a copy that costs fewer bits a byte.
// Before the last bytes, every two bytes are new, so all are literals; "x y z" occurred 306 bytes back
// and "y z s..." just before.
TEST(Implode, PutsAShortCopyOffForALongerOneThatCostsLess) {
  struct Case {
    unsigned tail; // bytes s after "y z"
    bool literalFirst;
  };
  for (const Case c : {Case{20, true}, Case{1, false}}) {
    std::vector<std::uint8_t> data = {200, 201, 202};
    for (unsigned i = 0; i < 200; ++i)
      data.push_back(std::uint8_t(i));
    for (unsigned i = 0; i < 100; ++i)
      data.push_back(std::uint8_t(i % 50 * 2 + i / 50));
    // The pair 201, 202 also stands at the start, but 302 bytes back, beyond the 256 a two-byte
    // copy can reach.
    std::vector<std::uint8_t> yzs = {201, 202};
    for (unsigned i = 0; i < c.tail; ++i)
      yzs.push_back(std::uint8_t(210 + i));
    data.insert(data.end(), yzs.begin(), yzs.end());
    const std::size_t literals = data.size();
    data.push_back(200);
    data.insert(data.end(), yzs.begin(), yzs.end());

    StreamBuilder expected(0, 6);
    for (std::size_t i = 0; i < literals; ++i)
      expected.Literal(data[i]);
    if (c.literalFirst) {
      // With a tail of 20, the bytes after 200 are 22 long and were written just before, 23 back,
      // so one literal buys a far longer copy.
      expected.Literal(200).Copy(2 + c.tail, 3 + c.tail);
    } else {
      // The three bytes 200, 201, 202 start at index 0, so their distance equals the number of
      // bytes before this point. With a tail of 1 they are copied at once and the last byte is a
      // literal.
      expected.Copy(3, unsigned(literals));
      for (unsigned i = 0; i < c.tail; ++i)
        expected.Literal(std::uint8_t(210 + i));
    }
    EXPECT_EQ(Implode(data, ImplodeLiterals::Binary), expected.End().Bytes()) << c.tail;
  }
}

// The farthest copy the format allows, from exactly one dictionary back, reached through the chains past
// a nearer, shorter copy of its first bytes: the three-byte chains, and the run-end chains when the bytes
// start with a run. It costs a few bytes on top of the history's own stream, where 300 literals would
// cost over 300.
TEST(Implode, FindsCopiesFromExactlyOneDictionaryBack) {
  constexpr std::size_t Nearer = 100;
  for (const unsigned dictionary : {1024u, 2048u, 4096u}) {
    for (const std::size_t run : {std::size_t(0), std::size_t(20)}) {
      std::vector<std::uint8_t> history = MakeNoise(dictionary, 5);
      std::fill_n(history.begin(), run, std::uint8_t(7));
      // Puts a second copy of the first bytes at 100, closer to the end, where a search from the
      // newest match meets it first.
      std::copy_n(history.begin(), run + 3, history.begin() + Nearer);
      // Changes the byte after it, so the nearer match ends at 3 or 23 bytes while the one a full
      // dictionary back runs for 300.
      history[Nearer + run + 3] = std::uint8_t(history[run + 3] ^ 1);
      std::vector<std::uint8_t> data = history;
      data.insert(data.end(), history.begin(), history.begin() + 300);
      for (const ImplodeLiterals literals : {ImplodeLiterals::Binary, ImplodeLiterals::Ascii}) {
        const auto stream = Implode(data, literals, dictionary);
        // One copy of 300 bytes takes at most 30 bits, so five bytes leave little room for a worse
        // choice.
        EXPECT_LE(stream.size(), Implode(history, literals, dictionary).size() + 5) << dictionary << " " << run;
        const Decoded d = Decode(stream, data.size());
        EXPECT_EQ(d.result, ExplodeResult::Ok);
        EXPECT_EQ(d.bytes, data);
      }
    }
  }
}

class RoundTrip : public testing::TestWithParam<std::tuple<ImplodeLiterals, unsigned>> {};

TEST_P(RoundTrip, DecodesToTheSameBytes) {
  const auto [literals, dictionary] = GetParam();
  for (const CorpusEntry& entry : MakeCorpus()) {
    const auto stream = Implode(entry.data, literals, dictionary);
    // The capacity is the exact size of the entry, so surplus output would show as OutputFull.
    const Decoded d = Decode(stream, entry.data.size());
    EXPECT_EQ(d.result, ExplodeResult::Ok) << entry.name;
    EXPECT_EQ(d.bytes, entry.data) << entry.name;
  }
}

// Two literal modes by three dictionary sizes give six runs over the whole corpus.
INSTANTIATE_TEST_SUITE_P(AllModes, RoundTrip,
                         testing::Combine(testing::Values(ImplodeLiterals::Binary, ImplodeLiterals::Ascii),
                                          testing::Values(1024u, 2048u, 4096u)));

} // namespace
