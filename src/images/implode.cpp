// @file The implode stream codec: a table-driven decoder and a hash-chain encoder.
#include "images/implode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr unsigned LiteralModeBinary = 0;
constexpr unsigned LiteralModeAscii = 1;
constexpr unsigned MinDictionaryBits = 4;
constexpr unsigned MaxDictionaryBits = 6;
constexpr unsigned EndLength = 519;
constexpr unsigned MaxMatchLength = 518;
// A length-2 copy has only two low distance bits, so it reaches at most 64 << 2 bytes back.
constexpr unsigned MaxPairDistance = 256;

// ---- The three code tables ------------------------------------------------------------------------

constexpr std::array<std::uint8_t, 16> LengthCodeLengths = {3, 2, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7};
constexpr std::array<std::uint16_t, 16> LengthBase = {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
constexpr std::array<std::uint8_t, 16> LengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};

constexpr std::array<std::uint8_t, 64> DistanceCodeLengths = {
    2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};

constexpr std::array<std::uint8_t, 256> LiteralCodeLengths = {
    11, 12, 12, 12, 12, 12, 12, 12, 12, 8,  7,  12, 12, 7,  12, 12, // 0x00
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 12, 12, 12, 12, 12, // 0x10
    4,  10, 8,  12, 10, 12, 10, 8,  7,  7,  8,  9,  7,  6,  7,  8,  // 0x20
    7,  6,  7,  7,  7,  7,  8,  7,  7,  8,  8,  12, 11, 7,  9,  11, // 0x30
    12, 6,  7,  6,  6,  5,  7,  8,  8,  6,  11, 9,  6,  7,  6,  6,  // 0x40
    7,  11, 6,  6,  6,  7,  9,  8,  9,  9,  11, 8,  11, 9,  12, 8,  // 0x50
    12, 5,  6,  6,  6,  5,  6,  6,  6,  5,  11, 7,  5,  6,  5,  5,  // 0x60
    6,  10, 5,  5,  5,  5,  8,  7,  8,  8,  10, 11, 11, 12, 12, 12, // 0x70
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, // 0x80
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, // 0x90
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, // 0xA0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, // 0xB0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, // 0xC0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, // 0xD0
    13, 12, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13, 13, 13, 12, 13, // 0xE0
    13, 13, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, // 0xF0
};

constexpr unsigned MaxCodeLength = 13;

// True when the code lengths fill the code space exactly, so every bit pattern decodes.
template <std::size_t N> constexpr bool IsCompleteCode(const std::array<std::uint8_t, N>& lengths) {
  std::uint32_t space = 0;
  for (const std::uint8_t length : lengths)
    space += 1u << (MaxCodeLength - length);
  return space == 1u << MaxCodeLength;
}
static_assert(IsCompleteCode(LengthCodeLengths));
static_assert(IsCompleteCode(DistanceCodeLengths));
static_assert(IsCompleteCode(LiteralCodeLengths));

// Each symbol's code as it lies in the bit stream: the first bit of the code in bit 0.
template <std::size_t N> struct StreamCode {
  std::array<std::uint16_t, N> bits{};
  std::array<std::uint8_t, N> length{};
};

constexpr std::uint16_t ReverseBits(unsigned value, unsigned count) {
  unsigned reversed = 0;
  for (unsigned i = 0; i < count; ++i)
    reversed |= ((value >> i) & 1u) << (count - 1 - i);
  return std::uint16_t(reversed);
}

// Canonical code over (length, symbol) order, every bit inverted, sent most significant bit first.
template <std::size_t N> constexpr StreamCode<N> MakeStreamCode(const std::array<std::uint8_t, N>& lengths) {
  StreamCode<N> code;
  unsigned next = 0;
  for (unsigned length = 1; length <= MaxCodeLength; ++length) {
    next <<= 1;
    for (std::size_t symbol = 0; symbol < N; ++symbol) {
      if (lengths[symbol] != length) continue;
      const unsigned inverted = ~next & ((1u << length) - 1);
      code.bits[symbol] = ReverseBits(inverted, length);
      code.length[symbol] = std::uint8_t(length);
      ++next;
    }
  }
  return code;
}

constexpr auto LengthCode = MakeStreamCode(LengthCodeLengths);
constexpr auto DistanceCode = MakeStreamCode(DistanceCodeLengths);
constexpr auto LiteralCode = MakeStreamCode(LiteralCodeLengths);

// ---- Decoding tables: one lookup of the next 8 stream bits -----------------------------------------

constexpr unsigned PeekBits = 8;
constexpr unsigned PeekSize = 1u << PeekBits;
constexpr unsigned LongPeekBits = MaxCodeLength - PeekBits;

struct LengthEntry {
  std::uint8_t codeBits;
  std::uint8_t extraBits;
  std::uint16_t base;
};

struct SymbolEntry {
  std::uint8_t codeBits; // 0 in the first-level literal table: the code is longer, see `next`
  std::uint8_t symbol;
  std::uint16_t next; // first entry of the second-level table for this 8-bit prefix
};

constexpr std::array<LengthEntry, PeekSize> MakeLengthTable() {
  std::array<LengthEntry, PeekSize> table{};
  for (unsigned symbol = 0; symbol < 16; ++symbol) {
    const unsigned length = LengthCode.length[symbol];
    for (unsigned fill = 0; fill < PeekSize >> length; ++fill)
      table[LengthCode.bits[symbol] | fill << length] = {std::uint8_t(length), LengthExtraBits[symbol],
                                                         LengthBase[symbol]};
  }
  return table;
}

constexpr std::array<SymbolEntry, PeekSize> MakeDistanceTable() {
  std::array<SymbolEntry, PeekSize> table{};
  for (unsigned symbol = 0; symbol < 64; ++symbol) {
    const unsigned length = DistanceCode.length[symbol];
    for (unsigned fill = 0; fill < PeekSize >> length; ++fill)
      table[DistanceCode.bits[symbol] | fill << length] = {std::uint8_t(length), std::uint8_t(symbol), 0};
  }
  return table;
}

// How many 8-bit prefixes begin literal codes longer than 8 bits (each gets a second-level table).
constexpr unsigned CountLongLiteralPrefixes() {
  std::array<bool, PeekSize> seen{};
  unsigned count = 0;
  for (unsigned symbol = 0; symbol < 256; ++symbol) {
    if (LiteralCode.length[symbol] <= PeekBits) continue;
    const unsigned prefix = LiteralCode.bits[symbol] & (PeekSize - 1);
    if (!seen[prefix]) ++count;
    seen[prefix] = true;
  }
  return count;
}

