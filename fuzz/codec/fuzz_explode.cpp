// @file Fuzzes the implode codec: arbitrary bytes decode cleanly into bounded buffers of two sizes that
// agree with each other, and the same bytes, imploded, explode back to themselves.
#include "images/implode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t LargeOutput = 1 << 16;

void Require(bool condition) {
  if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::span<const std::uint8_t> input(bytes, size);

  std::vector<std::uint8_t> large(LargeOutput);
  std::size_t largeWritten = 0;
  const ExplodeResult largeResult = Explode(input, large, largeWritten);
  Require(largeWritten <= large.size());

  // A smaller output stops the same stream at the same bytes, or earlier with OutputFull.
  std::vector<std::uint8_t> small(size * 3 % 257);
  std::size_t smallWritten = 0;
  const ExplodeResult smallResult = Explode(input, small, smallWritten);
  Require(smallWritten <= small.size());
  Require(std::equal(small.begin(), small.begin() + long(smallWritten), large.begin()));
  if (largeWritten <= small.size() && largeResult != ExplodeResult::OutputFull)
    Require(smallResult == largeResult && smallWritten == largeWritten);
  else
    Require(smallResult == ExplodeResult::OutputFull && smallWritten == small.size());

  const ImplodeLiterals literals = size % 2 == 0 ? ImplodeLiterals::Binary : ImplodeLiterals::Ascii;
  const unsigned dictionary = 1024u << (size % 3);
  const std::vector<std::uint8_t> stream = Implode(input, literals, dictionary);
  std::vector<std::uint8_t> back(size);
  std::size_t backWritten = 0;
  Require(Explode(stream, back, backWritten) == ExplodeResult::Ok);
  Require(backWritten == size && std::equal(back.begin(), back.end(), input.begin()));
  return 0;
}
