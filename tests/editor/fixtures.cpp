// @file Small fixtures of the editor tests.
#include "fixtures.h"

#include "images/le.h"

#include <fstream>
#include <iterator>
#include <random>

// Builds hot-spot files in memory for the editor tests and gives them a scratch directory and
// whole-file reading and writing. HotSpotFile writes a count and then one HotSpotRecord for each
// spot, in the order given.
std::vector<std::uint8_t> HotSpotRecord(const TSpotFixture& spot) {
  std::vector<std::uint8_t> out;
  // The stored length covers the vertices, the name with its zero byte and the last word, but
  // neither itself nor the vertex count. A rectangle named "v12003" stores 16 + 6 + 1 + 2 = 25 and
  // takes 29 bytes.
  PutU16(out, std::uint16_t(4 * spot.vertices.size() + spot.name.size() + 1 + 2));
  PutU16(out, std::uint16_t(spot.vertices.size()));
  for (const auto& [x, y] : spot.vertices) {
    PutU16(out, std::uint16_t(x));
    PutU16(out, std::uint16_t(y));
  }
  out.insert(out.end(), spot.name.begin(), spot.name.end());
  out.push_back(0);
  PutU16(out, spot.unused);
  return out;
}

TSpotFixture RectangleSpot(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                           std::string name) {
  return {{{left, top}, {right, top}, {right, bottom}, {left, bottom}}, std::move(name)};
}

std::vector<std::uint8_t> HotSpotFile(const std::vector<TSpotFixture>& spots, int count) {
  std::vector<std::uint8_t> out;
  // A negative count writes the real number of spots; any other value is written as given, even if
  // it disagrees with the records.
  PutU16(out, std::uint16_t(count < 0 ? int(spots.size()) : count));
  for (const auto& spot : spots) {
    const auto record = HotSpotRecord(spot);
    out.insert(out.end(), record.begin(), record.end());
  }
  return out;
}

TScratchDir::TScratchDir() {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() / ("likoton-editor-test-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TScratchDir::~TScratchDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  // A file that can't be opened gives an empty vector, not an exception.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // Replaces an existing file but doesn't create directories, so callers make them first.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
