// @file The line syntax of the description scripts: the reading loop that every script reader shares and the
// field operations it uses. The operations work in place on a line buffer, writing terminating zeros into
// it, and return pointers into it.
#pragma once

#include "platform/sys/files.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

// Sets `field` to `text` and returns the rest after the next `separator` (which becomes a zero byte). At
// the end of the text: null when the field is empty, otherwise the terminating zero, so that the next call
// yields an empty last field and null. A null text gives a null field and null.
char* NextField(char* text, char*& field, char separator);
// True for null, an empty text or spaces only (only the space counts as white space).
bool IsBlank(const char* line);
// The first character that is not a space; trailing spaces become zero bytes, though never the first
// character of the text. Null and empty texts come back unchanged.
char* TrimSpaces(char* text);
// The placeholder for "no value": the trimmed text (trimmed in place) contains "NUL" or "nul". False for null.
bool IsNul(char* text);
// A decimal number read as atol reads it (leading white space, optional sign, digits up to the first
// other character; none gives 0), kept as its low 16 bits. Null gives 0.
std::int16_t ScriptInt(const char* text);
// Four fields split off at ',', trimmed and converted; a missing one gives 0, the rest of the text is ignored.
void ReadFourInts(char* text, std::int16_t& a, std::int16_t& b, std::int16_t& c, std::int16_t& d);

// A script opened for reading, giving its meaningful lines: lines that are neither comments (';' in the
// first column) nor blank. A line longer than the buffer is cut at the buffer's size and the rest of it
// skipped, so every line the reader gets begins a line of the file.
class TScriptFile {
public:
  static constexpr std::size_t LineSize = 512;                     // the line buffer: at most 511 characters
  static std::unique_ptr<TScriptFile> Open(std::string_view path); // null when it cannot be opened
  static std::unique_ptr<TScriptFile> FromBytes(std::span<const std::uint8_t> bytes);

  // The next meaningful line without its line feed, in the line buffer until the next call; null at the end.
  char* NextLine();
  // How many meaningful lines NextLine has given so far (the number of the next one).
  int LineNumber() const { return lineNumber_; }

private:
  explicit TScriptFile(std::unique_ptr<TTextFile> file) : file_(std::move(file)) {}
  std::unique_ptr<TTextFile> file_;
  std::array<char, LineSize> line_{};
  int lineNumber_ = 0;
};

// The common reading loop: hands each meaningful line and its number (from 0) to `handle` until the
// script ends or `handle` answers false.
void ReadScriptLines(TScriptFile& script, const std::function<bool(char* line, int number)>& handle);
// The same on a script by data path; a script that cannot be opened reads nothing.
void ReadScriptLines(std::string_view path, const std::function<bool(char* line, int number)>& handle);
