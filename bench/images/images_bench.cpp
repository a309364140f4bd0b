// @file Loading drawings: the work the part picker does for each visible cell.
#include "images/bmpfile.h"
#include "images/imgarc.h"
#include "platform/sys/files.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

// A drawing of the hair category's size in the manner of line art: white with strokes of greys.
TDib8 Drawing(int seed) {
  // Each colour index equals its grey level, so the fill value 255 is white and the strokes, below
  // 200, are darker.
  TDib8 image;
  image.width = 224;
  image.height = 225;
  image.colors.resize(256);
  for (std::size_t i = 0; i < 256; ++i)
    image.colors[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
  image.pixels.assign(std::size_t(image.width * image.height), 255);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if ((x * 7 + y * seed) % 23 < 3) image.pixels[std::size_t(y * image.width + x)] = BYTE((x + y) % 200);
  return image;
}

// The name is fixed, and the caller removes the file after its loop.
std::string ScratchFile(const std::string& name, const std::vector<BYTE>& bytes) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  WriteFileAtomically(path, bytes);
  return path;
}

void BM_LoadArchiveMember(benchmark::State& state) {
  std::vector<TArchiveMember> members;
  // Adding 100 and dropping the first digit pads the number to two digits: 3 becomes 103, then 03,
  // giving V05030.BMP.
  for (int i = 0; i < 20; ++i)
    members.push_back({"V05" + std::to_string(100 + i).substr(1) + "0.BMP", Drawing(i)});
  const std::string path = ScratchFile(
      "bench_images.img", BuildImageArchive(Drawing(0).colors, members, true, ImplodeLiterals::Binary, 4096));
  ImgArc archive(path);
  TPalette slot;
  int member = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(archive.LoadMember(member, slot));
    // Cycles through the 20 members, so successive loads do not repeat one drawing.
    member = (member + 1) % archive.MemberCount();
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadArchiveMember);

void BM_LoadBmpFile(benchmark::State& state) {
  const std::string path = ScratchFile("bench_images.bmp", EncodeBmpFile(Drawing(3)));
  TPalette slot;
  // Unlike the archive, which is opened once before timing, the path is handed over anew for each
  // load.
  for (auto _ : state)
    benchmark::DoNotOptimize(LoadBmpFile(path, slot));
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadBmpFile);

} // namespace