constexpr unsigned LongLiteralEntries = CountLongLiteralPrefixes() << LongPeekBits;

struct LiteralTables {
  std::array<SymbolEntry, PeekSize> first{};
  std::array<SymbolEntry, LongLiteralEntries> second{};
};

constexpr LiteralTables MakeLiteralTables() {
  LiteralTables tables;
  std::array<bool, PeekSize> prefixTaken{};
  unsigned nextFree = 0;
  for (unsigned symbol = 0; symbol < 256; ++symbol) {
    const unsigned length = LiteralCode.length[symbol];
    const unsigned bits = LiteralCode.bits[symbol];
    if (length <= PeekBits) {
      for (unsigned fill = 0; fill < PeekSize >> length; ++fill)
        tables.first[bits | fill << length] = {std::uint8_t(length), std::uint8_t(symbol), 0};
      continue;
    }
    const unsigned prefixBits = bits & (PeekSize - 1);
    SymbolEntry& prefix = tables.first[prefixBits];
    if (!prefixTaken[prefixBits]) {
      prefix.next = std::uint16_t(nextFree);
      prefixTaken[prefixBits] = true;
      nextFree += 1u << LongPeekBits;
    }
    const unsigned suffixLength = length - PeekBits;
    for (unsigned fill = 0; fill < 1u << (LongPeekBits - suffixLength); ++fill)
      tables.second[prefix.next + ((bits >> PeekBits) | fill << suffixLength)] = {std::uint8_t(length),
                                                                                  std::uint8_t(symbol), 0};
  }
  return tables;
}

// Every literal code looked up from the 13 stream bits after its flag at once, for the decoder's fast loop;
// `bits` counts the flag too.
struct LiteralEntry {
  std::uint8_t bits;
  std::uint8_t symbol;
};

constexpr std::array<LiteralEntry, 1u << MaxCodeLength> MakeWholeLiteralTable() {
  std::array<LiteralEntry, 1u << MaxCodeLength> table{};
  for (unsigned symbol = 0; symbol < 256; ++symbol) {
    const unsigned length = LiteralCode.length[symbol];
    for (unsigned fill = 0; fill < 1u << (MaxCodeLength - length); ++fill)
      table[LiteralCode.bits[symbol] | fill << length] = {std::uint8_t(1 + length), std::uint8_t(symbol)};
  }
  return table;
}

constexpr auto LengthTable = MakeLengthTable();
constexpr auto DistanceTable = MakeDistanceTable();
constexpr auto LiteralTable = MakeLiteralTables();
constexpr auto WholeLiteralTable = MakeWholeLiteralTable();

// The entry of the literal whose flag is bit 0 of `first`: the entries being 2 bytes, the 13 bits after
// the flag, with the flag's place cleared, are the entry's byte offset, so they need no shift first.
inline LiteralEntry WholeLiteral(std::uint64_t first) {
  static_assert(sizeof(LiteralEntry) == 2);
  LiteralEntry entry;
  std::memcpy(&entry,
              reinterpret_cast<const std::uint8_t*>(WholeLiteralTable.data()) + (first & ((2u << MaxCodeLength) - 2)),
              sizeof entry);
  return entry;
}

// The decoder's fast loop reads a copy's length from its first 10 bits, the flag in bit 0 (so the bits
// need no shift first): the code and, for lengths below 24, the extra bits too. `bits` counts the flag,
// the code and all extra bits; the longer lengths add the extra bits at `extraShift` under `extraMask` to
// `base`.
constexpr unsigned CopyPeekBits = 10;

struct alignas(8) CopyLengthEntry {
  std::uint16_t base;
  std::uint16_t distances; // where the copy's distance entries start: copies of two bytes have their own
  std::uint8_t bits;
  std::uint8_t extraShift;
  std::uint8_t extraMask;
};

constexpr unsigned PairDistances = 0;
constexpr unsigned LongerDistances = PeekSize;

constexpr std::array<CopyLengthEntry, 1u << CopyPeekBits> MakeCopyLengthTable() {
  std::array<CopyLengthEntry, 1u << CopyPeekBits> table{};
  for (unsigned symbol = 0; symbol < 16; ++symbol) {
    const unsigned length = LengthCode.length[symbol];
    const unsigned extra = LengthExtraBits[symbol];
    const unsigned resolved = 1 + length + extra <= CopyPeekBits ? extra : 0;
    const unsigned distances = LengthBase[symbol] == 2 ? PairDistances : LongerDistances;
    for (unsigned value = 0; value < 1u << resolved; ++value) {
      const unsigned key = 1u | (LengthCode.bits[symbol] | value << length) << 1;
      const unsigned keyBits = 1 + length + resolved;
      for (unsigned fill = 0; fill < 1u << (CopyPeekBits - keyBits); ++fill)
        table[key | fill << keyBits] = {std::uint16_t(LengthBase[symbol] + value), std::uint16_t(distances),
                                        std::uint8_t(1 + length + extra), std::uint8_t(keyBits),
                                        std::uint8_t((1u << (extra - resolved)) - 1)};
    }
  }
  return table;
}

// A distance from the next 8 bits: `base` is (symbol << low bits) + 1, `codeBits` the code's length and
// `bits` the code's and the low bits' together. The first 256 entries are for copies of two bytes (two
// low bits), the others for longer copies (`DictionaryBits` low bits).
struct alignas(8) DistanceEntry {
  std::uint16_t base;
  std::uint16_t lowMask;
  std::uint8_t codeBits;
  std::uint8_t bits;
};

template <unsigned DictionaryBits> constexpr std::array<DistanceEntry, 2 * PeekSize> MakeCopyDistanceTable() {
  std::array<DistanceEntry, 2 * PeekSize> table{};
  for (const unsigned distances : {PairDistances, LongerDistances}) {
    const unsigned lowBits = distances == PairDistances ? 2 : DictionaryBits;
    for (unsigned key = 0; key < PeekSize; ++key) {
      const SymbolEntry symbol = DistanceTable[key];
      table[distances + key] = {std::uint16_t((symbol.symbol << lowBits) + 1), std::uint16_t((1u << lowBits) - 1),
                                symbol.codeBits, std::uint8_t(symbol.codeBits + lowBits)};
    }
  }
  return table;
}

