// @file StormLib's implode and explode, an independent implementation of the stream format, called on
// whole buffers. Used by the codec tests and benchmarks to check and measure ours against it.
#pragma once

#include "images/implode.h"

#include <cstdint>
#include <span>
#include <vector>

// One work area for the library, kept across calls so that repeated calls measure only the codec.
class StormCodec {
public:
  StormCodec();

  // Decodes one stream into `output`; returns the library's result (0: the end code was reached).
  // Give it well-formed streams that fit `output`: it does not promise bounded reads.
  unsigned Explode(std::span<const std::uint8_t> stream, std::span<std::uint8_t> output, std::size_t& written);

  // Encodes `data` as one stream into `stream` (replacing its contents).
  void Implode(std::span<const std::uint8_t> data, ImplodeLiterals literals, unsigned dictionarySize,
               std::vector<std::uint8_t>& stream);

private:
  std::vector<char> work_;
};

struct PeerDecoded {
  unsigned result = 0; // 0: the end code was reached
  std::vector<std::uint8_t> bytes;
};

// Decodes one well-formed stream of at most `capacity` bytes of output.
PeerDecoded PeerExplode(std::span<const std::uint8_t> stream, std::size_t capacity = 1 << 20);

std::vector<std::uint8_t> PeerImplode(std::span<const std::uint8_t> data, ImplodeLiterals literals,
                                      unsigned dictionarySize);
