// @file Decoding and encoding speed, and encoded size, of our codec beside StormLib's, on drawings
// shaped like the archive's members.
#include "corpus.h"
#include "images/implode.h"
#include "storm_peer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// A few drawings of every part category's natural size, as the archive holds them.
const std::vector<std::vector<std::uint8_t>>& Drawings() {
  static const std::vector<std::vector<std::uint8_t>> drawings = [] {
    struct Size {
      int width;
      int height;
    };
    constexpr Size Sizes[] = {{148, 60}, {60, 80},  {90, 50},   {148, 122}, {224, 225}, {240, 150},
                              {120, 80}, {190, 80}, {140, 130}, {90, 60},   {170, 90},  {240, 150}};
    std::vector<std::vector<std::uint8_t>> made;
    std::uint32_t seed = 100;
    for (const Size s : Sizes)
      for (int i = 0; i < 4; ++i)
        made.push_back(MakeDrawing(s.width, s.height, seed++));
    return made;
  }();
  return drawings;
}

std::int64_t TotalBytes() {
  std::int64_t total = 0;
  for (const auto& d : Drawings())
    total += std::int64_t(d.size());
  return total;
}

// StormLib's streams of every drawing, which both decoders then read.
std::vector<std::vector<std::uint8_t>> StormStreams(ImplodeLiterals literals) {
  std::vector<std::vector<std::uint8_t>> streams;
  for (const auto& d : Drawings())
    streams.push_back(PeerImplode(d, literals, 4096));
  return streams;
}

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "bench_codec: %s\n", what);
  std::abort();
}

void DecodeOurs(benchmark::State& state, ImplodeLiterals literals) {
  const auto streams = StormStreams(literals);
  std::vector<std::uint8_t> out(1 << 20);
  for (auto _ : state) {
    for (std::size_t i = 0; i < streams.size(); ++i) {
      std::size_t written = 0;
      const ExplodeResult result = Explode(streams[i], out, written);
      Check(result == ExplodeResult::Ok && written == Drawings()[i].size(), "our decoder failed");
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes());
}

void DecodeStorm(benchmark::State& state, ImplodeLiterals literals) {
  const auto streams = StormStreams(literals);
  std::vector<std::uint8_t> out(1 << 20);
  StormCodec storm;
  for (auto _ : state) {
    for (std::size_t i = 0; i < streams.size(); ++i) {
      std::size_t written = 0;
      const unsigned result = storm.Explode(streams[i], out, written);
      Check(result == 0 && written == Drawings()[i].size(), "StormLib's decoder failed");
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes());
}

void EncodeOurs(benchmark::State& state, ImplodeLiterals literals) {
  for (const auto& d : Drawings()) {
    std::vector<std::uint8_t> back(d.size());
    std::size_t written = 0;
    Check(Explode(Implode(d, literals, 4096), back, written) == ExplodeResult::Ok && back == d,
          "our encoder's stream does not decode");
  }
  std::size_t encoded = 0;
  for (auto _ : state) {
    encoded = 0;
    for (const auto& d : Drawings()) {
      const auto stream = Implode(d, literals, 4096);
      encoded += stream.size();
      benchmark::DoNotOptimize(stream.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes());
  state.counters["ratio"] = double(encoded) / double(TotalBytes());
  state.counters["encoded"] = double(encoded);
}

void EncodeStorm(benchmark::State& state, ImplodeLiterals literals) {
  StormCodec storm;
  std::vector<std::uint8_t> stream;
  std::size_t encoded = 0;
  for (auto _ : state) {
    encoded = 0;
    for (const auto& d : Drawings()) {
      storm.Implode(d, literals, 4096, stream);
      encoded += stream.size();
      benchmark::DoNotOptimize(stream.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes());
  state.counters["ratio"] = double(encoded) / double(TotalBytes());
  state.counters["encoded"] = double(encoded);
}

BENCHMARK_CAPTURE(DecodeOurs, binary, ImplodeLiterals::Binary);
BENCHMARK_CAPTURE(DecodeStorm, binary, ImplodeLiterals::Binary);
BENCHMARK_CAPTURE(DecodeOurs, ascii, ImplodeLiterals::Ascii);
BENCHMARK_CAPTURE(DecodeStorm, ascii, ImplodeLiterals::Ascii);
BENCHMARK_CAPTURE(EncodeOurs, binary, ImplodeLiterals::Binary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeStorm, binary, ImplodeLiterals::Binary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeOurs, ascii, ImplodeLiterals::Ascii)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeStorm, ascii, ImplodeLiterals::Ascii)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