constexpr auto CopyLengthTable = MakeCopyLengthTable();
template <unsigned DictionaryBits> constexpr auto CopyDistanceTable = MakeCopyDistanceTable<DictionaryBits>();

// ---- Decoder --------------------------------------------------------------------------------------

// Only big-endian builds use it.
[[maybe_unused]] std::uint64_t ByteSwap(std::uint64_t v) {
  std::uint64_t r = 0;
  for (int i = 0; i < 8; ++i)
    r = r << 8 | ((v >> (8 * i)) & 0xFF);
  return r;
}

// Bits of the input, least significant first. `count` goes negative when a token asked for more bits
// than the input held; the token is then refused before it writes anything.
class BitReader {
public:
  explicit BitReader(std::span<const std::uint8_t> input) : next_(input.data()), end_(input.data() + input.size()) {}

  // Afterwards at least 56 bits are buffered, or all that is left of the input.
  void Refill() {
    if (HasWord()) {
      RefillWord();
      return;
    }
    while (count_ <= 56 && next_ != end_) {
      bits_ |= std::uint64_t(*next_++) << count_;
      count_ += 8;
    }
  }

  // True while a whole word can be loaded: Refill then buffers at least 56 bits without looking at the end.
  bool HasWord() const { return end_ - next_ >= 8; }
  std::ptrdiff_t Left() const { return end_ - next_; }
  void RefillWord() {
    std::uint64_t word;
    std::memcpy(&word, next_, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = ByteSwap(word);
    bits_ |= word << count_;
    next_ += unsigned(63 - count_) >> 3;
    count_ |= 56;
  }
  std::uint64_t Bits() const { return bits_; }

  unsigned Peek(unsigned n) const { return unsigned(bits_) & ((1u << n) - 1); }
  unsigned PeekByte() const { return unsigned(bits_) & 0xFF; }
  void Drop(unsigned n) {
    bits_ >>= n;
    count_ -= int(n);
  }
  bool Overrun() const { return count_ < 0; }

private:
  const std::uint8_t* next_;
  const std::uint8_t* end_;
  std::uint64_t bits_ = 0;
  int count_ = 0;
};

// Copies `length` bytes from `distance` back; the caller has checked both against the output span.
inline void CopyMatch(std::uint8_t* out, std::size_t distance, std::size_t length) {
  if (distance == 1) {
    std::memset(out, out[-1], length);
    return;
  }
  if (distance >= length) {
    std::memcpy(out, out - distance, length);
    return;
  }
  // The bytes repeat with period `distance`, so any multiple of it is an equally good distance:
  // double it until whole 8-byte blocks can be copied without overlap.
  while (distance < 8) {
    const std::size_t n = std::min(distance, length);
    std::memcpy(out, out - distance, n);
    out += n;
    length -= n;
    if (length == 0) return;
    distance *= 2;
  }
  const std::uint8_t* from = out - distance;
  while (length >= 8) {
    std::memcpy(out, from, 8);
    out += 8;
    from += 8;
    length -= 8;
  }
  std::memcpy(out, from, length);
}

std::uint64_t LoadWord(const std::uint8_t* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = ByteSwap(word);
  return word;
}

void StoreWord(std::uint8_t* at, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) word = ByteSwap(word);
  std::memcpy(at, &word, sizeof word);
}

// How a copy from a short distance fills whole words and blocks. The first word repeats the `distance`
// bytes before it (masked from a word loaded that far back, times `repeat`); from there the copy goes on
// from a multiple of the distance of at least 8 bytes, in words, and from 16 bytes on from a multiple of
// at least 16, in 16-byte blocks. Each multiple is the entry's period plus the distance masked by its
// `keepFor` field, so a distance long enough is itself; the last entry stands for every distance from 16 up.
struct ShortDistance {
  std::uint64_t mask;
  std::uint64_t repeat;
  std::uint32_t wordPeriod;
  std::uint32_t keepForWords;
  std::uint32_t blockPeriod;
  std::uint32_t keepForBlocks;
};

constexpr unsigned LongDistance = 16;

constexpr std::array<ShortDistance, LongDistance + 1> MakeShortDistances() {
  std::array<ShortDistance, LongDistance + 1> table{};
  const auto multiple = [](unsigned distance, unsigned least) {
    return distance * ((least + distance - 1) / distance);
  };
  for (unsigned distance = 1; distance <= LongDistance; ++distance) {
    ShortDistance& entry = table[distance];
    entry.mask = distance >= 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * distance)) - 1;
    for (unsigned at = 0; at < 8; at += distance)
      entry.repeat |= std::uint64_t(1) << (8 * at);
    entry.wordPeriod = distance < 8 ? multiple(distance, 8) : 0;
    entry.keepForWords = distance < 8 ? 0 : ~0u;
    entry.blockPeriod = distance < LongDistance ? multiple(distance, 16) : 0;
    entry.keepForBlocks = distance < LongDistance ? 0 : ~0u;
  }
  return table;
}

constexpr auto ShortDistances = MakeShortDistances();

// Copies `length` bytes from `distance` back (checked against the output's start) in the fast loop,
// up to 16 bytes without a branch on the distance or the length. Up to 15 bytes past the copy's end are
// written (later tokens overwrite them), and up to 7 bytes at `out` are read, then masked off. Writing
// no further keeps a later copy's load from bytes that several stores still in flight wrote in turn.
inline void CopyFar(std::uint8_t* out, unsigned distance, unsigned length) {
  const ShortDistance& shortDistance = ShortDistances[std::min(distance, LongDistance)];
  StoreWord(out, (LoadWord(out - distance) & shortDistance.mask) * shortDistance.repeat);
  const unsigned wordPeriod = shortDistance.wordPeriod + (distance & shortDistance.keepForWords);
  StoreWord(out + 8, LoadWord(out + 8 - wordPeriod));
  if (length <= 16) return;
  const unsigned blockPeriod = shortDistance.blockPeriod + (distance & shortDistance.keepForBlocks);
  std::memcpy(out + 16, out + 16 - blockPeriod, 16);
  if (length <= 32) return;
  if (distance < LongDistance) {
    // A run: its first 16 bytes, read back once, are stored again at every multiple of the distance up to
    // 16, so no block waits for the one before it to be stored and read.
    const unsigned stride = distance * (16 / distance);
    std::uint8_t pattern[16];
    std::memcpy(pattern, out, 16);
    for (unsigned done = 32 - 32 % stride; done < length; done += stride)
      std::memcpy(out + done, pattern, 16);
    return;
  }
  for (unsigned done = 32; done < length; done += 16)
    std::memcpy(out + done, out + done - distance, 16);
}

