// @file Files and paths of the platform layer (POSIX).
#include "sys/files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// stat follows symbolic links, so a link whose target is gone counts as missing. A path that
// cannot be examined, for example for lack of permission, counts as missing too.
bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// The entry of `directory` that matches `name` without regard to ASCII case; the first in byte order, so
// that the choice does not depend on the order in which the directory lists its entries.
std::optional<std::string> FindEntryIgnoringCase(const std::string& directory, std::string_view name) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> best;
  // An entry from readdir may be overwritten by the next call, so the best match is kept as a
  // copy. For "readme.txt" with both "README.TXT" and "Readme.txt" present, "README.TXT" wins,
  // because 'E' sorts before 'e'.
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view candidate = entry->d_name;
    if (EqualIgnoringAsciiCase(candidate, name) && (!best || candidate < *best)) best = std::string(candidate);
  }
  ::closedir(dir);
  return best;
}

// Set on failure and not cleared by a later success, so it has a meaning only right after a call
// that failed. Each thread has its own text.
thread_local std::string lastFileError;

// The null pointer type converts to a unique_ptr of either file class, so one return statement
// both records the reason and fails.
std::nullptr_t FailWith(std::string reason) {
  lastFileError = std::move(reason);
  return nullptr;
}

bool WriteFailed(std::string reason) {
  lastFileError = std::move(reason);
  return false;
}

// write may take fewer bytes than asked, so the loop goes on from the first byte not yet taken. On
// failure errno is left for the caller to turn into text.
bool WriteAll(int descriptor, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC; // a write that takes nothing without an error of its own has met a full disk
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

} // namespace

