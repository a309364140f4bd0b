// @file StormLib's implode and explode, an independent implementation of the stream format, called on
// whole buffers. Used by the codec tests and benchmarks to check and measure ours against it.
#pragma once

#include "images/implode.h"

#include <cstdint>
#include <span>
#include <vector>

struct PeerDecoded {
  unsigned result = 0; // 0: the end code was reached
  std::vector<std::uint8_t> bytes;
};

// Decodes one stream. Give it well-formed streams only: it does not promise bounded reads.
PeerDecoded PeerExplode(std::span<const std::uint8_t> stream);

// Encodes `data` as one stream.
std::vector<std::uint8_t> PeerImplode(std::span<const std::uint8_t> data, ImplodeLiterals literals,
                                      unsigned dictionarySize);
