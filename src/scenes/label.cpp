// @file Text labels.
#include "scenes/label.h"

#include "scenes/script.h"

#include "platform/sys/strings.h"

#include <algorithm>
#include <array>
#include <cstdlib>

void OemToLabelText(std::string& text) {
  for (char& c : text) {
    switch (static_cast<unsigned char>(c)) {
    case 0x81:
      c = char(0xFC);
      break;
    case 0x84:
      c = char(0xE4);
      break;
    case 0x8E:
      c = char(0xC4);
      break;
    case 0x94:
      c = char(0xF6);
      break;
    case 0x99:
      c = char(0xD6);
      break;
    case 0x9A:
      c = char(0xDC);
      break;
    case 0xE1:
      c = char(0xDF);
      break;
    default:
      break;
    }
  }
}

void ParseFontDef(char* text, FONTDEF& label) {
  label.Escapement = 0;
  // The numeric fields by position; a definition with fewer leaves the later ones as they are.
  for (int i = 0; i < 10 && text; ++i) {
    char* field = nullptr;
    text = NextField(text, field, ',');
    const std::int16_t value = ScriptInt(TrimSpaces(field));
    switch (i) {
    case 0:
      label.Left = value;
      break;
    case 1:
      label.Top = value;
      break;
    case 2:
      label.Right = value;
      break;
    case 3:
      label.Bottom = value;
      break;
    case 4:
      label.Height = value;
      break;
    case 5:
      label.Bold = std::uint8_t(value);
      break;
    case 6:
      label.Italic = std::uint8_t(value);
      break;
    case 7:
      label.ColorTop = value;
      break;
    case 8:
      label.ColorBottom = value;
      break;
    default:
      label.BackColor = value;
      break;
    }
  }
  char* field = nullptr;
  text = NextField(text, field, '#');
  label.Text = field ? std::string(field).substr(0, FONTDEF::MaxText) : std::string();
  OemToLabelText(label.Text);
  NextField(text, field, '#');
  label.FaceName = field ? std::string(field).substr(0, FONTDEF::MaxFaceName) : std::string();
}

void LoadFontDef(HINSTANCE module, UINT id, FONTDEF& label) {
  std::array<char, 200> buffer{};
  LoadString(module, id, buffer.data(), int(buffer.size()));
  ParseFontDef(buffer.data(), label);
}

TFont CreateLabelFont(const FONTDEF& label) {
  LOGFONT description;
  description.lfHeight = std::abs(label.Height);
  description.lfWidth = 0;
  description.lfEscapement = label.Escapement;
  description.lfWeight = label.Bold ? FW_BOLD : FW_NORMAL;
  description.lfItalic = label.Italic != 0;
  description.lfUnderline = label.Underline != 0;
  description.lfFaceName = label.FaceName.empty() ? "Times New Roman" : label.FaceName;
  TFont font(description);
  if (!font) {
    description.lfFaceName = "Arial";
    font = TFont(description);
  }
  return font;
}

namespace {

// The palette index of row `row` of a gradient over `rows` rows: ColorTop at the top, towards ColorBottom
// at the bottom, in steps computed in single precision and truncated, as the gradient pens were chosen.
int GradientIndex(const FONTDEF& label, int row, int rows) {
  if (rows <= 1) return label.ColorTop;
  const float step = float(label.ColorBottom - label.ColorTop) / float(rows - 1);
  return label.ColorTop + int(float(row) * step);
}

// Values of the glyph mask: where the text is, and where only its shadow is.
constexpr BYTE kGlyph = 1;
constexpr BYTE kShadow = 2;

} // namespace

// The visible result of the original's mask-and-gradient composition, made directly: the box is taken from
// the background (the fill or the target's picture), the shadow pixels become black, the glyph pixels the
// gradient colour of their row.
void DrawLabel(TDC& target, const TPalette& palette, const FONTDEF& label, int extraX, int extraY, bool fit,
               bool shift) {
  TFont font = CreateLabelFont(label);
  const TFont previous = target.SelectObject(font);
  const TSize extent = target.GetTextExtent(label.Text);
  target.SelectObject(previous);

  int w = extent.cx, h = extent.cy, dx = 0, dy = 0;
  if (fit) {
    const int availWidth = label.Right - label.Left + 1, availHeight = label.Bottom - label.Top + 1;
    w = std::min(w, availWidth);
    h = std::min(h, availHeight);
    dx = (availWidth - w) / 2;
    dy = (availHeight - h) / 2;
  }
  if (shift) {
    dx += extraX;
    dy += extraY;
  }
  if (w <= 0 || h <= 0) return;
  const int x = label.Left + dx, y = label.Top + dy;
  // Only the part of the box that the target can show is made, so a label far larger than its target
  // costs no more than the target.
  const TRect part = TRect{x, y, x + w, y + h}.Intersect(target.ClipBox());
  if (part.IsEmpty()) return;
  const int pw = part.Width(), ph = part.Height();

  // The glyphs, and the shadow beneath them, as mask values.
  TMemoryDC maskDC(target);
  TBitmap mask(pw, ph, 8);
  maskDC.SelectObject(mask);
  maskDC.SelectObject(font);
  maskDC.SetBkMode(TRANSPARENT);
  if (label.Height < 0) {
    maskDC.SetTextColor(PALETTEINDEX(kShadow));
    maskDC.TextOut(x - part.left + 1, y - part.top + 1, label.Text);
  }
  maskDC.SetTextColor(PALETTEINDEX(kGlyph));
  maskDC.TextOut(x - part.left, y - part.top, label.Text);

  // The background of the box.
  TMemoryDC boxDC(target);
  TBitmap box(pw, ph, 8);
  boxDC.SelectObject(box);
  const TPalette previousPalette = boxDC.SelectPalette(palette, false);
  boxDC.RealizePalette();
  if (label.BackColor != -1 && !label.Text.empty())
    boxDC.FillRect({0, 0, pw, ph}, TBrush(PALETTEINDEX(WORD(label.BackColor))));
  else
    boxDC.BitBlt(0, 0, pw, ph, target, part.left, part.top, SRCCOPY);

  const BYTE black = boxDC.ColorIndex(PALETTERGB(0, 0, 0));
  for (int row = 0; row < ph; ++row) {
    const BYTE ink = boxDC.ColorIndex(PALETTEINDEX(WORD(GradientIndex(label, part.top - y + row, h))));
    const BYTE* in = mask.Pixels() + std::size_t(row) * std::size_t(pw);
    BYTE* out = box.Pixels() + std::size_t(row) * std::size_t(pw);
    for (int col = 0; col < pw; ++col)
      if (in[col] == kGlyph)
        out[col] = ink;
      else if (in[col] == kShadow)
        out[col] = black;
  }
  target.BitBlt(part.left, part.top, pw, ph, boxDC, 0, 0, SRCCOPY);
  boxDC.SelectPalette(previousPalette, false);
}

void DrawButtonLabel(HWND window, HINSTANCE module, UINT id, int extraY, const TPalette& palette) {
  TClientDC dc(window);
  FONTDEF label;
  LoadFontDef(module, id, label);
  TRect client;
  ::GetClientRect(window, client);
  label.Left = std::int16_t(client.left);
  label.Top = std::int16_t(client.top);
  label.Right = std::int16_t(client.right);
  label.Bottom = std::int16_t(client.bottom);
  DrawLabel(dc, palette, label, 0, extraY, true, true);
}
