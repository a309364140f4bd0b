// @file Code page 1251, the encoding of the program's texts, and Unicode.
#pragma once

#include <string>
#include <string_view>

// Every byte has a character: 0x00-0x7F are ASCII, 0x98 (unassigned) stays U+0098.
std::u16string Cp1251ToUtf16(std::string_view text);
// Characters that code page 1251 lacks become '?'.
std::string Utf16ToCp1251(std::u16string_view text);
// UTF-8 (file names, the system's texts) for the program's texts; a byte that is not part of a valid
// sequence and a character that code page 1251 lacks become '?'.
std::string Utf8ToCp1251(std::string_view text);
