// @file Code page 1251 conversion by table.
#include "platform/gdi/cp1251.h"

#include <array>

namespace {

// Bytes 0x80-0xBF; 0xC0-0xFF are U+0410-U+044F in order.
constexpr std::array<char16_t, 64> kUpperHalf{
    u'\u0402', u'\u0403', u'\u201A', u'\u0453', u'\u201E', u'\u2026', u'\u2020', u'\u2021', // 80
    u'\u20AC', u'\u2030', u'\u0409', u'\u2039', u'\u040A', u'\u040C', u'\u040B', u'\u040F', // 88
    u'\u0452', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014', // 90
    u'\u0098', u'\u2122', u'\u0459', u'\u203A', u'\u045A', u'\u045C', u'\u045B', u'\u045F', // 98
    u'\u00A0', u'\u040E', u'\u045E', u'\u0408', u'\u00A4', u'\u0490', u'\u00A6', u'\u00A7', // A0
    u'\u0401', u'\u00A9', u'\u0404', u'\u00AB', u'\u00AC', u'\u00AD', u'\u00AE', u'\u0407', // A8
    u'\u00B0', u'\u00B1', u'\u0406', u'\u0456', u'\u0491', u'\u00B5', u'\u00B6', u'\u00B7', // B0
    u'\u0451', u'\u2116', u'\u0454', u'\u00BB', u'\u0458', u'\u0405', u'\u0455', u'\u0457', // B8
};

char16_t ToUnicode(unsigned char byte) {
  if (byte < 0x80) return char16_t(byte);
  // The letters run in the same order in both encodings, so one offset serves: 0xE0 gives 0x0410 +
  // 0x20 = U+0430.
  if (byte >= 0xC0) return char16_t(0x0410 + (byte - 0xC0));
  return kUpperHalf[byte - 0x80];
}

} // namespace

std::u16string Cp1251ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text)
    out.push_back(ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

// Works on single UTF-16 units, so the result has exactly as many bytes as the input has units,
// and a surrogate pair becomes two '?'.
std::string Utf16ToCp1251(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t ch : text) {
    char byte = '?';
    if (ch < 0x80) {
      byte = char(ch);
    } else if (ch >= 0x0410 && ch <= 0x044F) {
      byte = char(0xC0 + (ch - 0x0410));
    } else {
      // Searches the table ToUnicode reads, so the two directions cannot disagree: U+20AC is found
      // at index 8 and gives 0x88. With no match, byte keeps its '?'.
      for (std::size_t i = 0; i < kUpperHalf.size(); ++i)
        if (kUpperHalf[i] == ch) byte = char(0x80 + i);
    }
    out.push_back(byte);
  }
  return out;
}

std::string Utf8ToCp1251(std::string_view text) {
  std::u16string unicode;
  unicode.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the sequence length; 0 marks a byte that cannot start one,
    // such as a stray continuation byte.
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    // Checked before the continuation bytes are read, so a sequence cut off by the end of the text
    // is never read past it.
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      // Each continuation byte adds six bits: D0 96 gives 0x10 << 6 | 0x16 = U+0416, later byte
      // 0xC6.
      code = (code << 6) | (next & 0x3F);
    }
    // Only one byte is skipped, so decoding resumes at the very next one: D0 41 gives "?A".
    if (!valid) {
      unicode.push_back(u'?');
      ++i;
      continue;
    }
    // Replaced here because a surrogate pair would come out as two '?' instead of one.
    unicode.push_back(code <= 0xFFFF ? char16_t(code) : u'?');
    i += length;
  }
  return Utf16ToCp1251(unicode);
}