// Reads a copy token whose flag is the next bit, which the buffered bits hold whole. Its length is looked
// up from `first`, the buffered bits or the same bits before a refill that holds at least the token's
// first 10, so that the lookup need not wait for the refill.
template <unsigned DictionaryBits> struct CopyToken {
  unsigned length;
  unsigned distance;

  CopyToken(BitReader& in, std::uint64_t first) {
    const CopyLengthEntry& lengthEntry = CopyLengthTable[first & ((1u << CopyPeekBits) - 1)];
    length = lengthEntry.base + (unsigned(in.Bits() >> lengthEntry.extraShift) & lengthEntry.extraMask);
    in.Drop(lengthEntry.bits);
    const DistanceEntry& distanceEntry =
        CopyDistanceTable<DictionaryBits>[lengthEntry.distances + (in.Bits() & (PeekSize - 1))];
    distance = distanceEntry.base + (unsigned(in.Bits() >> distanceEntry.codeBits) & distanceEntry.lowMask);
    in.Drop(distanceEntry.bits);
  }
};

// Room the fast loops leave at the end of the input and the output: every refill reads a whole word, an
// iteration refills at most twice, writes up to 8 bytes of literals, then a copy with its overrun.
constexpr std::ptrdiff_t FastInputRoom = 16;
constexpr std::ptrdiff_t FastOutputRoom = 8 + MaxMatchLength + 16;

// Decodes far from both ends of input and output, where a token needs no checks; `out` is where it
// stopped. The result is set when the stream ended or failed there.
struct FastResult {
  bool finished;
  ExplodeResult result;
};

// Six binary literals in a row lie 9 bits apart, each after its flag. Their bytes are moved together in
// three steps: the fields whose index has bit `Step` set move `Step` bits down, after the earlier steps
// moved field i to 9 i - (i & (Step - 1)).
constexpr unsigned BinaryLiteralsAtOnce = 6;

constexpr std::uint64_t LiteralFields(unsigned step, unsigned moved) {
  std::uint64_t mask = 0;
  for (unsigned i = 0; i < BinaryLiteralsAtOnce; ++i)
    if ((i & step) == step) mask |= std::uint64_t(0xFF) << (9 * i - (i & moved));
  return mask;
}

template <unsigned Step> [[maybe_unused]] std::uint64_t MoveLiteralFields(std::uint64_t fields) {
  const std::uint64_t moving = fields & LiteralFields(Step, Step - 1);
  return (fields ^ moving) | moving >> Step;
}

// Stores the bytes of the six literals at the start of `bits`, then two more bytes. With SSE2 the 16-bit
// window at each literal's first byte is moved down by its own amount in one multiply (the high half of
// the window times a power of two), instead of the three shift steps.
inline void StoreBinaryLiterals(std::uint8_t* out, std::uint64_t bits) {
#if defined(__SSE2__)
  const __m128i word = _mm_cvtsi64_si128(static_cast<long long>(bits));
  const __m128i windows = _mm_unpacklo_epi8(word, _mm_srli_si128(word, 1));
  // Unsigned lanes 2^15 down to 2^10: -0x8000 is 2^15.
  const __m128i moved = _mm_mulhi_epu16(windows, _mm_setr_epi16(-0x8000, 0x4000, 0x2000, 0x1000, 0x800, 0x400, 0, 0));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                   _mm_packus_epi16(_mm_and_si128(moved, _mm_set1_epi16(0xFF)), moved));
#else
  const std::uint64_t fields = (bits >> 1) & LiteralFields(0, 0);
  StoreWord(out, MoveLiteralFields<4>(MoveLiteralFields<2>(MoveLiteralFields<1>(fields))));
#endif
}

// Binary literals are 9 bits each with their flag, so after a refill the flags of the next six tokens sit
// at fixed places: the literals before the first copy are taken without a branch on the flags (those
// branches go either way as often in a drawing), and the copy after them too.
template <unsigned DictionaryBits>
FastResult DecodeBinaryFar(BitReader& in, std::uint8_t* begin, std::uint8_t*& out, std::uint8_t* end) {
  constexpr unsigned MaxLiterals = BinaryLiteralsAtOnce;
  constexpr std::uint64_t LiteralFlags = [] {
    std::uint64_t flags = 0;
    for (unsigned i = 0; i < MaxLiterals; ++i)
      flags |= std::uint64_t(1) << (9 * i);
    return flags;
  }();
  constexpr std::uint64_t StopAfterLast = std::uint64_t(1) << (9 * MaxLiterals);
  while (in.Left() >= FastInputRoom && end - out >= FastOutputRoom) {
    in.RefillWord();
    const std::uint64_t bits = in.Bits();
    // Every literal is stored; those past the first copy are overwritten by it and later tokens.
    const unsigned literalBits = unsigned(std::countr_zero((bits & LiteralFlags) | StopAfterLast));
    StoreBinaryLiterals(out, bits);
    out += literalBits / 9;
    in.Drop(literalBits);
    if (literalBits == 9 * MaxLiterals) continue;
    in.RefillWord();
    const CopyToken<DictionaryBits> copy(in, in.Bits());
    if (copy.length == EndLength) return {true, ExplodeResult::Ok};
    if (copy.distance > std::size_t(out - begin)) return {true, ExplodeResult::BadStream};
    CopyFar(out, copy.distance, copy.length);
    out += copy.length;
  }
  return {false, ExplodeResult::Ok};
}

template <unsigned DictionaryBits>
FastResult DecodeAsciiFar(BitReader& in, std::uint8_t* begin, std::uint8_t*& out, std::uint8_t* end) {
  if (in.Left() < FastInputRoom) return {false, ExplodeResult::Ok};
  // Every token leaves at least 26 bits buffered: a literal's flag and code, or a copy's flag and length
  // code with its extra bits, so these are looked up while the refill for the rest completes.
  in.RefillWord();
  while (in.Left() >= FastInputRoom && end - out >= FastOutputRoom) {
    const std::uint64_t first = in.Bits();
    in.RefillWord();
    if ((first & 1) == 0) {
      const LiteralEntry entry = WholeLiteral(first);
      *out++ = entry.symbol;
      in.Drop(entry.bits);
      continue;
    }
    const CopyToken<DictionaryBits> copy(in, first);
    if (copy.length == EndLength) return {true, ExplodeResult::Ok};
    if (copy.distance > std::size_t(out - begin)) return {true, ExplodeResult::BadStream};
    CopyFar(out, copy.distance, copy.length);
    out += copy.length;
  }
  return {false, ExplodeResult::Ok};
}

