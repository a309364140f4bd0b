// @file Profile strings: the program's ini file lies in the user's configuration directory, which takes the
// place of the Windows directory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The path of a profile file: a bare file name lies in $XDG_CONFIG_HOME, else in ~/.config; a name with a
// directory part is used as it is.
std::string ProfileFilePath(std::string_view fileName);

// The value of `key` in `[section]` of the profile file (section and key compared without regard to ASCII
// case, the first occurrence of each counts), with blanks around it and one pair of enclosing quotes
// removed; `defaultValue` when the file, the section or the key is missing. At most `size` - 1 characters
// are returned, as from a buffer of `size` characters; size 0 gives an empty string.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    std::size_t size, std::string_view fileName);

// The user's home folder; empty when there is none (no $HOME, or the root).
std::string UserHomeDirectory();
// The user's pictures folder (XDG_PICTURES_DIR of the user's folders), when it exists; else empty.
std::string UserPicturesDirectory();
