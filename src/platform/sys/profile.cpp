// @file Profile strings read from ini files.
#include "sys/profile.h"

#include "sys/files.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>

namespace {

// Profile files are a few lines; anything larger is not one.
constexpr std::size_t MaxProfileFileBytes = 1 << 20;

// Only A to Z change, whatever the locale; bytes above ASCII pass through, so letters of other
// alphabets must match exactly.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && blank(text.back()))
    text.remove_suffix(1);
  return text;
}

std::string_view Unquote(std::string_view value) {
  // The length check keeps a lone quote from pairing with itself. One pair goes at most, and both
  // ends must be the same mark: "'a'" in double quotes keeps its single ones.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

std::string Bounded(std::string_view value, std::size_t size) {
  // Without this, size - 1 would wrap round to the largest value and the whole text would come
  // back. With size 5, "abcdef" gives "abcd".
  if (size == 0) return {};
  return std::string(value.substr(0, size - 1));
}

} // namespace

std::string ProfileFilePath(std::string_view fileName) {
  if (fileName.find('/') != std::string_view::npos) return std::string(fileName);
  std::string directory;
  // A variable that is set but empty counts as unset, which also keeps `directory` non-empty for
  // the back() call below.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
    directory = config;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    directory = std::string(home) + "/.config";
  } else {
    return std::string(fileName);
  }
  if (directory.back() != '/') directory += '/';
  return directory + std::string(fileName);
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    std::size_t size, std::string_view fileName) {
  // The file is read anew on each call, so an edit shows at the next lookup. The default is cut to
  // `size` just as a found value is.
  const auto bytes = ReadWholeFile(ProfileFilePath(fileName), MaxProfileFileBytes);
  if (!bytes) return Bounded(defaultValue, size);
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());

  bool inSection = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(start, end - start));
    // Moved on before the checks below, since each `continue` relies on it to reach the next line.
    start = end + 1;
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // For "[Main]" the bracket is at 5, so 4 characters are taken; with no closing bracket the
      // rest of the line is the name.
      const std::string_view name = Trim(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
      if (inSection) break; // only the first section of that name counts
      inSection = EqualIgnoringAsciiCase(name, section);
      continue;
    }
    if (!inSection) continue;
    // The first '=' divides the line, so a value may itself contain '='.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    // Blanks go before quotes, so blanks inside the quotes survive. A key with nothing after '='
    // yields an empty string, not the default.
    if (EqualIgnoringAsciiCase(Trim(line.substr(0, equals)), key))
      return Bounded(Unquote(Trim(line.substr(equals + 1))), size);
  }
  return Bounded(defaultValue, size);
}

std::string UserHomeDirectory() {
  const QString home = QDir::homePath();
  // QDir::homePath() falls back to the root when there is no home, hence the root counts as none.
  return home.isEmpty() || QDir(home).isRoot() ? std::string() : home.toStdString();
}

std::string UserPicturesDirectory() {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (pictures.isEmpty() || QDir(pictures).isRoot() || !QDir(pictures).exists()) return {};
  return pictures.toStdString();
}