template <bool Ascii, unsigned DictionaryBits>
ExplodeResult DecodeTokens(BitReader& in, std::span<std::uint8_t> output, std::size_t& written) {
  std::uint8_t* const begin = output.data();
  std::uint8_t* const end = begin + output.size();
  std::uint8_t* out = begin;
  const FastResult far = Ascii ? DecodeAsciiFar<DictionaryBits>(in, begin, out, end)
                               : DecodeBinaryFar<DictionaryBits>(in, begin, out, end);
  if (far.finished) {
    written = std::size_t(out - begin);
    return far.result;
  }
  // The careful loop takes the last tokens.
  for (;;) {
    in.Refill();
    if ((in.PeekByte() & 1) == 0) {
      std::uint8_t literal;
      if constexpr (Ascii) {
        in.Drop(1);
        const SymbolEntry& entry = LiteralTable.first[in.PeekByte()];
        if (entry.codeBits != 0) {
          literal = entry.symbol;
          in.Drop(entry.codeBits);
        } else {
          in.Drop(PeekBits);
          const SymbolEntry& tail = LiteralTable.second[entry.next + in.Peek(LongPeekBits)];
          literal = tail.symbol;
          in.Drop(tail.codeBits - PeekBits);
        }
      } else {
        in.Drop(1);
        literal = std::uint8_t(in.PeekByte());
        in.Drop(8);
      }
      if (in.Overrun()) break;
      if (out == end) {
        written = std::size_t(out - begin);
        return ExplodeResult::OutputFull;
      }
      *out++ = literal;
      continue;
    }
    in.Drop(1);
    const LengthEntry lengthEntry = LengthTable[in.PeekByte()];
    in.Drop(lengthEntry.codeBits);
    const unsigned length = lengthEntry.base + in.Peek(lengthEntry.extraBits);
    in.Drop(lengthEntry.extraBits);
    if (length == EndLength) {
      if (in.Overrun()) break;
      written = std::size_t(out - begin);
      return ExplodeResult::Ok;
    }
    const SymbolEntry distanceEntry = DistanceTable[in.PeekByte()];
    in.Drop(distanceEntry.codeBits);
    const unsigned lowBits = length == 2 ? 2 : DictionaryBits;
    const std::size_t distance = (std::size_t(distanceEntry.symbol) << lowBits) + in.Peek(lowBits) + 1;
    in.Drop(lowBits);
    if (in.Overrun()) break;
    if (distance > std::size_t(out - begin)) {
      written = std::size_t(out - begin);
      return ExplodeResult::BadStream;
    }
    const std::size_t room = std::size_t(end - out);
    if (length > room) {
      CopyMatch(out, distance, room);
      written = output.size();
      return ExplodeResult::OutputFull;
    }
    CopyMatch(out, distance, length);
    out += length;
  }
  written = std::size_t(out - begin);
  return ExplodeResult::InputEnded;
}

template <bool Ascii>
ExplodeResult DecodeWithDictionary(unsigned dictionaryBits, BitReader& in, std::span<std::uint8_t> output,
                                   std::size_t& written) {
  switch (dictionaryBits) {
  case 4:
    return DecodeTokens<Ascii, 4>(in, output, written);
  case 5:
    return DecodeTokens<Ascii, 5>(in, output, written);
  default:
    return DecodeTokens<Ascii, 6>(in, output, written);
  }
}

// ---- Encoder --------------------------------------------------------------------------------------

// Appends bits least significant first to a buffer that has room for 8 bytes beyond the last one written.
class BitWriter {
public:
  explicit BitWriter(std::uint8_t* out) : out_(out) {}

  // `count` + the bits still held stays below 64: callers put at most 32 bits at a time. Storing all
  // 8 bytes and advancing by the whole ones needs no branch.
  void Put(std::uint32_t value, unsigned count) {
    bits_ |= std::uint64_t(value) << count_;
    count_ += count;
    std::uint64_t word = bits_;
    if constexpr (std::endian::native == std::endian::big) word = ByteSwap(word);
    std::memcpy(out_, &word, sizeof word);
    const unsigned whole = count_ / 8;
    out_ += whole;
    bits_ >>= 8 * whole;
    count_ -= 8 * whole;
  }

  // Writes the last partial byte, padded with zero bits; returns the end of the stream.
  std::uint8_t* Finish() {
    if (count_ > 0) *out_++ = std::uint8_t(bits_);
    return out_;
  }

private:
  std::uint8_t* out_;
  std::uint64_t bits_ = 0;
  unsigned count_ = 0;
};

// The flag bit, length code and extra bits of every copy length 2..519, ready to put.
struct LengthCodes {
  std::array<std::uint16_t, EndLength + 1> bits{};
  std::array<std::uint8_t, EndLength + 1> count{};
};

constexpr LengthCodes MakeLengthCodes() {
  LengthCodes codes;
  for (unsigned symbol = 0; symbol < 16; ++symbol) {
    const unsigned last = symbol == 15 ? EndLength : LengthBase[symbol + 1] - 1u;
    for (unsigned length = LengthBase[symbol]; length <= last; ++length) {
      const unsigned codeBits = LengthCode.bits[symbol] | (length - LengthBase[symbol]) << LengthCode.length[symbol];
      codes.bits[length] = std::uint16_t(1u | codeBits << 1);
      codes.count[length] = std::uint8_t(1 + LengthCode.length[symbol] + LengthExtraBits[symbol]);
    }
  }
  return codes;
}

constexpr auto LengthCodesTable = MakeLengthCodes();

struct Match {
  unsigned length = 0; // 0: none
  unsigned distance = 0;
};

// What the search finds at one position: the longest copy of three bytes or more (the nearest of those
// as long) or, when there is none, the nearest copy of two bytes that a pair's distance code reaches.
struct Found {
  Match longest;
  unsigned pairDistance = 0; // 0: none

  // Keeps `length` (3 or more) from `distance` back when it is longer than every copy so far.
  void Consider(std::size_t length, std::size_t distance) {
    if (length > longest.length && length >= 3) longest = {unsigned(length), unsigned(distance)};
  }
};

