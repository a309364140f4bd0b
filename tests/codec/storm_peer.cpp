// @file StormLib's implode and explode behind whole-buffer calls.
#include "storm_peer.h"

#include <algorithm>
#include <cstring>

// The library exports these with C linkage, but its header does not declare them.
extern "C" {
using StormRead = unsigned int (*)(char* buffer, unsigned int* size, void* param);
using StormWrite = void (*)(char* buffer, unsigned int* size, void* param);
unsigned int implode(StormRead read, StormWrite write, char* work, void* param, unsigned int* type,
                     unsigned int* dictionarySize);
unsigned int explode(StormRead read, StormWrite write, char* work, void* param);
}

namespace {

// The library's own wrappers allocate 36,328 bytes of state for implode and 12,648 for explode
// (read from the calloc calls in libstorm.so.9.22.0); a larger zeroed block is safe for both.
constexpr std::size_t WorkBytes = 64 * 1024;

struct Source {
  std::span<const std::uint8_t> bytes;
  std::size_t taken = 0;
};

unsigned int Read(char* buffer, unsigned int* size, Source& source) {
  const std::size_t n = std::min<std::size_t>(*size, source.bytes.size() - source.taken);
  if (n != 0) std::memcpy(buffer, source.bytes.data() + source.taken, n); // an empty span has no data()
  source.taken += n;
  return static_cast<unsigned int>(n);
}

struct SpanStreams {
  Source input;
  std::span<std::uint8_t> output;
  std::size_t written = 0;
};

unsigned int ReadForSpan(char* buffer, unsigned int* size, void* param) {
  return Read(buffer, size, static_cast<SpanStreams*>(param)->input);
}

// Bytes past the output span are dropped; the caller compares `written` with what it expected.
void WriteToSpan(char* buffer, unsigned int* size, void* param) {
  auto& s = *static_cast<SpanStreams*>(param);
  const std::size_t n = std::min<std::size_t>(*size, s.output.size() - s.written);
  std::memcpy(s.output.data() + s.written, buffer, n);
  s.written += *size;
}

struct VectorStreams {
  Source input;
  std::vector<std::uint8_t>* output;
};

unsigned int ReadForVector(char* buffer, unsigned int* size, void* param) {
  return Read(buffer, size, static_cast<VectorStreams*>(param)->input);
}

void WriteToVector(char* buffer, unsigned int* size, void* param) {
  auto& s = *static_cast<VectorStreams*>(param);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer);
  s.output->insert(s.output->end(), bytes, bytes + *size);
}

} // namespace

StormCodec::StormCodec() : work_(WorkBytes) {}

unsigned StormCodec::Explode(std::span<const std::uint8_t> stream, std::span<std::uint8_t> output,
                             std::size_t& written) {
  SpanStreams s{{stream}, output};
  const unsigned result = explode(ReadForSpan, WriteToSpan, work_.data(), &s);
  written = s.written;
  return result;
}

void StormCodec::Implode(std::span<const std::uint8_t> data, ImplodeLiterals literals, unsigned dictionarySize,
                         std::vector<std::uint8_t>& stream) {
  stream.clear();
  VectorStreams s{{data}, &stream};
  unsigned int type = literals == ImplodeLiterals::Ascii ? 1 : 0;
  unsigned int size = dictionarySize;
  implode(ReadForVector, WriteToVector, work_.data(), &s, &type, &size);
}

PeerDecoded PeerExplode(std::span<const std::uint8_t> stream, std::size_t capacity) {
  PeerDecoded decoded;
  decoded.bytes.resize(capacity);
  std::size_t written = 0;
  decoded.result = StormCodec().Explode(stream, decoded.bytes, written);
  decoded.bytes.resize(std::min(written, capacity));
  return decoded;
}

std::vector<std::uint8_t> PeerImplode(std::span<const std::uint8_t> data, ImplodeLiterals literals,
                                      unsigned dictionarySize) {
  std::vector<std::uint8_t> stream;
  StormCodec().Implode(data, literals, dictionarySize, stream);
  return stream;
}
