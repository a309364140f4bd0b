// @file The line syntax of the description scripts.
#include "scenes/script.h"

#include <cstring>

// Cuts the text in place, so the buffer must be writable and outlive the fields. With ',' the text
// "5,7" yields "5", then "7", then an empty field with null: a loop that runs until null sees one
// extra empty field.
char* NextField(char* text, char*& field, char separator) {
  field = text;
  if (!text) return nullptr;
  char* p = text;
  for (; *p; ++p) {
    if (*p == separator) {
      *p = '\0';
      return p + 1;
    }
  }
  return p == text ? nullptr : p;
}

bool IsBlank(const char* line) {
  if (!line) return true;
  for (; *line; ++line)
    if (*line != ' ') return false;
  return true;
}

char* TrimSpaces(char* text) {
  if (!text || !*text) return text;
  // Stopping at index 0 keeps the unsigned index from wrapping. A text of three spaces shrinks to
  // one, which the next loop steps over, giving an empty text.
  for (std::size_t i = std::strlen(text) - 1; i > 0 && text[i] == ' '; --i)
    text[i] = '\0';
  while (*text == ' ')
    ++text;
  return text;
}

bool IsNul(char* text) {
  if (!text) return false;
  const char* trimmed = TrimSpaces(text);
  // A match anywhere counts, so "NULL" is a placeholder too, but the mixed-case "Nul" is not.
  return std::strstr(trimmed, "NUL") || std::strstr(trimmed, "nul");
}

std::int16_t ScriptInt(const char* text) {
  if (!text) return 0;
  // atol's white space is that of isspace in the C locale.
  while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
    ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  // Unsigned arithmetic wraps, so however long the number its low 16 bits come out right.
  std::uint16_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text)
    value = std::uint16_t(value * 10u + unsigned(*text - '0'));
  // "40000" comes out as -25536, and "-1" as 65535 reinterpreted, which is -1.
  return std::int16_t(negative ? std::uint16_t(0u - value) : value);
}

void ReadFourInts(char* text, std::int16_t& a, std::int16_t& b, std::int16_t& c, std::int16_t& d) {
  for (std::int16_t* value : {&a, &b, &c, &d}) {
    char* field = nullptr;
    // Once the text has run out, null passes through all three calls and stores 0.
    text = NextField(text, field, ',');
    *value = ScriptInt(TrimSpaces(field));
  }
}

std::unique_ptr<TScriptFile> TScriptFile::Open(std::string_view path) {
  auto file = TTextFile::Open(path);
  if (!file) return nullptr;
  return std::unique_ptr<TScriptFile>(new TScriptFile(std::move(file)));
}

std::unique_ptr<TScriptFile> TScriptFile::FromBytes(std::span<const std::uint8_t> bytes) {
  return std::unique_ptr<TScriptFile>(new TScriptFile(TTextFile::FromBytes(bytes)));
}

char* TScriptFile::NextLine() {
  while (const std::size_t length = file_->GetLine(line_)) {
    if (line_[length - 1] == '\n') {
      line_[length - 1] = '\0';
    } else {
      // No line feed: the last line of the file, or one longer than the buffer, whose rest is skipped.
      int c = file_->GetChar();
      while (c >= 0 && c != '\n')
        c = file_->GetChar();
    }
    // Tested only after an overlong line's tail is consumed, so the tail of a long comment is
    // never taken for a script line.
    if (line_[0] == ';' || IsBlank(line_.data())) continue;
    ++lineNumber_;
    return line_.data();
  }
  return nullptr;
}

void ReadScriptLines(TScriptFile& script, const std::function<bool(char* line, int number)>& handle) {
  // The number is taken before NextLine raises the count, so the first line gets 0.
  for (int number = script.LineNumber(); char* line = script.NextLine(); number = script.LineNumber())
    if (!handle(line, number)) return;
}

void ReadScriptLines(std::string_view path, const std::function<bool(char* line, int number)>& handle) {
  // The script and its line buffer end with this call, so `handle` must copy any text it keeps.
  if (auto script = TScriptFile::Open(path)) ReadScriptLines(*script, handle);
}