// At each position the search finds the longest copy of three bytes or more (the nearest of those as
// long), else the nearest copy of two bytes in a pair's reach; taking the nearest keeps the distance codes
// short. With ASCII literals a short copy can cost more than its bytes as literals; it is then not taken.
// Before a copy is written, the next position is searched for a copy at least as long (one step of lazy
// matching): when a literal and that copy cost fewer bits a byte than this copy, in the format's real
// costs, the literal goes first. A long copy keeps the search away from most bytes of a drawing.
template <bool Ascii, unsigned DictionaryBits> class Encoder {
public:
  explicit Encoder(std::span<const std::uint8_t> data)
      : data_(data), heads_(std::make_unique<Heads>()), chains_(std::make_unique_for_overwrite<Chains>()) {}

  std::vector<std::uint8_t> Run() {
    // A literal takes at most 14 bits and a copy less per byte; the end code and the writer's 8-byte
    // stores take the rest. The buffer is not cleared: the writer stores every byte it counts.
    const std::size_t bound = 2 + (data_.size() * 14 + 7) / 8 + 4 + 8;
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(bound);
    buffer[0] = std::uint8_t(Ascii ? LiteralModeAscii : LiteralModeBinary);
    buffer[1] = std::uint8_t(DictionaryBits);
    BitWriter writer(buffer.get() + 2);
    Parse(writer);
    writer.Put(LengthCodesTable.bits[EndLength], LengthCodesTable.count[EndLength]);
    return std::vector<std::uint8_t>(buffer.get(), writer.Finish());
  }

private:
  static constexpr std::size_t DictionarySize = 64u << DictionaryBits;
  static constexpr unsigned HashBits = 13;
  static constexpr std::size_t HashSize = std::size_t(1) << HashBits;
  // A position's chain entries are overwritten by the position one dictionary later, which joins the tables
  // only after its own search, the last that can reach back to the older one.
  static constexpr std::size_t ChainSize = DictionarySize;
  static constexpr unsigned PairHashBits = 12;
  static constexpr std::size_t PairHashSize = std::size_t(1) << PairHashBits;
  static constexpr unsigned MaxChainSteps = 64;
  // The look one position ahead only asks whether a longer copy starts there: a shorter walk finds most.
  static constexpr unsigned LookAheadSteps = 8;
  static constexpr unsigned RunByteSteps = 16;
  // A copy this long costs so few bits a byte that a longer one farther back would gain little.
  static constexpr unsigned GoodEnoughLength = 96;
  static constexpr std::uint32_t Empty = 0; // table entries hold position + 1

  void Parse(BitWriter& writer) {
    const std::size_t end = data_.size();
    if (end == 0) return;
    Match copy = Choose(FindAndInsert(0, 2, MaxChainSteps), 0);
    for (std::size_t at = 0; at < end;) {
      if (copy.distance == 0) {
        PutLiteral(writer, data_[at]);
        if (++at < end) copy = Choose(FindAndInsert(at, 2, MaxChainSteps), at);
        continue;
      }
      // With binary literals a copy from the next position pays for its literal only if it is at least
      // as long (a shorter one saves at most 9 bits of length and distance codes), and from 7 bytes on
      // only if it is longer. ASCII literals can cost less, but the same rule keeps the look ahead short.
      const unsigned wanted = copy.length >= 7 ? copy.length + 1 : copy.length;
      const Match later = Choose(FindAndInsert(at + 1, wanted, LookAheadSteps), at + 1);
      if (later.distance != 0 &&
          CheaperPerByte(LiteralCost(data_[at]) + MatchCost(later), later.length + 1, MatchCost(copy), copy.length)) {
        PutLiteral(writer, data_[at]);
        ++at;
        copy = later;
        continue;
      }
      PutMatch(writer, copy);
      InsertRange(at + 2, at + copy.length);
      at += copy.length;
      if (at < end) copy = Choose(FindAndInsert(at, 2, MaxChainSteps), at);
    }
  }

  // The copy to write for what the search found at `at`; none (distance 0) for a literal.
  Match Choose(const Found& found, std::size_t at) const {
    const Match copy = found.longest.length >= 3 ? found.longest : Match{2, found.pairDistance};
    if (copy.distance == 0 || !CheaperThanLiterals(copy, at)) return {};
    return copy;
  }

  // Whether `bits` for `bytes` cost less a byte than `otherBits` for `otherBytes`.
  static bool CheaperPerByte(unsigned bits, unsigned bytes, unsigned otherBits, unsigned otherBytes) {
    return bits * otherBytes < otherBits * bytes;
  }

  // Binary literals take 9 bits a byte, more than any copy of two bytes or more. ASCII literals of
  // frequent letters take as few as 5, so there a copy of two or three bytes is weighed.
  bool CheaperThanLiterals(const Match& copy, std::size_t at) const {
    if constexpr (!Ascii) return true;
    if (copy.length > 3) return true;
    unsigned literals = 0;
    for (unsigned i = 0; i < copy.length; ++i)
      literals += LiteralCost(data_[at + i]);
    return MatchCost(copy) < literals;
  }

  static unsigned LiteralCost(std::uint8_t byte) { return 1u + (Ascii ? LiteralCode.length[byte] : 8u); }

  static unsigned MatchCost(const Match& copy) {
    const unsigned lowBits = copy.length == 2 ? 2 : DictionaryBits;
    return LengthCodesTable.count[copy.length] + DistanceCode.length[(copy.distance - 1) >> lowBits] + lowBits;
  }

  // The bytes from `at` on, the first in the lowest 8 bits; bytes past the end count as 0. All hashes
  // and the run test come from this one load.
  std::uint32_t Next4(std::size_t at) const {
    std::uint32_t bytes = 0;
    if (at + 4 <= data_.size()) {
      std::memcpy(&bytes, data_.data() + at, 4);
      if constexpr (std::endian::native == std::endian::big) bytes = std::uint32_t(ByteSwap(bytes) >> 32);
      return bytes;
    }
    for (std::size_t i = 0; at + i < data_.size() && i < 4; ++i)
      bytes |= std::uint32_t(data_[at + i]) << (8 * i);
    return bytes;
  }

  // Bytes from `at` on in memory order, for comparing.
  template <typename Word> Word Load(std::size_t at) const {
    Word bytes;
    std::memcpy(&bytes, data_.data() + at, sizeof bytes);
    return bytes;
  }
  std::uint16_t Load2(std::size_t at) const { return Load<std::uint16_t>(at); }
  std::uint32_t Load4(std::size_t at) const { return Load<std::uint32_t>(at); }

  static std::uint32_t Hash3(std::uint32_t next4) { return ((next4 & 0xFFFFFF) * 2654435761u) >> (32 - HashBits); }

  static std::uint32_t PairHash(std::uint32_t next4) { return ((next4 & 0xFFFF) * 2654435761u) >> (32 - PairHashBits); }

  // Whether the first three of `next4` are one byte repeated.
  static bool StartsRun(std::uint32_t next4) { return ((next4 ^ next4 >> 8) & 0xFFFF) == 0; }

  // Inserts `at`, whose next bytes are `next4`.
  void Insert(std::size_t at, std::uint32_t next4) {
    const std::size_t size = data_.size();
    if (at + 2 < size)
      InsertTriple(at, next4);
    else if (at + 1 < size)
      heads_->bytes2[PairHash(next4)] = std::uint32_t(at + 1);
  }

  // Inserts `at`, at least three bytes before the end of the data, whose next bytes are `next4`.
  void InsertTriple(std::size_t at, std::uint32_t next4) {
    heads_->bytes2[PairHash(next4)] = std::uint32_t(at + 1);
    const std::uint8_t byte = data_[at];
    // Positions inside runs are found through the run ends instead (see SearchRunEnds): such a position
    // gets a chain entry, but the head passes over it, so no search reaches it. Choosing without a branch
    // spares the mispredictions of grainy shading.
    const unsigned inRun = unsigned(StartsRun(next4));
    std::uint32_t& head = heads_->bytes3[Hash3(next4)];
    const std::uint32_t older = head;
    chains_->bytes3[at % ChainSize] = older;
    const std::uint32_t keep = 0u - inRun;
    head = (older & keep) | (std::uint32_t(at + 1) & ~keep);
    // `at` ends a run of at least three equal bytes: it joins the run-end chains.
    if (at < 3) return;
    const std::uint8_t last = data_[at - 1];
    const unsigned runEnd = unsigned(byte != last) & unsigned(data_[at - 2] == last) & unsigned(data_[at - 3] == last);
    if (runEnd == 0) return;
    const std::uint32_t ends = PairHash(std::uint32_t(last) | std::uint32_t(byte) << 8);
    chains_->runEnds[at % ChainSize] = heads_->runEnds[ends];
    heads_->runEnds[ends] = std::uint32_t(at + 1);
    chains_->runBytes[at % ChainSize] = heads_->runBytes[last];
    heads_->runBytes[last] = std::uint32_t(at + 1);
  }

  // CommonLength for the chain's candidates: most of them end within eight bytes in shading, and those are
  // measured in one step, with no loop to leave.
  std::size_t PrefixLength(std::size_t from, std::size_t at, std::size_t limit) const {
    if constexpr (std::endian::native == std::endian::little) {
      if (limit >= 8) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, data_.data() + from, 8);
        std::memcpy(&y, data_.data() + at, 8);
        if (x != y) return std::size_t(std::countr_zero(x ^ y) / 8);
        return 8 + CommonLength(from + 8, at + 8, limit - 8);
      }
    }
    return CommonLength(from, at, limit);
  }

  std::size_t CommonLength(std::size_t from, std::size_t at, std::size_t limit) const {
    const std::uint8_t* a = data_.data() + from;
    const std::uint8_t* b = data_.data() + at;
    std::size_t n = 0;
    while (n + 8 <= limit) {
      std::uint64_t x;
      std::uint64_t y;
      std::memcpy(&x, a + n, 8);
      std::memcpy(&y, b + n, 8);
      if (x != y) {
        if constexpr (std::endian::native == std::endian::little) return n + std::size_t(std::countr_zero(x ^ y) / 8);
        break;
      }
      n += 8;
    }
    while (n < limit && a[n] == b[n])
      ++n;
    return n;
  }

  // Inserts the positions from `from` up to `to`. The middle of a run only renews the pair entry of the
  // run's byte (run positions have no chain and end no run), so it is skipped up to its last position.
  void InsertRange(std::size_t from, std::size_t to) {
    for (std::size_t p = from; p < to; ++p) {
      Insert(p, Next4(p));
      if (p + 4 >= to || data_[p + 1] != data_[p]) continue;
      const std::size_t run = 1 + CommonLength(p, p + 1, to - p - 1);
      if (run >= 5) p += run - 4;
    }
  }

  // Walks up to `steps` positions of the chain of those whose next three bytes hash like those at `at` (to
  // `triple`), nearest first.
  void SearchChain(std::size_t at, std::uint32_t triple, std::size_t limit, unsigned steps, Found& found) const {
    std::uint32_t entry = heads_->bytes3[triple];
    Match best = found.longest;
    for (unsigned step = 0; entry != Empty && step < steps; ++step) {
      const std::size_t from = entry - 1;
      const std::size_t distance = at - from;
      if (distance > DictionarySize) break;
      entry = chains_->bytes3[from % ChainSize];
      // Past a copy of 8 bytes or more, the four bytes ending at the one that would make a candidate longer
      // decide quickly: one load and one compare.
      if (best.length >= 8 && Load4(from + best.length - 3) != Load4(at + best.length - 3)) continue;
      // Every candidate is measured and the longer one kept by a select, not a branch: in shading, whether
      // a candidate is longer is as good as random. On a tie the nearer one, found first, stays.
      const unsigned length = unsigned(PrefixLength(from, at, limit));
      best = length > best.length ? Match{length, unsigned(distance)} : best;
      if (length >= GoodEnoughLength || length == limit) break;
    }
    found.Consider(best.length, best.distance);
  }

  // Inside a run of `run` equal bytes, a copy of the run must start `run` bytes before the end of an
  // earlier run at least as long. Run ends have chains of their own, by the run's byte and by the run's
  // byte and the next, so the search skips the many positions inside runs (a drawing's white). Whether
  // the earlier run is long enough is seen in comparing the copy itself; `consider` says whether the
  // copy covers the whole run.
  void SearchRunEnds(std::size_t at, std::size_t run, std::size_t limit, unsigned steps, Found& found) const {
    const std::size_t runEnd = at + run;
    const auto consider = [&](std::size_t end) {
      if (end < run) return false;
      const std::size_t from = end - run;
      const std::size_t longest = found.longest.length;
      if (longest >= limit) return true;
      // Only a longer copy than the best so far counts: the byte that would make it longer decides quickly.
      if (longest >= run && data_[from + longest] != data_[at + longest]) return true;
      if (data_[from] != data_[at]) return false;
      const std::size_t length = CommonLength(from, at, limit);
      if (length < run) return false;
      found.Consider(length, at - from);
      return true;
    };
    // The nearest copy of the whole run.
    std::uint32_t entry = heads_->runBytes[data_[at]];
    for (unsigned step = 0; entry != Empty && step < RunByteSteps; ++step) {
      const std::size_t end = entry - 1;
      if (runEnd - end > DictionarySize || consider(end)) break;
      entry = chains_->runBytes[end % ChainSize];
    }
    if (run == limit) return;
    // Longer copies: the run and then the same bytes.
    entry = heads_->runEnds[PairHash(std::uint32_t(data_[runEnd - 1]) | std::uint32_t(data_[runEnd]) << 8)];
    for (unsigned step = 0; entry != Empty && step < steps && found.longest.length < limit; ++step) {
      const std::size_t end = entry - 1;
      if (runEnd - end > DictionarySize) break;
      consider(end);
      entry = chains_->runEnds[end % ChainSize];
    }
  }

  // Finds copies of `wanted` bytes or more for the bytes at `at`, walking chains up to `steps` positions,
  // then `at` joins the tables.
  // Inlined into each of the three calls in Parse, with their constants: as a call it took about 5% of the
  // encoding.
  [[gnu::always_inline]] Found FindAndInsert(std::size_t at, std::size_t wanted, unsigned steps) {
    const std::size_t end = data_.size();
    Found found;
    // The bytes' hashes serve the search and the insertion.
    const std::uint32_t next4 = Next4(at);
    if (at + 2 <= end) {
      const std::size_t limit = std::min<std::size_t>(MaxMatchLength, end - at);
      if (limit >= 3 && limit >= wanted) {
        // Only a copy longer than this counts.
        found.longest.length = unsigned(wanted - 1);
        if (StartsRun(next4)) {
          const std::size_t run = 3 + CommonLength(at + 2, at + 3, limit - 3);
          // One byte back, inside the same run, the copy covers the whole run.
          if (at > 0 && data_[at - 1] == data_[at]) found.Consider(run, 1);
          SearchRunEnds(at, run, limit, steps, found);
        } else {
          SearchChain(at, Hash3(next4), limit, steps, found);
        }
        if (found.longest.distance == 0) found.longest = {};
      }
      // Else the newest pair, the cheapest copy of two bytes. Tested without a branch (an empty entry reads
      // from 0): whether a pair matches is as good as random.
      const std::uint32_t entry = heads_->bytes2[PairHash(next4)];
      const std::size_t pairFrom = std::size_t(entry) - 1 + std::size_t(entry == Empty);
      const bool pair = (wanted <= 2) & (found.longest.length == 0) & (entry != Empty) &
                        (at - pairFrom <= MaxPairDistance) & (Load2(pairFrom) == Load2(at));
      found.pairDistance = pair ? unsigned(at - pairFrom) : 0;
    }
    Insert(at, next4);
    return found;
  }

  void PutLiteral(BitWriter& writer, std::uint8_t byte) const {
    if constexpr (Ascii)
      writer.Put(std::uint32_t(LiteralCode.bits[byte]) << 1, 1u + LiteralCode.length[byte]);
    else
      writer.Put(std::uint32_t(byte) << 1, 9);
  }

  void PutMatch(BitWriter& writer, const Match& match) const {
    writer.Put(LengthCodesTable.bits[match.length], LengthCodesTable.count[match.length]);
    const unsigned lowBits = match.length == 2 ? 2 : DictionaryBits;
    const unsigned symbol = (match.distance - 1) >> lowBits;
    const unsigned low = (match.distance - 1) & ((1u << lowBits) - 1);
    writer.Put(DistanceCode.bits[symbol] | low << DistanceCode.length[symbol], DistanceCode.length[symbol] + lowBits);
  }

  std::span<const std::uint8_t> data_;
  // The newest position + 1 (0: none) of each key: the next three bytes, the next two, and for run ends
  // the run's byte and the byte after it, or the run's byte alone.
  struct Heads {
    std::array<std::uint32_t, HashSize> bytes3;
    std::array<std::uint32_t, PairHashSize> bytes2;
    std::array<std::uint32_t, PairHashSize> runEnds;
    std::array<std::uint32_t, 256> runBytes;
  };
  // For each position of the window, the next older one of the same key. Only entries of positions already
  // inserted are read, so these start uninitialised.
  struct Chains {
    std::array<std::uint32_t, ChainSize> bytes3;
    std::array<std::uint32_t, ChainSize> runEnds;
    std::array<std::uint32_t, ChainSize> runBytes;
  };
  std::unique_ptr<Heads> heads_;
  std::unique_ptr<Chains> chains_;
};

} // namespace

