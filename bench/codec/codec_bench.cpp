// @file Decoding and encoding speed, and encoded size, of our codec beside StormLib's, on drawings
// shaped like the archive's members, and on the kit archive's own drawings when it has been built.
#include "corpus.h"
#include "images/implode.h"
#include "images/le.h"
#include "storm_peer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A few drawings of every part category's natural size, as the archive holds them.
const std::vector<std::vector<std::uint8_t>>& Drawings() {
  // The lambda fills a function-local static, so the drawings are made once, on the first call,
  // and later calls return the same vector. The timed loops can therefore call Drawings() without
  // paying for generation again.
  static const std::vector<std::vector<std::uint8_t>> drawings = [] {
    struct Size {
      int width;
      int height;
    };
    // Twelve sizes with four drawings each give 48 drawings, on seeds 100 to 147. The size 240 x
    // 150 stands twice because two categories share it, and its two groups get different seeds.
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

// The pixel bytes of every member of the kit's image archive (LIKOTON_BENCH_KIT names another archive);
// none when there is no archive. Layout: member count at 8, colour table bits at 12, the colour table,
// then (offset, stored size) per member; a member is 54 header bytes, then its implode stream.
const std::vector<std::vector<std::uint8_t>>& KitDrawings() {
  // The return type is spelled out because the lambda returns both a named vector and a bare {},
  // and a type cannot be deduced from the latter.
  static const std::vector<std::vector<std::uint8_t>> drawings = []() -> std::vector<std::vector<std::uint8_t>> {
    const char* chosen = std::getenv("LIKOTON_BENCH_KIT");
    // The environment variable gives the whole path of an archive, not a directory to which
    // lkt.img is added.
    std::ifstream in(chosen != nullptr ? std::string(chosen) : std::string(LIKOTON_KIT_DIR) + "/lkt.img",
                     std::ios::binary);
    // A stream that failed to open reads as already ended, so a missing archive becomes an empty
    // byte vector here and no exception is thrown.
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::vector<std::uint8_t>> members;
    const std::uint32_t count = GetU32(file, 8);
    const std::uint32_t colorBits = GetU32(file, 12);
    // This bounds the shift in the next step. At the limit of 8 bits the colour table takes 4 *
    // 256 bytes, so the member index starts at 16 + 1024 = 1040.
    if (colorBits > 8) return members;
    const std::size_t index = 16 + (std::size_t(4) << colorBits);
    // An index that runs past the end of the file ends the loop and keeps the members read so far,
    // whereas a bad member further down discards them all.
    for (std::uint32_t i = 0; i < count && Fits(file, index + 8 * std::size_t(i), 8); ++i) {
      const std::uint32_t offset = GetU32(file, index + 8 * std::size_t(i));
      const std::uint32_t stored = GetU32(file, index + 8 * std::size_t(i) + 4);
      const std::uint32_t pixels = GetU32(file, std::size_t(offset) + 34);
      // The test of stored against 54 must come before the subtraction below: both are unsigned,
      // so a smaller value would wrap to a huge stream length. The cap on pixels, 4 MiB, limits
      // what a damaged header can make the vector allocate.
      if (stored < 54 || !Fits(file, offset, stored) || pixels > (1u << 22)) return {};
      std::vector<std::uint8_t> member(pixels);
      std::size_t written = 0;
      const auto stream = std::span(file).subspan(std::size_t(offset) + 54, stored - 54);
      // The output is exactly as large as the header announces, and the stream must fill it
      // completely. One failure returns an empty corpus, which the kit benchmarks report as a skip
      // instead of measuring a partial set.
      if (Explode(stream, member, written) != ExplodeResult::Ok || written != pixels) return {};
      members.push_back(std::move(member));
    }
    return members;
  }();
  return drawings;
}

// English text: the licence texts every Debian system has (LIKOTON_BENCH_TEXTS names another directory).
const std::vector<std::vector<std::uint8_t>>& Texts() {
  static const std::vector<std::vector<std::uint8_t>> texts = [] {
    const char* chosen = std::getenv("LIKOTON_BENCH_TEXTS");
    const std::filesystem::path dir = chosen != nullptr ? chosen : "/usr/share/common-licenses";
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code passed in, a directory that cannot be opened gives an empty range
    // instead of throwing. Symbolic links are passed over so that a text reachable under a second
    // name is not counted twice.
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
      if (entry.is_regular_file() && !entry.is_symlink()) files.push_back(entry.path());
    // Directory order is unspecified. Sorting fixes the corpus order from run to run, and with it
    // which encoder goes first on which text in EncodeSideBySide.
    std::sort(files.begin(), files.end());
    std::vector<std::vector<std::uint8_t>> read;
    for (const auto& file : files) {
      std::ifstream in(file, std::ios::binary);
      read.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return read;
  }();
  return texts;
}

using Corpus = const std::vector<std::vector<std::uint8_t>>& (*)();

// Throughput is counted in unpacked bytes for encoders and decoders alike, so their speeds can be
// compared whatever the streams' sizes. The corpus passed here must be the one the benchmark
// looped over.
std::int64_t TotalBytes(Corpus corpus = Drawings) {
  std::int64_t total = 0;
  for (const auto& d : corpus())
    total += std::int64_t(d.size());
  return total;
}

// StormLib's streams of every drawing, which both decoders then read.
std::vector<std::vector<std::uint8_t>> StormStreams(ImplodeLiterals literals) {
  // Streams keep the order of Drawings(), since the decoding benchmarks compare the size decoded
  // from stream i with that of drawing i.
  std::vector<std::vector<std::uint8_t>> streams;
  for (const auto& d : Drawings())
    streams.push_back(PeerImplode(d, literals, 4096));
  return streams;
}

// Unlike assert, this also works in builds with NDEBUG. A failure ends the whole run, so no
// figures are printed for a codec that gave a wrong result.
void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "bench_codec: %s\n", what);
  std::abort();
}

// The streams are made before the loop, so encoding is not timed. Inside it, the status and the
// decoded size are checked, but not the pixels, which keeps the check small beside the decoding.
void DecodeOurs(benchmark::State& state, ImplodeLiterals literals) {
  const auto streams = StormStreams(literals);
  // One buffer serves all streams, which keeps allocation out of the timing. It is larger than the
  // drawings, so the decoded size has to be taken from written, not from the buffer.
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

// This mirrors DecodeOurs step by step so that the two figures differ by the decoder alone.
// StormCodec is constructed outside the loop, and its success code is 0.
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

// Our streams of every drawing of the kit (the binary ones are the archive's own members).
std::vector<std::vector<std::uint8_t>> KitStreams(ImplodeLiterals literals) {
  // Here our encoder supplies the streams for both decoders, the reverse of StormStreams. The
  // order again follows the drawings, as DecodeKit pairs them by index.
  std::vector<std::vector<std::uint8_t>> streams;
  for (const auto& d : KitDrawings())
    streams.push_back(Implode(d, literals, 4096));
  return streams;
}

// Decoding the kit's streams with our decoder or StormLib's, and copying the same sizes with memcpy:
// the floor any decoder is measured against.
enum class KitDecoder { Ours, Storm, Memcpy };

void DecodeKit(benchmark::State& state, ImplodeLiterals literals, KitDecoder decoder) {
  // This comes before the streams are built and before the loop; after SkipWithError the function
  // must return without entering the loop.
  if (KitDrawings().empty()) {
    state.SkipWithError("no kit archive: build the likoton-kit target's data first");
    return;
  }
  const auto streams = KitStreams(literals);
  const auto& drawings = KitDrawings();
  std::vector<std::uint8_t> out(1 << 20);
  StormCodec storm;
  for (auto _ : state) {
    for (std::size_t i = 0; i < streams.size(); ++i) {
      std::size_t written = 0;
      // The choice is made per drawing inside the timed loop, so its small cost falls on all three
      // variants, memcpy included.
      switch (decoder) {
      case KitDecoder::Ours:
        Check(Explode(streams[i], out, written) == ExplodeResult::Ok && written == drawings[i].size(),
              "our decoder failed");
        break;
      case KitDecoder::Storm:
        Check(storm.Explode(streams[i], out, written) == 0 && written == drawings[i].size(),
              "StormLib's decoder failed");
        break;
      case KitDecoder::Memcpy:
        std::memcpy(out.data(), drawings[i].data(), drawings[i].size());
        break;
      }
      benchmark::DoNotOptimize(out.data());
      // This makes the compiler treat the bytes in out as read. Without it, the copies, which the
      // next drawing overwrites, could be dropped as dead stores.
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes(KitDrawings));
}

void EncodeOurs(benchmark::State& state, ImplodeLiterals literals, Corpus corpus) {
  if (corpus().empty()) {
    state.SkipWithError("no kit archive: build the likoton-kit target's data first");
    return;
  }
  // Each drawing goes through a full round trip before timing starts. Unlike the decoding
  // benchmarks, this compares the content, so a fast encoder that loses pixels aborts the run.
  for (const auto& d : corpus()) {
    std::vector<std::uint8_t> back(d.size());
    std::size_t written = 0;
    Check(Explode(Implode(d, literals, 4096), back, written) == ExplodeResult::Ok && back == d,
          "our encoder's stream does not decode");
  }
  std::size_t encoded = 0;
  for (auto _ : state) {
    // Resetting per pass leaves the size of a single pass after the loop, however many iterations
    // the library chose.
    encoded = 0;
    for (const auto& d : corpus()) {
      const auto stream = Implode(d, literals, 4096);
      encoded += stream.size();
      benchmark::DoNotOptimize(stream.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes(corpus));
  // Encoded size over raw size, so lower is better: 25,000 bytes from 100,000 give 0.25.
  state.counters["ratio"] = double(encoded) / double(TotalBytes(corpus));
  state.counters["encoded"] = double(encoded);
}

// The codec and the output vector are reused across drawings, while EncodeOurs receives a new
// vector from each call, and that allocation is part of its time.
void EncodeStorm(benchmark::State& state, ImplodeLiterals literals, Corpus corpus) {
  if (corpus().empty()) {
    state.SkipWithError("no kit archive: build the likoton-kit target's data first");
    return;
  }
  StormCodec storm;
  std::vector<std::uint8_t> stream;
  std::size_t encoded = 0;
  for (auto _ : state) {
    encoded = 0;
    for (const auto& d : corpus()) {
      storm.Implode(d, literals, 4096, stream);
      encoded += stream.size();
      benchmark::DoNotOptimize(stream.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes(corpus));
  state.counters["ratio"] = double(encoded) / double(TotalBytes(corpus));
  state.counters["encoded"] = double(encoded);
}

// Both encoders on each drawing in turn, the one that goes first alternating, so that a slower moment of
// a shared machine falls on both alike: the speed and size ratios are the figures to read.
void EncodeSideBySide(benchmark::State& state, ImplodeLiterals literals, Corpus corpus) {
  if (corpus().empty()) {
    state.SkipWithError("no kit archive: build the likoton-kit target's data first");
    return;
  }
  using Clock = std::chrono::steady_clock;
  StormCodec storm;
  std::vector<std::uint8_t> theirStream;
  Clock::duration ourTime{};
  Clock::duration theirTime{};
  std::size_t ourSize = 0;
  std::size_t theirSize = 0;
  bool oursFirst = true;
  // The library's own time for this benchmark covers both encoders together. Each one's share
  // comes from the clock readings in the lambdas, which add up over all passes, while the sizes
  // restart with each pass.
  for (auto _ : state) {
    ourSize = theirSize = 0;
    for (const auto& d : corpus()) {
      const auto ours = [&] {
        const auto start = Clock::now();
        const auto stream = Implode(d, literals, 4096);
        benchmark::DoNotOptimize(stream.data());
        // The clock is read before the size is added and before the stream is destroyed, so
        // neither counts as encoding time.
        ourTime += Clock::now() - start;
        ourSize += stream.size();
      };
      const auto theirs = [&] {
        const auto start = Clock::now();
        storm.Implode(d, literals, 4096, theirStream);
        benchmark::DoNotOptimize(theirStream.data());
        theirTime += Clock::now() - start;
        theirSize += theirStream.size();
      };
      if (oursFirst) {
        ours();
        theirs();
      } else {
        theirs();
        ours();
      }
      // The flag carries over from pass to pass. With the 48 made drawings each encoder leads on
      // 24, the same ones every pass; with an odd count the lead on each drawing swaps between
      // passes.
      oursFirst = !oursFirst;
    }
  }
  // The two ratios point in opposite directions. Speed is their time over ours, so 30 ms against
  // 20 ms gives 1.5 and above 1 we are faster; size is ours over theirs, so below 1 our streams
  // are smaller.
  state.counters["speed_ratio"] = double(theirTime.count()) / double(ourTime.count());
  state.counters["size_ratio"] = double(ourSize) / double(theirSize);
}

BENCHMARK_CAPTURE(DecodeOurs, binary, ImplodeLiterals::Binary);
BENCHMARK_CAPTURE(DecodeStorm, binary, ImplodeLiterals::Binary);
BENCHMARK_CAPTURE(DecodeOurs, ascii, ImplodeLiterals::Ascii);
BENCHMARK_CAPTURE(DecodeStorm, ascii, ImplodeLiterals::Ascii);
BENCHMARK_CAPTURE(DecodeKit, ours_binary, ImplodeLiterals::Binary, KitDecoder::Ours);
BENCHMARK_CAPTURE(DecodeKit, storm_binary, ImplodeLiterals::Binary, KitDecoder::Storm);
BENCHMARK_CAPTURE(DecodeKit, ours_ascii, ImplodeLiterals::Ascii, KitDecoder::Ours);
BENCHMARK_CAPTURE(DecodeKit, storm_ascii, ImplodeLiterals::Ascii, KitDecoder::Storm);
// The literal mode has no effect on the copy itself; it merely selects the streams that DecodeKit
// prepares beforehand.
BENCHMARK_CAPTURE(DecodeKit, memcpy, ImplodeLiterals::Binary, KitDecoder::Memcpy);
BENCHMARK_CAPTURE(EncodeOurs, binary, ImplodeLiterals::Binary, Drawings)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeStorm, binary, ImplodeLiterals::Binary, Drawings)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeOurs, ascii, ImplodeLiterals::Ascii, Drawings)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeStorm, ascii, ImplodeLiterals::Ascii, Drawings)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeOurs, kit_binary, ImplodeLiterals::Binary, KitDrawings)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeStorm, kit_binary, ImplodeLiterals::Binary, KitDrawings)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeOurs, kit_ascii, ImplodeLiterals::Ascii, KitDrawings)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeStorm, kit_ascii, ImplodeLiterals::Ascii, KitDrawings)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeSideBySide, binary, ImplodeLiterals::Binary, Drawings)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeSideBySide, ascii, ImplodeLiterals::Ascii, Drawings)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeSideBySide, kit_binary, ImplodeLiterals::Binary, KitDrawings)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeSideBySide, kit_ascii, ImplodeLiterals::Ascii, KitDrawings)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeSideBySide, text_binary, ImplodeLiterals::Binary, Texts)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeSideBySide, text_ascii, ImplodeLiterals::Ascii, Texts)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
