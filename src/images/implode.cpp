// @file The implode stream codec: a table-driven decoder and a hash-chain encoder with lazy matching.
#include "images/implode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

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

constexpr auto LengthTable = MakeLengthTable();
constexpr auto DistanceTable = MakeDistanceTable();
constexpr auto LiteralTable = MakeLiteralTables();

// ---- Decoder --------------------------------------------------------------------------------------

// Bits of the input, least significant first. `count` goes negative when a token asked for more bits
// than the input held; the token is then refused before it writes anything.
class BitReader {
public:
  explicit BitReader(std::span<const std::uint8_t> input) : next_(input.data()), end_(input.data() + input.size()) {}

  // Afterwards at least 56 bits are buffered, or all that is left of the input.
  void Refill() {
    if (end_ - next_ >= 8) {
      std::uint64_t word;
      std::memcpy(&word, next_, sizeof word);
      if constexpr (std::endian::native == std::endian::big) word = ByteSwap(word);
      bits_ |= word << count_;
      next_ += (63 - count_) >> 3;
      count_ |= 56;
      return;
    }
    while (count_ <= 56 && next_ != end_) {
      bits_ |= std::uint64_t(*next_++) << count_;
      count_ += 8;
    }
  }

  unsigned Peek(unsigned n) const { return unsigned(bits_) & ((1u << n) - 1); }
  unsigned PeekByte() const { return unsigned(bits_) & 0xFF; }
  void Drop(unsigned n) {
    bits_ >>= n;
    count_ -= int(n);
  }
  bool Overrun() const { return count_ < 0; }

private:
  static std::uint64_t ByteSwap(std::uint64_t v) {
    std::uint64_t r = 0;
    for (int i = 0; i < 8; ++i)
      r = r << 8 | ((v >> (8 * i)) & 0xFF);
    return r;
  }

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

template <bool Ascii, unsigned DictionaryBits>
ExplodeResult DecodeTokens(BitReader& in, std::span<std::uint8_t> output, std::size_t& written) {
  std::uint8_t* const begin = output.data();
  std::uint8_t* const end = begin + output.size();
  std::uint8_t* out = begin;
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

// Appends bits least significant first to a byte vector.
class BitWriter {
public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  // `count` + the bits still held stays below 64: callers put at most 32 bits at a time.
  void Put(std::uint32_t value, unsigned count) {
    bits_ |= std::uint64_t(value) << count_;
    count_ += count;
    if (count_ >= 32) {
      for (int i = 0; i < 4; ++i)
        out_.push_back(std::uint8_t(bits_ >> (8 * i)));
      bits_ >>= 32;
      count_ -= 32;
    }
  }

  // Writes the last partial byte, padded with zero bits.
  void Finish() {
    for (; count_ > 0; count_ = count_ > 8 ? count_ - 8 : 0) {
      out_.push_back(std::uint8_t(bits_));
      bits_ >>= 8;
    }
  }

private:
  std::vector<std::uint8_t>& out_;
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

class Encoder {
public:
  Encoder(std::span<const std::uint8_t> data, bool ascii, unsigned dictionaryBits)
      : data_(data), ascii_(ascii), dictionaryBits_(dictionaryBits), dictionarySize_(64u << dictionaryBits),
        heads_(std::make_unique<Heads>()), chains_(std::make_unique_for_overwrite<Chains>()) {}

  std::vector<std::uint8_t> Run() {
    std::vector<std::uint8_t> out = {std::uint8_t(ascii_ ? LiteralModeAscii : LiteralModeBinary),
                                     std::uint8_t(dictionaryBits_)};
    out.reserve(16 + data_.size() / 2);
    BitWriter writer(out);
    const std::size_t size = data_.size();
    std::size_t at = 0;
    Match current = FindAndInsert(at);
    while (at < size) {
      if (current.length == 0) {
        PutLiteral(writer, data_[at]);
        ++at;
        current = FindAndInsert(at);
        continue;
      }
      // A long copy is kept without looking one byte further: a later one seldom beats it.
      const bool lookAhead = current.length < LazyLimit && at + 1 < size;
      const Match next = lookAhead ? FindAndInsert(at + 1) : Match{};
      if (next.length != 0 && PreferLater(at, current, next)) {
        PutLiteral(writer, data_[at]);
        ++at;
        current = next;
        continue;
      }
      PutMatch(writer, current);
      const std::size_t matchEnd = at + current.length;
      InsertRange(at + (lookAhead ? 2 : 1), matchEnd);
      at = matchEnd;
      current = FindAndInsert(at);
    }
    writer.Put(LengthCodesTable.bits[EndLength], LengthCodesTable.count[EndLength]);
    writer.Finish();
    return out;
  }

private:
  static constexpr unsigned HashBits = 14;
  static constexpr std::size_t HashSize = std::size_t(1) << HashBits;
  static constexpr std::size_t ChainSize = 8192; // more than the largest dictionary
  static constexpr unsigned PairHashBits = 12;
  static constexpr std::size_t PairHashSize = std::size_t(1) << PairHashBits;
  static constexpr unsigned MaxChainSteps = 32;
  static constexpr unsigned LazyLimit = 64;
  static constexpr unsigned RunByteSteps = 16;
  static constexpr std::uint32_t Empty = 0; // table entries hold position + 1

  unsigned LiteralCost(std::uint8_t byte) const { return 1u + (ascii_ ? LiteralCode.length[byte] : 8u); }

  unsigned MatchCost(unsigned length, unsigned distance) const {
    const unsigned lowBits = length == 2 ? 2 : dictionaryBits_;
    return LengthCodesTable.count[length] + DistanceCode.length[(distance - 1) >> lowBits] + lowBits;
  }

  // Only copies of 2 or 3 bytes can cost more than their literals (the cheapest literal takes 5 bits).
  static constexpr unsigned LongestCostlyCopy = 3;

  unsigned LiteralsCost(std::size_t at, unsigned count) const {
    unsigned cost = 0;
    for (unsigned i = 0; i < count; ++i)
      cost += LiteralCost(data_[at + i]);
    return cost;
  }

  // The cheaper of coding `length` bytes at `at` as literals or as a copy from `distance` back.
  unsigned SpanCost(std::size_t at, unsigned length, unsigned distance) const {
    if (length > LongestCostlyCopy) return MatchCost(length, distance);
    const unsigned literals = LiteralsCost(at, length);
    if (length < 2 || (length == 2 && distance > MaxPairDistance)) return literals;
    return std::min(MatchCost(length, distance), literals);
  }

  // Lazy evaluation: is a literal at `at` followed by `next` at `at + 1` cheaper than `current` at
  // `at`? Both sides are extended to cover the same bytes, by continuing the other side's copy.
  bool PreferLater(std::size_t at, const Match& current, const Match& next) const {
    const std::size_t currentEnd = at + current.length;
    const std::size_t nextEnd = at + 1 + next.length;
    unsigned nowCost = MatchCost(current.length, current.distance);
    unsigned laterCost = LiteralCost(data_[at]) + MatchCost(next.length, next.distance);
    if (nextEnd > currentEnd)
      nowCost += SpanCost(currentEnd, unsigned(nextEnd - currentEnd), next.distance);
    else if (currentEnd > nextEnd)
      laterCost += SpanCost(nextEnd, unsigned(currentEnd - nextEnd), current.distance);
    return laterCost < nowCost;
  }

  std::uint32_t Hash3(std::size_t at) const {
    const std::uint32_t v =
        std::uint32_t(data_[at]) | std::uint32_t(data_[at + 1]) << 8 | std::uint32_t(data_[at + 2]) << 16;
    return (v * 2654435761u) >> (32 - HashBits);
  }

  std::uint32_t PairHash(std::size_t at) const {
    const std::uint32_t v = std::uint32_t(data_[at]) | std::uint32_t(data_[at + 1]) << 8;
    return (v * 2654435761u) >> (32 - PairHashBits);
  }

  void Insert(std::size_t at) {
    const std::size_t size = data_.size();
    if (at + 1 >= size) return;
    heads_->bytes2[PairHash(at)] = std::uint32_t(at + 1);
    if (at + 2 >= size) return;
    const std::uint8_t byte = data_[at];
    // Positions inside runs are found through the run ends instead (see SearchRunEnds).
    if (byte != data_[at + 1] || byte != data_[at + 2]) {
      const std::uint32_t hash = Hash3(at);
      chains_->bytes3[at % ChainSize] = heads_->bytes3[hash];
      heads_->bytes3[hash] = std::uint32_t(at + 1);
    }
    // `at` ends a run of at least three equal bytes: remember it with the run's length.
    if (at < 3) return;
    const std::uint8_t last = data_[at - 1];
    if (byte == last || data_[at - 2] != last || data_[at - 3] != last) return;
    chains_->runLengths[at % ChainSize] = std::uint16_t(RunLengthBefore(at, std::min<std::size_t>(MaxMatchLength, at)));
    const std::uint32_t pair = PairHash(at - 1);
    chains_->runEnds[at % ChainSize] = heads_->runEnds[pair];
    heads_->runEnds[pair] = std::uint32_t(at + 1);
    chains_->runBytes[at % ChainSize] = heads_->runBytes[last];
    heads_->runBytes[last] = std::uint32_t(at + 1);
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

  // How many bytes just before `end` equal the one at `end - 1`, at most `most`.
  std::size_t RunLengthBefore(std::size_t end, std::size_t most) const {
    const std::uint8_t byte = data_[end - 1];
    std::size_t n = 0;
    if constexpr (std::endian::native == std::endian::little) {
      const std::uint64_t repeated = byte * 0x0101010101010101u;
      for (; n + 8 <= most; n += 8) {
        std::uint64_t word;
        std::memcpy(&word, data_.data() + end - n - 8, 8);
        if (word != repeated) return n + std::size_t(std::countl_zero(word ^ repeated) / 8);
      }
    }
    while (n < most && data_[end - 1 - n] == byte)
      ++n;
    return n;
  }

  // Inserts the positions from `from` up to `to`. The middle of a run only renews the pair entry of the
  // run's byte (run positions have no chain and end no run), so it is skipped up to its last position.
  void InsertRange(std::size_t from, std::size_t to) {
    for (std::size_t p = from; p < to; ++p) {
      Insert(p);
      if (p + 4 >= to || data_[p + 1] != data_[p]) continue;
      const std::size_t run = 1 + CommonLength(p, p + 1, to - p - 1);
      if (run >= 5) p += run - 4;
    }
  }

  // Keeps `length` from `distance` back if it is longer than `best` (and a legal copy).
  static void Consider(Match& best, std::size_t length, std::size_t distance) {
    if (length > best.length && length >= 2 && (length >= 3 || distance <= MaxPairDistance))
      best = {unsigned(length), unsigned(distance)};
  }

  // Walks the chain of positions whose next three bytes hash like those at `at`, nearest first.
  void SearchChain(std::size_t at, std::size_t limit, Match& best) const {
    std::uint32_t entry = heads_->bytes3[Hash3(at)];
    for (unsigned steps = 0; entry != Empty && steps < MaxChainSteps && best.length < limit; ++steps) {
      const std::size_t from = entry - 1;
      const std::size_t distance = at - from;
      if (distance > dictionarySize_) break;
      if (data_[from + best.length] == data_[at + best.length]) Consider(best, CommonLength(from, at, limit), distance);
      entry = chains_->bytes3[from % ChainSize];
    }
  }

  // Inside a run of `run` equal bytes, a copy of the run must start `run` bytes before the end of an
  // earlier run at least as long. Run ends have chains of their own, by the run's byte and by the run's
  // byte and the next, so the search skips the many positions inside runs (a drawing's white).
  void SearchRunEnds(std::size_t at, std::size_t run, std::size_t limit, Match& best) const {
    const std::size_t runEnd = at + run;
    const auto consider = [&](std::size_t end) {
      if (chains_->runLengths[end % ChainSize] < run || data_[end - 1] != data_[at]) return false;
      if (best.length >= limit) return true;
      // Only a longer copy than the best so far counts: the byte that would make it longer decides quickly.
      if (best.length >= run && data_[end + best.length - run] != data_[at + best.length]) return true;
      Consider(best, run + CommonLength(end, runEnd, limit - run), runEnd - end);
      return true;
    };
    // The nearest copy of the whole run.
    std::uint32_t entry = heads_->runBytes[data_[at]];
    for (unsigned steps = 0; entry != Empty && steps < RunByteSteps; ++steps) {
      const std::size_t end = entry - 1;
      if (runEnd - end > dictionarySize_ || consider(end)) break;
      entry = chains_->runBytes[end % ChainSize];
    }
    if (run == limit) return;
    // Longer copies: the run and then the same bytes.
    entry = heads_->runEnds[PairHash(runEnd - 1)];
    for (unsigned steps = 0; entry != Empty && steps < MaxChainSteps && best.length < limit; ++steps) {
      const std::size_t end = entry - 1;
      if (runEnd - end > dictionarySize_) break;
      consider(end);
      entry = chains_->runEnds[end % ChainSize];
    }
  }

  // The longest copy for the bytes at `at` (the nearest of equal length), then `at` joins the tables.
  Match FindAndInsert(std::size_t at) {
    Match best;
    const std::size_t size = data_.size();
    if (at + 2 > size) return best;
    const std::size_t limit = std::min<std::size_t>(MaxMatchLength, size - at);
    if (limit >= 3) {
      const std::size_t run = 1 + CommonLength(at, at + 1, limit - 1);
      if (run >= 3) {
        // One byte back, inside the same run, the copy covers the whole run.
        if (at > 0 && data_[at - 1] == data_[at]) Consider(best, run, 1);
        SearchRunEnds(at, run, limit, best);
      } else {
        SearchChain(at, limit, best);
      }
    }
    if (best.length < 2) {
      const std::uint32_t entry = heads_->bytes2[PairHash(at)];
      if (entry != Empty && CommonLength(entry - 1, at, 2) == 2) Consider(best, 2, at - (entry - 1));
    }
    Insert(at);
    if (best.length != 0 && best.length <= LongestCostlyCopy &&
        MatchCost(best.length, best.distance) >= LiteralsCost(at, best.length))
      best = {};
    return best;
  }

  void PutLiteral(BitWriter& writer, std::uint8_t byte) const {
    if (ascii_)
      writer.Put(std::uint32_t(LiteralCode.bits[byte]) << 1, 1u + LiteralCode.length[byte]);
    else
      writer.Put(std::uint32_t(byte) << 1, 9);
  }

  void PutMatch(BitWriter& writer, const Match& match) const {
    writer.Put(LengthCodesTable.bits[match.length], LengthCodesTable.count[match.length]);
    const unsigned lowBits = match.length == 2 ? 2 : dictionaryBits_;
    const unsigned symbol = (match.distance - 1) >> lowBits;
    const unsigned low = (match.distance - 1) & ((1u << lowBits) - 1);
    writer.Put(DistanceCode.bits[symbol] | low << DistanceCode.length[symbol], DistanceCode.length[symbol] + lowBits);
  }

  std::span<const std::uint8_t> data_;
  bool ascii_;
  unsigned dictionaryBits_;
  std::size_t dictionarySize_;
  // The newest position + 1 (0: none) of each key: the next three bytes, the next two, and for run ends
  // the run's byte and the byte after it, or the run's byte alone.
  struct Heads {
    std::array<std::uint32_t, HashSize> bytes3;
    std::array<std::uint32_t, PairHashSize> bytes2;
    std::array<std::uint32_t, PairHashSize> runEnds;
    std::array<std::uint32_t, 256> runBytes;
  };
  // For each position of the window, the next older one of the same key, and the length of the run that
  // ends there. Only entries of positions already inserted are read, so these start uninitialised.
  struct Chains {
    std::array<std::uint32_t, ChainSize> bytes3;
    std::array<std::uint32_t, ChainSize> runEnds;
    std::array<std::uint32_t, ChainSize> runBytes;
    std::array<std::uint16_t, ChainSize> runLengths;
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
  return Encoder(data, literals == ImplodeLiterals::Ascii, dictionaryBits).Run();
}
