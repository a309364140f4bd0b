// @file Text labels: the record of a caption (rectangle, font, gradient colours, background, text), its one-line
// text form, and the routine that draws it in a vertical colour gradient, optionally with a black shadow,
// over a palette colour or over what the target already shows.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/win/window.h"

#include <cstdint>
#include <string>

struct FONTDEF {
  static constexpr std::size_t MaxText = 79;     // the text's 80-character array
  static constexpr std::size_t MaxFaceName = 24; // the face name's 25-character array

  std::int16_t Height = 0; // pixels; negative: with a black shadow one pixel right and down
  std::uint8_t Bold = 0;
  std::uint8_t Italic = 0;
  std::uint8_t Underline = 0;   // the text form has no field for it
  std::int16_t ColorTop = 0;    // palette index of the text's top line
  std::int16_t ColorBottom = 0; // palette index of its bottom line
  std::int16_t Escapement = 0;
  std::int16_t Left = 0, Top = 0, Right = 0, Bottom = 0; // right and bottom inclusive
  std::string Text;                                      // code page 1251
  std::int16_t BackColor = 0;                            // palette index, or -1: over what the target shows
  std::string FaceName = "Times New Roman";              // empty: "Times New Roman"
};

// The DOS code page's German letters become those of the Windows code page, byte by byte.
void OemToLabelText(std::string& text);
// Fills the rectangle, height, bold, italic, colours, background, text and face from the text form "left,
// top, right, bottom, height, bold, italic, colour top, colour bottom, background,text#face": ten integer
// fields, then the text up to '#' (not trimmed), then the face up to the next '#'. Sets Escapement to 0 and
// leaves Underline alone. Writes into `text`. Texts too long for the record are cut; a definition that
// stops early leaves the text and face empty.
void ParseFontDef(char* text, FONTDEF& label);
// Loads string `id` of the module's string table (at most 199 characters) and parses it.
void LoadFontDef(HINSTANCE module, UINT id, FONTDEF& label);
// The label's font: cell height |Height|, weight 700 or 400, its face ("Times New Roman" when empty), and
// "Arial" when that face cannot be made.
TFont CreateLabelFont(const FONTDEF& label);
// Draws the label onto `target`, whose picture uses `palette`. With `fit` the text is cut to the
// rectangle and centred in it, otherwise drawn in full at (Left, Top); with `shift` (extraX, extraY) is
// added to the position.
void DrawLabel(TDC& target, const TPalette& palette, const FONTDEF& label, int extraX, int extraY, bool fit,
               bool shift);
// A button's caption: label `id` of the module fitted into the window's client area, moved down by `extraY`.
void DrawButtonLabel(HWND window, HINSTANCE module, UINT id, int extraY, const TPalette& palette);
