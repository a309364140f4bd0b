// @file The help compiler: turns a help source into a help file, with every text run measured in the
// fonts that the help view draws it in.
//
// The source is line-oriented text in code page 1251 (or UTF-8 after "@encoding utf-8", or from the
// start when it begins with a UTF-8 byte-order mark). Lines
// starting with ';' are comments; lines starting with '@' are directives; other lines are the words
// of a paragraph, and a blank line (or a directive) ends the paragraph. The directives:
//
//   @encoding utf-8|cp1251            the encoding of the lines that follow (default cp1251)
//   @width W                          page width the paragraphs are laid out in (default 520)
//   @margins LEFT TOP RIGHT BOTTOM    space kept free inside the width and page (default 8 8 8 8)
//   @spacing N                        space below each paragraph and picture (default 6)
//   @font I HEIGHT BOLD ITALIC UNDERLINE TOP BOTTOM FACE
//                                     font I of the table (numbered from 0 in order): height in pixels
//                                     (negative: shadowed when TOP and BOTTOM differ), flags 0 or 1,
//                                     the palette indices of the text's top and bottom lines, and the
//                                     face name (the rest of the line)
//   @page P [HEIGHT]                  starts page P; without HEIGHT the page ends below its last record
//   @style I                          font of the paragraphs that follow (default 0)
//   @linkstyle I                      font of their links (default: the paragraph font)
//   @align left|center|right          alignment of the paragraph lines and pictures that follow
//   @anchor A                         anchor A (1-255) at the current place of the page
//   @picture SLOT WIDTH HEIGHT FILE   a picture box WIDTH x HEIGHT (the picture is drawn one pixel
//                                     inside it), picture slot 0-99; FILE is the rest of the line
//   @gap N                            N pixels of space
//
// In paragraph text, [words](P) links the words to page P and [words](P#A) to anchor A of page P;
// \[ \] \( \) and \\ stand for the characters themselves. Words are separated by spaces and
// wrapped to the width between the margins; runs keep at most 79 characters.
//
// Text metrics come from the platform's fonts, which need the GUI application to exist; faces that
// the program registers itself ("Baltica") must be registered by the caller first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The help file, or none with `error` saying which line is wrong and why.
std::optional<std::vector<std::uint8_t>> CompileHelpSource(std::string_view source, std::string& error);
