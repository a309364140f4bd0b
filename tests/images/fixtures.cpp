// @file Fixtures for the image tests.
#include "fixtures.h"

#include "images/le.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

// Builds inputs for the image tests in memory and on disk. MakeBmp lays out a bitmap file in two
// parts: it first collects the info header, colour table and gap, because only their total length
// gives the pixel offset for the file header, then joins the parts. PatternImage takes its colours
// from SmallColors, so equal arguments give equal pictures and a test can rebuild its expected
// result. TScratchDir owns a fresh directory from construction to destruction, and Write puts
// files below it.
std::vector<BYTE> MakeBmp(const TBmpSpec& spec) {
  std::vector<BYTE> info;
  const bool core = spec.headerSize == 12;
  const std::size_t entryBytes = core ? 3 : 4;
  PutU32(info, spec.headerSize);
  if (core) {
    PutU16(info, WORD(spec.width));
    PutU16(info, WORD(spec.height));
    PutU16(info, 1);
    PutU16(info, spec.bits);
  } else {
    PutU32(info, DWORD(spec.width));
    PutU32(info, DWORD(spec.height));
    PutU16(info, 1);
    PutU16(info, spec.bits);
    PutU32(info, spec.compression);
    PutU32(info, spec.sizeImage);
    PutU32(info, 0);
    PutU32(info, 0);
    PutU32(info, spec.colorsUsed);
    PutU32(info, 0);
    // Sizes above 40 are padded with zeros; a size below 40 still gets all 40 bytes, since max
    // never cuts fields already written.
    info.resize(std::max<std::size_t>(spec.headerSize, info.size()), 0);
  }
  for (const RGBQUAD& c : spec.colors) {
    info.push_back(c.rgbBlue);
    info.push_back(c.rgbGreen);
    info.push_back(c.rgbRed);
    if (entryBytes == 4) info.push_back(c.rgbReserved);
  }
  info.resize(info.size() + spec.gap, 0xEE);

  std::vector<BYTE> out;
  if (spec.fileHeader) {
    // With a 40-byte header, four colours and no gap this is 14 + 40 + 16 = 70.
    const std::size_t offBits = 14 + info.size();
    PutU16(out, 0x4D42);
    PutU32(out, DWORD(offBits + spec.pixels.size()));
    PutU32(out, 0);
    PutU32(out, DWORD(offBits));
  }
  out.insert(out.end(), info.begin(), info.end());
  out.insert(out.end(), spec.pixels.begin(), spec.pixels.end());
  return out;
}

std::vector<RGBQUAD> SmallColors(std::size_t count) {
  std::vector<RGBQUAD> colors;
  const RGBQUAD base[] = {{0, 0, 0, 0}, {0, 0, 200, 0}, {0, 180, 0, 0}, {190, 0, 0, 0}};
  for (std::size_t i = 0; i < count; ++i) {
    if (i < 4) {
      colors.push_back(base[i]);
    } else {
      // Entry 4 gives v = 40 + 28 = 68 and so blue 68, green 34, red 187.
      const BYTE v = BYTE(40 + (i * 7) % 200);
      colors.push_back({v, BYTE(v / 2), BYTE(255 - v), 0});
    }
  }
  return colors;
}

TDib8 PatternImage(int width, int height, int colorCount, int seed) {
  TDib8 image;
  image.width = width;
  image.height = height;
  image.colors = SmallColors(std::size_t(colorCount));
  image.pixels.resize(std::size_t(width) * std::size_t(height));
  // Rows are packed without padding. Pixel (5, 3) with seed 2 and 4 colours is (1 + 6 + 0) % 4 =
  // 3.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.pixels[std::size_t(y * width + x)] = BYTE((x / 3 + y * seed + (x * y) % 5) % colorCount);
  return image;
}

TScratchDir::TScratchDir() {
  // mkdtemp replaces the six X characters in place, so the pattern must be a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "likoton-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TScratchDir::~TScratchDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

void TScratchDir::Write(const std::string& name, const std::vector<BYTE>& bytes) const {
  const auto path = path_ / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
