// @file The PKWARE DCL "implode" stream format: our decoder (explode) and encoder (implode).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

enum class ImplodeLiterals : std::uint8_t { Binary = 0, Ascii = 1 };

enum class ExplodeResult {
  Ok,         // the end code was reached
  BadHeader,  // unknown literal mode or dictionary size
  BadStream,  // a distance before the start of the output
  InputEnded, // the input ran out before the end code
  OutputFull, // the stream would write more than the output holds (the output is then filled)
};

// Decodes one stream. Reads only `input` and writes only `output`; `written` gets the number of
// bytes produced, also on failure. Bytes of `output` past `written` may have been written to.
ExplodeResult Explode(std::span<const std::uint8_t> input, std::span<std::uint8_t> output, std::size_t& written);

// Encodes `data` as one stream with the given literal mode and dictionary size (1024, 2048 or 4096; any
// other size is taken as the largest of these not above it, and as 1024 below that).
std::vector<std::uint8_t> Implode(std::span<const std::uint8_t> data, ImplodeLiterals literals,
                                  unsigned dictionarySize = 4096);
