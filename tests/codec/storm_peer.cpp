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

struct Streams {
  std::span<const std::uint8_t> input;
  std::size_t taken = 0;
  std::vector<std::uint8_t>* output;
};

unsigned int ReadInput(char* buffer, unsigned int* size, void* param) {
  auto& s = *static_cast<Streams*>(param);
  const std::size_t n = std::min<std::size_t>(*size, s.input.size() - s.taken);
  std::memcpy(buffer, s.input.data() + s.taken, n);
  s.taken += n;
  return static_cast<unsigned int>(n);
}

void WriteOutput(char* buffer, unsigned int* size, void* param) {
  auto& s = *static_cast<Streams*>(param);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer);
  s.output->insert(s.output->end(), bytes, bytes + *size);
}

} // namespace

PeerDecoded PeerExplode(std::span<const std::uint8_t> stream) {
  PeerDecoded decoded;
  Streams s{stream, 0, &decoded.bytes};
  std::vector<char> work(WorkBytes);
  decoded.result = explode(ReadInput, WriteOutput, work.data(), &s);
  return decoded;
}

std::vector<std::uint8_t> PeerImplode(std::span<const std::uint8_t> data, ImplodeLiterals literals,
                                      unsigned dictionarySize) {
  std::vector<std::uint8_t> stream;
  Streams s{data, 0, &stream};
  std::vector<char> work(WorkBytes);
  unsigned int type = literals == ImplodeLiterals::Ascii ? 1 : 0;
  unsigned int size = dictionarySize;
  implode(ReadInput, WriteOutput, work.data(), &s, &type, &size);
  return stream;
}
