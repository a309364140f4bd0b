// @file Files and paths: the program's data paths are written with backslashes and in any case; here they
// become paths of this file system, and files are read with bounds and written without ever leaving a
// half-written file behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// '\' becomes '/'.
std::string NormalizeSeparators(std::string_view path);

// The existing file or directory that a data path names: separators normalised, then, where a component
// does not exist exactly, the first entry of its directory (in byte order) that matches it without regard
// to ASCII case. Relative paths are taken from the current directory. None when nothing matches.
std::optional<std::string> ResolveDataPath(std::string_view path);

// The whole file (at most `maxBytes`; a larger file gives none), or none when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(std::string_view path, std::size_t maxBytes);

// Writes `bytes` to a temporary file in the target's directory, flushes it to disk and renames it over
// the target. On any failure the temporary file is removed and the target is left as it was.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

// A file opened read-only by data path, read at explicit offsets.
class TReadOnlyFile {
public:
  static std::unique_ptr<TReadOnlyFile> Open(std::string_view path); // null when it cannot be opened
  TReadOnlyFile(const TReadOnlyFile&) = delete;
  TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;
  ~TReadOnlyFile();

  std::uint64_t Size() const { return size_; }
  // Reads up to `buffer.size()` bytes at `offset`; returns how many were read (fewer at the end).
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const;

private:
  TReadOnlyFile(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}
  int descriptor_;
  std::uint64_t size_;
};

std::string GetCurrentDir();
bool SetCurrentDir(const std::string& directory);

// The running program's file (from /proc/self/exe); empty when it cannot be found.
std::string ExecutablePath();
