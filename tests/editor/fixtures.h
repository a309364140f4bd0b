// @file Small fixtures of the editor tests, made in code: hot-spot files, portrait files, a scratch
// directory.
#pragma once

#include "editor/editor_state.h"
#include "hot_spots_fixture.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// One hot-spot record: S, N, the vertices, the name and its terminator, the unused value.
std::vector<std::uint8_t> HotSpotRecord(const TSpotFixture& spot);
// A hot-spot file: the count (by default the number of spots) and the records.
std::vector<std::uint8_t> HotSpotFile(const std::vector<TSpotFixture>& spots, int count = -1);

// A fresh empty directory under the system's temporary directory, removed with the object.
class TScratchDir {
public:
  TScratchDir();
  ~TScratchDir();
  TScratchDir(const TScratchDir&) = delete;
  TScratchDir& operator=(const TScratchDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
  std::filesystem::path path_;
};

std::vector<std::uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
