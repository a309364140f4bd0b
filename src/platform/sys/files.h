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
// to ASCII case. Relative paths are taken from the current directory. A relative path, or one inside the
// data directory, is looked for in the data's language folder first when one is set: a file there stands
// for the file of the same path outside it. None when nothing matches.
std::optional<std::string> ResolveDataPath(std::string_view path);
// The folder `folder` of `dataDirectory` (the program's data directory, ending in '/', and the current
// directory while the program runs) holds the files of the program's language where they differ from the
// data's own; an empty folder: none.
void SetDataLanguageFolder(std::string dataDirectory, std::string folder);

// The whole file (at most `maxBytes`; a larger file gives none), or none when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(std::string_view path, std::size_t maxBytes);

// Why the last TReadOnlyFile::Open, ReadWholeFile, TTextFile::Open, TOutputFile call or WriteFileAtomically of this
// thread failed, as a short text for a message: "no such file", "not a regular file", "larger than 4096 bytes", or the
// system's own reason
// ("Permission denied").
std::string LastFileError();

// An output file being written. A regular file (or one that does not exist yet) is written under a
// temporary name in its directory and renamed over it by Commit, so the old file stays whole until the new
// one is complete; a symbolic link is followed and the file it names is the one replaced (the link stays).
// A device or FIFO is written directly (-o /dev/stdout). A directory or socket is refused.
class TOutputFile {
public:
  // Null when the target cannot be written (LastFileError says why).
  static std::unique_ptr<TOutputFile> Create(const std::string& path);
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;
  // Without a Commit the temporary file is removed and the target is left as it was.
  ~TOutputFile();

  int Descriptor() const { return descriptor_; }
  bool Write(std::span<const std::uint8_t> bytes);
  // Flushes the file to disk and puts it in the target's place; false (LastFileError says why) leaves the
  // target as it was.
  bool Commit();

private:
  TOutputFile(int descriptor, std::string target, std::string temporary);
  int descriptor_;
  std::string target_;
  std::string temporary_; // empty: the target itself is written
};

// `bytes` as the whole content of the output file at `path` (TOutputFile: written, flushed, then put in
// place). On any failure the target is left as it was (LastFileError says why).
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

// True when `path` names an existing file that this user may not write, or whose permissions give no one
// write access (a file marked read-only, which the superuser could otherwise replace).
bool IsReadOnlyFile(const std::string& path);

// A file opened read-only by data path, read at explicit offsets.
class TReadOnlyFile {
public:
  // Null when the file cannot be opened or is not a regular file: a FIFO, socket, device or directory is
  // refused at once, without waiting on it (LastFileError says why).
  static std::unique_ptr<TReadOnlyFile> Open(std::string_view path);
  TReadOnlyFile(const TReadOnlyFile&) = delete;
  TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;
  ~TReadOnlyFile();

  std::uint64_t Size() const { return size_; }
  // Reads up to `buffer.size()` bytes at `offset`; returns how many were read (fewer at the end).
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const;
  // A path that opens this very file again while it stays open, for a library that takes only a path.
  std::string ReopenPath() const;

private:
  TReadOnlyFile(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}
  int descriptor_;
  std::uint64_t size_;
};

// A file read as the C library reads one opened in text mode ("rt"): a CR directly before an LF is
// dropped, so CR LF line ends read as LF, and a Ctrl-Z (0x1A) ends the text.
class TTextFile {
public:
  static std::unique_ptr<TTextFile> Open(std::string_view path); // by data path; null when it cannot be opened
  static std::unique_ptr<TTextFile> FromBytes(std::span<const std::uint8_t> bytes); // the bytes as a file
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;
  ~TTextFile();

  int GetChar(); // the next character as 0-255, or -1 at the end
  // fgets: up to `buffer.size() - 1` characters, stopping after a line feed, then a zero byte. Returns
  // how many characters were stored (a line may hold zero bytes); 0, with the buffer untouched, when the
  // text has ended before any character or the buffer has no room for one.
  std::size_t GetLine(std::span<char> buffer);

private:
  explicit TTextFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

std::string GetCurrentDir();
bool SetCurrentDir(const std::string& directory);

// The running program's file (from /proc/self/exe); empty when it cannot be found.
std::string ExecutablePath();