std::string NormalizeSeparators(std::string_view path) {
  std::string result(path);
  std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

namespace {

std::string DataDirectory, DataLanguageFolder;

// `normal` must not be empty, since its first character is read. For "Data/MAIN.TXT" with
// "data/main.txt" on disk, the first step gives "data/" and the second looks inside it for
// "MAIN.TXT", giving "data/main.txt".
std::optional<std::string> ResolveExistingPath(const std::string& normal) {
  if (Exists(normal)) return normal;

  // Walk the components, keeping the exact name where it exists.
  std::string resolved = normal.front() == '/' ? "/" : "";
  std::size_t start = 0;
  while (start <= normal.size()) {
    std::size_t end = normal.find('/', start);
    if (end == std::string::npos) end = normal.size();
    const std::string_view component = std::string_view(normal).substr(start, end - start);
    start = end + 1;
    // Doubled and trailing slashes give empty components, which are skipped. The leading slash of
    // an absolute path is already in `resolved`.
    if (component.empty()) continue;
    std::string exact = resolved + std::string(component);
    if (component == "." || component == ".." || Exists(exact)) {
      resolved = exact;
    } else {
      const auto match = FindEntryIgnoringCase(resolved, component);
      if (!match) return std::nullopt;
      resolved += *match;
    }
    if (end < normal.size()) resolved += '/';
  }
  // A directory entry can match by name and still lead nowhere, as a dangling link does, so the
  // finished path is tested once more.
  if (Exists(resolved)) return resolved;
  return std::nullopt;
}

} // namespace

void SetDataLanguageFolder(std::string dataDirectory, std::string folder) {
  DataDirectory = NormalizeSeparators(dataDirectory);
  DataLanguageFolder = std::move(folder);
}

std::optional<std::string> ResolveDataPath(std::string_view path) {
  const std::string normal = NormalizeSeparators(path);
  if (normal.empty()) return std::nullopt;
  // With folder "en" and data directory "/app/data/", "/app/data/help.txt" is tried as
  // "/app/data/en/help.txt", and "help.txt" as "en/help.txt". When that file does not exist, the
  // plain path is resolved instead.
  if (!DataLanguageFolder.empty()) {
    std::optional<std::string> localized;
    if (normal.front() != '/')
      localized = ResolveExistingPath(DataLanguageFolder + '/' + normal);
    else if (!DataDirectory.empty() && normal.starts_with(DataDirectory))
      localized = ResolveExistingPath(DataDirectory + DataLanguageFolder + '/' + normal.substr(DataDirectory.size()));
    if (localized) return localized;
  }
  return ResolveExistingPath(normal);
}

std::unique_ptr<TReadOnlyFile> TReadOnlyFile::Open(std::string_view path) {
  const auto resolved = ResolveDataPath(path);
  if (!resolved) return FailWith("no such file");
  // A socket cannot even be opened; it is refused, as every other kind that is not a regular file.
  struct stat named {};
  if (::stat(resolved->c_str(), &named) == 0 && !S_ISREG(named.st_mode)) return FailWith("not a regular file");
  // Non-blocking, so that opening a FIFO does not wait for a writer; only regular files are kept.
  const int descriptor = ::open(resolved->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return FailWith(std::strerror(errno));
  // The path may name something else by the time it is opened, so the kind and the size are taken
  // from the descriptor itself.
  struct stat info {};
  const bool described = ::fstat(descriptor, &info) == 0;
  // Saved at once, because close may change errno before the reason is made.
  const int error = errno;
  if (!described || !S_ISREG(info.st_mode)) {
    ::close(descriptor);
    return FailWith(described ? "not a regular file" : std::strerror(error));
  }
  return std::unique_ptr<TReadOnlyFile>(new TReadOnlyFile(descriptor, std::uint64_t(info.st_size)));
}

TReadOnlyFile::~TReadOnlyFile() { ::close(descriptor_); }

std::string TReadOnlyFile::ReopenPath() const { return "/proc/self/fd/" + std::to_string(descriptor_); }

// pread leaves the descriptor's own position alone, so calls are independent of each other and can
// come in any order.
std::size_t TReadOnlyFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const {
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n = ::pread(descriptor_, buffer.data() + done, buffer.size() - done, off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += std::size_t(n);
  }
  return done;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(std::string_view path, std::size_t maxBytes) {
  const auto file = TReadOnlyFile::Open(path);
  if (!file) return std::nullopt;
  // Tested before the buffer is allocated, so the limit bounds the memory as well as the result.
  if (file->Size() > maxBytes) {
    FailWith("larger than " + std::to_string(maxBytes) + " bytes");
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(std::size_t(file->Size()));
  // Trims the buffer to what was really read, in case the file has become shorter since it was
  // opened.
  bytes.resize(file->ReadAt(0, bytes));
  return bytes;
}

std::string LastFileError() { return lastFileError; }

namespace {

// The file a path names once its symbolic links are followed, for a target that does not exist yet (a
// dangling link names the file it would be); the path itself when it is no link.
std::string FollowLinks(std::string path) {
  // The hop limit ends the walk even when links lead round in a circle.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string link(std::size_t(PATH_MAX), '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0) return path;
    // readlink adds no terminating zero; its count is the only mark of where the name ends.
    link.resize(std::size_t(n));
    const std::filesystem::path from(path);
    // A relative link counts from the directory that holds it: "/a/b" pointing to "c/d" leads to
    // "/a/c/d".
    path = link.front() == '/' ? link : (from.parent_path() / link).string();
  }
  return path;
}

} // namespace

// Settles the real target first, then opens the file to write. An existing regular file is found
// through realpath and a missing one through FollowLinks, because rename would otherwise replace
// the link itself and not the file it names.
std::unique_ptr<TOutputFile> TOutputFile::Create(const std::string& path) {
  if (path.empty()) return FailWith("no file name");
  std::string target = path;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return FailWith("is a directory");
    if (!S_ISREG(info.st_mode)) {
      // A device or FIFO takes the bytes as they come (-o /dev/stdout); it is never replaced.
      const int descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (descriptor < 0) return FailWith(errno == ENXIO ? "is a socket" : std::strerror(errno));
      // The empty temporary name marks direct writing: Commit then skips the sync and the rename,
      // and the destructor has nothing to remove.
      return std::unique_ptr<TOutputFile>(new TOutputFile(descriptor, path, {}));
    }
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return FailWith(std::strerror(errno));
    target = resolved;
    std::free(resolved);
  } else if (errno == ENOENT) {
    target = FollowLinks(path);
  } else {
    return FailWith(std::strerror(errno));
  }
  const std::filesystem::path targetPath(target);
  // The temporary file sits beside its target because rename works only within one file system. A
  // bare file name has no parent path and uses the current directory.
  const std::filesystem::path directory = targetPath.has_parent_path() ? targetPath.parent_path() : ".";
  // A short temporary name of its own, so that a target whose name has the longest length the file system
  // accepts can still be written.
  std::random_device random;
  std::string temporary;
  int descriptor = -1;
  // Only a name already taken is worth another attempt; other errors, such as a missing directory,
  // end the loop at once.
  for (int attempt = 0; attempt < 16 && descriptor < 0; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, ".lk%08x.tmp", unsigned(random()));
    temporary = (directory / name).string();
    // O_EXCL makes the open fail if the name exists, so another file is never overwritten. A new
    // target keeps these permissions, less the process's umask.
    descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno != EEXIST) break;
  }
  if (descriptor < 0) return FailWith(std::strerror(errno));
  // A replaced file keeps its permissions, as it would when written in place.
  struct stat old {};
  // The mask drops the file type and keeps the permission bits: mode 0100644 gives 0644. For a
  // target that does not exist yet, stat fails and nothing is changed.
  if (::stat(target.c_str(), &old) == 0 && ::fchmod(descriptor, old.st_mode & 07777) != 0) {
    const int error = errno;
    ::close(descriptor);
    ::unlink(temporary.c_str());
    return FailWith(std::strerror(error));
  }
  return std::unique_ptr<TOutputFile>(new TOutputFile(descriptor, target, temporary));
}