ExplodeResult Explode(std::span<const std::uint8_t> input, std::span<std::uint8_t> output, std::size_t& written) {
  written = 0;
  if (input.empty()) return ExplodeResult::InputEnded;
  const unsigned mode = input[0];
  if (mode != LiteralModeBinary && mode != LiteralModeAscii) return ExplodeResult::BadHeader;
  if (input.size() < 2) return ExplodeResult::InputEnded;
  const unsigned dictionaryBits = input[1];
  if (dictionaryBits < MinDictionaryBits || dictionaryBits > MaxDictionaryBits) return ExplodeResult::BadHeader;
  BitReader in(input.subspan(2));
  return mode == LiteralModeAscii ? DecodeWithDictionary<true>(dictionaryBits, in, output, written)
                                  : DecodeWithDictionary<false>(dictionaryBits, in, output, written);
}

std::vector<std::uint8_t> Implode(std::span<const std::uint8_t> data, ImplodeLiterals literals,
                                  unsigned dictionarySize) {
  const unsigned dictionaryBits = dictionarySize < 2048 ? 4 : dictionarySize < 4096 ? 5 : 6;
  const bool ascii = literals == ImplodeLiterals::Ascii;
  switch (dictionaryBits) {
  case 4:
    return ascii ? Encoder<true, 4>(data).Run() : Encoder<false, 4>(data).Run();
  case 5:
    return ascii ? Encoder<true, 5>(data).Run() : Encoder<false, 5>(data).Run();
  default:
    return ascii ? Encoder<true, 6>(data).Run() : Encoder<false, 6>(data).Run();
  }
}