TOutputFile::TOutputFile(int descriptor, std::string target, std::string temporary)
    : descriptor_(descriptor), target_(std::move(target)), temporary_(std::move(temporary)) {}

// After a successful Commit both tests are false. After a failed one the descriptor is already
// closed, but the temporary name is still set and its file is removed here.
TOutputFile::~TOutputFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool TOutputFile::Write(std::span<const std::uint8_t> bytes) {
  if (descriptor_ < 0) return WriteFailed("the file is closed");
  if (!WriteAll(descriptor_, bytes)) return WriteFailed(std::strerror(errno));
  return true;
}

// The order matters: sync, close, then rename, so that the new name never stands for data that has
// not reached the disk. A commit ends the writing whether it succeeds or not; later calls report a
// closed file.
bool TOutputFile::Commit() {
  if (descriptor_ < 0) return WriteFailed("the file is closed");
  const bool replacing = !temporary_.empty();
  // Devices and FIFOs are written directly and commonly refuse fsync, so it is asked only of a
  // temporary file.
  const bool synced = !replacing || ::fsync(descriptor_) == 0;
  int error = errno;
  const bool closed = ::close(descriptor_) == 0;
  // Cleared even when close reports an error, since the number may already belong to another file
  // and must not be closed again.
  descriptor_ = -1;
  // The first failure is the one reported: an error from close counts only if the sync succeeded.
  if (synced && !closed) error = errno;
  if (!synced || !closed) return WriteFailed(std::strerror(error));
  if (!replacing) return true;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return WriteFailed(std::strerror(errno));
  // The temporary name no longer exists; clearing it keeps the destructor from trying to remove
  // it.
  temporary_.clear();
  return true;
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::unique_ptr<TOutputFile> file = TOutputFile::Create(path);
  // Each step runs only if the one before succeeded, so a partly written file is never committed;
  // the destructor then removes it.
  return file && file->Write(bytes) && file->Commit();
}

bool IsReadOnlyFile(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return false;
  // The mode is tested as well as access, because access grants the superuser writing even to a
  // file of mode 0444.
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// A text file is read whole: the program's text files are small, and a larger one is refused.
constexpr std::size_t kMaxTextFileBytes = 64u << 20;

std::unique_ptr<TTextFile> TTextFile::Open(std::string_view path) {
  auto bytes = ReadWholeFile(path, kMaxTextFileBytes);
  if (!bytes) return nullptr;
  return std::unique_ptr<TTextFile>(new TTextFile(std::move(*bytes)));
}

std::unique_ptr<TTextFile> TTextFile::FromBytes(std::span<const std::uint8_t> bytes) {
  return std::unique_ptr<TTextFile>(new TTextFile(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
}

TTextFile::~TTextFile() = default;

// Bytes are returned unsigned, so 0xFF comes back as 255 and cannot be mistaken for the end.
int TTextFile::GetChar() {
  if (position_ >= bytes_.size()) return -1;
  std::uint8_t c = bytes_[position_];
  if (c == 0x1A) {
    // Moving to the end makes every later call return -1 too, whatever bytes follow the Ctrl-Z.
    position_ = bytes_.size();
    return -1;
  }
  // Steps over the CR and returns the LF. A CR that stands alone or is the last byte is returned
  // as it is.
  if (c == '\r' && position_ + 1 < bytes_.size() && bytes_[position_ + 1] == '\n') c = bytes_[++position_];
  ++position_;
  return c;
}

std::size_t TTextFile::GetLine(std::span<char> buffer) {
  if (buffer.size() < 2) return 0;
  std::size_t length = 0;
  // One place is kept for the zero byte. With a buffer of 4, "abcdef" and a line feed come out as
  // "abc", "def" and the line feed alone, so a long line takes several calls.
  while (length + 1 < buffer.size()) {
    const int c = GetChar();
    if (c < 0) break;
    buffer[length++] = char(c);
    if (c == '\n') break;
  }
  if (length > 0) buffer[length] = '\0';
  return length;
}

std::string GetCurrentDir() {
  // Passing an error code keeps the library from throwing; a failure gives an empty string.
  std::error_code error;
  auto directory = std::filesystem::current_path(error);
  return error ? std::string() : directory.string();
}

bool SetCurrentDir(const std::string& directory) { return ::chdir(directory.c_str()) == 0; }

std::string ExecutablePath() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}
