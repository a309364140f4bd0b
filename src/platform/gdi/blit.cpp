// @file Block transfers with ternary raster operations, fills, rectangles, lines and single pixels.
//
// Pixels are bytes: hardware indices on colour targets, 0/1 on monochrome ones. A raster operation
// is evaluated bit by bit on those bytes, so on indices it works exactly as on a palette display.
// BitBlt copies nothing where its source rectangle lies outside the source (its bitmap, or the part of a
// surface its DC may touch); StretchBlt reads source pixels there as 0.
#include "platform/gdi/gdi_internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

BYTE Rop3Code(DWORD rop) { return BYTE(rop >> 16); }
bool UsesSource(BYTE code) { return (((code >> 2) ^ code) & 0x33) != 0; }
bool UsesPattern(BYTE code) { return (((code >> 4) ^ code) & 0x0F) != 0; }

// The function of two inputs a and b that a 4-bit truth table gives: bit (a << 1 | b) of `table`,
// on every bit of a word.
template <class Word> Word Binary(unsigned table, Word a, Word b) {
  Word r = 0;
  if (table & 1) r |= Word(~a & ~b);
  if (table & 2) r |= Word(~a & b);
  if (table & 4) r |= Word(a & ~b);
  if (table & 8) r |= Word(a & b);
  return r;
}

using Word = std::uint64_t;
constexpr Word kOnes = 0x0101010101010101u;
constexpr Word Broadcast(BYTE b) { return kOnes * b; }
inline Word Load(const BYTE* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
inline void Store(BYTE* p, Word w) { std::memcpy(p, &w, sizeof w); }

// dst[i] = op(dst[i], src[i]) eight pixels at a time; `op` works on words and on single bytes
// alike, bit by bit.
template <class Op> void CombineRow(BYTE* dst, const BYTE* src, std::size_t count, Op op) {
  std::size_t i = 0;
  for (; i + sizeof(Word) <= count; i += sizeof(Word))
    Store(dst + i, op(Load(dst + i), Load(src + i)));
  for (; i < count; ++i)
    dst[i] = BYTE(op(Word{dst[i]}, Word{src[i]}));
}

// dst = rop(pattern, src, dst) for n pixels; `mask` is 0xFF on colour targets, 1 on monochrome ones.
// `src` may be null when the operation does not use it.
void RopRow(BYTE code, BYTE* dst, const BYTE* src, BYTE pattern, int n, BYTE mask) {
  const std::size_t count = std::size_t(n);
  const Word p = Broadcast(pattern), m = Broadcast(mask);
  switch (code) {
  case 0xCC:
    std::memcpy(dst, src, count);
    return; // SRCCOPY
  case 0x66:
    CombineRow(dst, src, count, [](Word d, Word s) { return d ^ s; });
    return; // SRCINVERT
  case 0x88:
    CombineRow(dst, src, count, [](Word d, Word s) { return d & s; });
    return; // SRCAND
  case 0xEE:
    CombineRow(dst, src, count, [](Word d, Word s) { return d | s; });
    return; // SRCPAINT
  case 0xF0:
    std::memset(dst, pattern & mask, count);
    return; // PATCOPY
  case 0x00:
    std::memset(dst, 0, count);
    return; // BLACKNESS
  case 0xFF:
    std::memset(dst, mask, count);
    return; // WHITENESS
  case 0x55:
    CombineRow(dst, dst, count, [m](Word d, Word) { return ~d & m; });
    return; // DSTINVERT
  case 0x5A:
    CombineRow(dst, dst, count, [p, m](Word d, Word) { return (d ^ p) & m; });
    return; // PATINVERT
  default:
    break;
  }
  // Bit (P << 2 | S << 1 | D) of the code is the result: the upper half applies where P is 1.
  const unsigned withPattern = code >> 4, withoutPattern = code & 0x0Fu;
  auto rop = [=](Word d, Word s) {
    return ((p & Binary(withPattern, s, d)) | (~p & Binary(withoutPattern, s, d))) & m;
  };
  if (src) {
    CombineRow(dst, src, count, rop);
  } else {
    CombineRow(dst, dst, count, [&](Word d, Word) { return rop(d, 0); });
  }
}

// dst = rop2(pen, dst) for n pixels, for one of the sixteen binary raster modes.
void Rop2Row(int mode, BYTE* dst, BYTE pen, int n, BYTE mask) {
  const std::size_t count = std::size_t(n);
  switch (mode) {
  case R2_COPYPEN:
    std::memset(dst, pen, count);
    return;
  case R2_NOT:
    for (std::size_t i = 0; i < count; ++i)
      dst[i] = BYTE(~dst[i] & mask);
    return;
  case R2_XORPEN:
    for (std::size_t i = 0; i < count; ++i)
      dst[i] = BYTE((dst[i] ^ pen) & mask);
    return;
  default:
    break;
  }
  // Mode m has the truth table m - 1 over (P << 1 | D).
  for (std::size_t i = 0; i < count; ++i)
    dst[i] = BYTE(Binary<BYTE>(unsigned(mode - 1), pen, dst[i]) & mask);
}

BYTE MaskOf(const TDCState& s) { return s.Mono() ? BYTE(1) : BYTE(0xFF); }

BYTE* TargetRow(TDCState& s, int y) { return s.target.Pixels() + std::size_t(y) * std::size_t(s.target.Width()); }

// How source values become destination values between colour and monochrome.
struct TConversion {
  enum Kind { None, MonoToColor, ColorToMono } kind = None;
  BYTE zeroAndOne[2] = {0, 0}; // MonoToColor: the destination's text and background indices
  BYTE background = 0;         // ColorToMono: the source's background index
};

// 0x01 in every byte of the word that is zero, 0x00 in the others.
inline Word ZeroBytes(Word w) {
  constexpr Word low7 = Broadcast(0x7F);
  return ~(((w & low7) + low7) | w | low7) >> 7;
}

void Convert(const TConversion& c, BYTE* row, int n) {
  if (c.kind == TConversion::MonoToColor) {
    // Each 0/1 byte times 0xFF selects the background index, its complement the text index.
    const Word zero = Broadcast(c.zeroAndOne[0]), one = Broadcast(c.zeroAndOne[1]);
    CombineRow(row, row, std::size_t(n), [=](Word v, Word) {
      const Word select = (v & kOnes) * 0xFF;
      return (one & select) | (zero & ~select);
    });
  } else if (c.kind == TConversion::ColorToMono) {
    const Word background = Broadcast(c.background);
    CombineRow(row, row, std::size_t(n), [=](Word v, Word) { return ZeroBytes(v ^ background); });
  }
}

// Read access to the pixels of a source DC: `readable` in target coordinates, 0 outside it. When
// source and destination share their pixels, the needed part is copied first, so that overlapping
// transfers read the picture as it was.
class TSourceView {
public:
  TSourceView(const TDCState& s, const TRect& needed, const TDCState& destination) {
    if (!s.target) return;
    readable = s.bounds.Intersect({0, 0, s.target.Width(), s.target.Height()});
    if (s.target.Data() == destination.target.Data()) {
      readable = readable.Intersect(needed);
      copy_.resize(std::size_t(readable.Width()) * std::size_t(readable.Height()));
      for (int y = readable.top; y < readable.bottom; ++y)
        std::memcpy(copy_.data() + std::size_t(y - readable.top) * std::size_t(readable.Width()),
                    s.target.Pixels() + std::size_t(y) * std::size_t(s.target.Width()) + std::size_t(readable.left),
                    std::size_t(readable.Width()));
      pixels_ = copy_.data();
      stride_ = readable.Width();
      left_ = readable.left;
      top_ = readable.top;
    } else {
      pixels_ = s.target.Pixels();
      stride_ = s.target.Width();
    }
  }
  TSourceView(const TSourceView&) = delete;
  TSourceView& operator=(const TSourceView&) = delete;

  TRect readable;
  BYTE At(int x, int y) const { return readable.Contains({x, y}) ? *Address(x, y) : BYTE(0); }
  const BYTE* Address(int x, int y) const {
    return pixels_ + std::ptrdiff_t(y - top_) * stride_ + std::ptrdiff_t(x - left_);
  }

  // n pixels of row y from column x, converted: a pointer into the source when nothing needs to
  // change, else into `buffer`.
  const BYTE* Row(int x, int y, int n, const TConversion& c, std::vector<BYTE>& buffer) const {
    const bool inside = y >= readable.top && y < readable.bottom && x >= readable.left && x + n <= readable.right;
    if (inside && c.kind == TConversion::None) return Address(x, y);
    buffer.assign(std::size_t(n), 0);
    if (y >= readable.top && y < readable.bottom) {
      const int from = std::max(x, readable.left), to = std::min(x + n, readable.right);
      if (from < to) std::memcpy(buffer.data() + (from - x), Address(from, y), std::size_t(to - from));
    }
    Convert(c, buffer.data(), n);
    return buffer.data();
  }

private:
  std::vector<BYTE> copy_;
  const BYTE* pixels_ = nullptr;
  int stride_ = 0, left_ = 0, top_ = 0;
};

} // namespace

// The conversion between a source DC and this DC, by the colour and monochrome rules.
static TConversion ConversionBetween(const TDC& source, const TDC& destination) {
  TConversion c;
  const bool fromMono = source.State().Mono(), toMono = destination.State().Mono();
  if (fromMono && !toMono) {
    c.kind = TConversion::MonoToColor;
    c.zeroAndOne[0] = destination.ColorIndex(destination.GetTextColor());
    c.zeroAndOne[1] = destination.ColorIndex(destination.GetBkColor());
  } else if (!fromMono && toMono) {
    c.kind = TConversion::ColorToMono;
    c.background = source.ColorIndex(source.GetBkColor());
  }
  return c;
}

// The pattern of the selected brush, or false for the hollow brush (which paints nothing).
static bool PatternOf(const TDC& dc, BYTE& pattern) {
  const TBrush& brush = dc.State().brush;
  if (brush.IsHollow()) return false;
  pattern = dc.ColorIndex(brush ? brush.Color() : RGB(255, 255, 255));
  return true;
}

bool TDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
  x = Coord(x), y = Coord(y), width = Coord(width), height = Coord(height);
  TDCState& d = State();
  const BYTE code = Rop3Code(rop);
  if (!d.target || UsesSource(code)) return false;
  BYTE pattern = 0;
  if (UsesPattern(code) && !PatternOf(*this, pattern)) return true;
  if (width < 0) x += width, width = -width;
  if (height < 0) y += height, height = -height;
  const TRect area = TRect{x, y, x + width, y + height}.Offset(d.origin.x, d.origin.y).Intersect(d.DrawableInTarget());
  if (area.IsEmpty()) return true;
  const BYTE mask = MaskOf(d);
  d.ForEachPart(area, [&](const TRect& part) {
    for (int row = part.top; row < part.bottom; ++row)
      RopRow(code, TargetRow(d, row) + part.left, nullptr, pattern, part.Width(), mask);
  });
  d.Changed(area);
  return true;
}

bool TDC::BitBlt(int x, int y, int width, int height, const TDC& source, int sx, int sy, DWORD rop) {
  x = Coord(x), y = Coord(y), width = Coord(width), height = Coord(height), sx = Coord(sx), sy = Coord(sy);
  const BYTE code = Rop3Code(rop);
  if (!UsesSource(code)) return PatBlt(x, y, width, height, rop);
  TDCState& d = State();
  const TDCState& s = source.State();
  if (!d.target || !s.target) return false;
  if (s.beforeRead) s.beforeRead();
  BYTE pattern = 0;
  if (UsesPattern(code) && !PatternOf(*this, pattern)) return true;
  // Negative extents name the rectangle from the other corner, in source and destination alike.
  if (width < 0) x += width, sx += width, width = -width;
  if (height < 0) y += height, sy += height, height = -height;
  // Source target position of destination target position (0, 0).
  const int dx = sx + s.origin.x - x - d.origin.x, dy = sy + s.origin.y - y - d.origin.y;
  // Where the source rectangle runs past its bitmap (or the part of a surface its DC may touch), the
  // destination is left as it is, as on Windows.
  const TRect sourceArea = s.bounds.Intersect({0, 0, s.target.Width(), s.target.Height()});
  const TRect area = TRect{x, y, x + width, y + height}
                         .Offset(d.origin.x, d.origin.y)
                         .Intersect(d.DrawableInTarget())
                         .Intersect(sourceArea.Offset(-dx, -dy));
  if (area.IsEmpty()) return true;
  const TSourceView view(s, area.Offset(dx, dy), d);
  const TConversion conversion = ConversionBetween(source, *this);
  const BYTE mask = MaskOf(d);
  std::vector<BYTE> buffer;
  d.ForEachPart(area, [&](const TRect& part) {
    for (int row = part.top; row < part.bottom; ++row) {
      const BYTE* src = view.Row(part.left + dx, row + dy, part.Width(), conversion, buffer);
      RopRow(code, TargetRow(d, row) + part.left, src, pattern, part.Width(), mask);
    }
  });
  d.Changed(area);
  return true;
}

bool TDC::StretchBlt(int x, int y, int width, int height, const TDC& source, int sx, int sy, int sw, int sh,
                     DWORD rop) {
  x = Coord(x), y = Coord(y), width = Coord(width), height = Coord(height);
  sx = Coord(sx), sy = Coord(sy), sw = Coord(sw), sh = Coord(sh);
  const BYTE code = Rop3Code(rop);
  if (!UsesSource(code)) return PatBlt(x, y, width, height, rop);
  if (width == sw && height == sh) return BitBlt(x, y, width, height, source, sx, sy, rop);
  TDCState& d = State();
  const TDCState& s = source.State();
  if (!d.target || !s.target) return false;
  if (sw == 0 || sh == 0) return false;
  if (s.beforeRead) s.beforeRead();
  BYTE pattern = 0;
  if (UsesPattern(code) && !PatternOf(*this, pattern)) return true;
  // A negative extent on one side only mirrors; on both sides it only names the other corner.
  const bool mirrorX = (width < 0) != (sw < 0), mirrorY = (height < 0) != (sh < 0);
  if (width < 0) x += width, width = -width;
  if (height < 0) y += height, height = -height;
  if (sw < 0) sx += sw, sw = -sw;
  if (sh < 0) sy += sh, sh = -sh;
  const TRect dest = TRect{x, y, x + width, y + height}.Offset(d.origin.x, d.origin.y);
  const TRect area = dest.Intersect(d.DrawableInTarget());
  if (area.IsEmpty()) return true;
  // Destination pixel i of the rectangle takes source pixel i * sw / width (of the mirror image
  // when mirrored), in integers.
  auto sourceOffset = [](int i, int extent, int sourceExtent, bool mirror) {
    const std::int64_t k = mirror ? extent - 1 - i : i;
    return int(k * sourceExtent / extent);
  };
  const int sourceLeft = sx + s.origin.x, sourceTop = sy + s.origin.y;
  std::vector<int> columns(std::size_t(area.Width()));
  for (int col = area.left; col < area.right; ++col)
    columns[std::size_t(col - area.left)] = sourceLeft + sourceOffset(col - dest.left, width, sw, mirrorX);
  const TSourceView view(s, TRect{sourceLeft, sourceTop, sourceLeft + sw, sourceTop + sh}, d);
  // Columns outside the readable source read as 0.
  const bool allColumnsReadable = std::all_of(
      columns.begin(), columns.end(), [&](int c) { return c >= view.readable.left && c < view.readable.right; });
  const TConversion conversion = ConversionBetween(source, *this);
  const BYTE mask = MaskOf(d);
  std::vector<BYTE> buffer(columns.size());
  int bufferRow = 0;
  bool bufferFilled = false;
  d.ForEachPart(area, [&](const TRect& part) {
    for (int row = part.top; row < part.bottom; ++row) {
      const int sourceRow = sourceTop + sourceOffset(row - dest.top, height, sh, mirrorY);
      // Enlarged rows repeat: the converted row (of the whole area) is reused.
      if (!bufferFilled || sourceRow != bufferRow) {
        if (sourceRow < view.readable.top || sourceRow >= view.readable.bottom) {
          std::fill(buffer.begin(), buffer.end(), BYTE(0));
        } else if (allColumnsReadable) {
          const int left = view.readable.left;
          const BYTE* line = view.Address(left, sourceRow);
          for (std::size_t i = 0; i < columns.size(); ++i)
            buffer[i] = line[columns[i] - left];
        } else {
          for (std::size_t i = 0; i < columns.size(); ++i)
            buffer[i] = view.At(columns[i], sourceRow);
        }
        Convert(conversion, buffer.data(), area.Width());
        bufferRow = sourceRow;
        bufferFilled = true;
      }
      RopRow(code, TargetRow(d, row) + part.left, buffer.data() + (part.left - area.left), pattern, part.Width(), mask);
    }
  });
  d.Changed(area);
  return true;
}

bool TDC::FillRect(const TRect& rect, const TBrush& brush) {
  TDCState& d = State();
  if (!d.target || !brush) return false;
  if (brush.IsHollow()) return true;
  const TRect area = Coords(rect).Offset(d.origin.x, d.origin.y).Intersect(d.DrawableInTarget());
  if (area.IsEmpty()) return true;
  const BYTE index = ColorIndex(brush.Color());
  d.ForEachPart(area, [&](const TRect& part) {
    for (int row = part.top; row < part.bottom; ++row)
      std::memset(TargetRow(d, row) + part.left, index, std::size_t(part.Width()));
  });
  d.Changed(area);
  return true;
}

// Applies the DC's binary raster mode with `pen` to the span [left, right) of target row y, clipped.
static void Rop2Span(TDCState& d, const TRect& drawable, int y, int left, int right, BYTE pen) {
  const TRect span = TRect{left, y, right, y + 1}.Intersect(drawable);
  d.ForEachPart(span,
                [&](const TRect& part) { Rop2Row(d.rop2, TargetRow(d, y) + part.left, pen, part.Width(), MaskOf(d)); });
}

bool TDC::Rectangle(int left, int top, int right, int bottom) {
  left = Coord(left), top = Coord(top), right = Coord(right), bottom = Coord(bottom);
  TDCState& d = State();
  if (!d.target) return false;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left == right || top == bottom) return true;
  const TRect drawable = d.DrawableInTarget();
  const TRect box = TRect{left, top, right, bottom}.Offset(d.origin.x, d.origin.y);
  const bool outline = d.pen.Style() != PS_NULL;
  const BYTE pen = ColorIndex(d.pen ? d.pen.Color() : RGB(0, 0, 0));
  BYTE fill = 0;
  const bool filled = PatternOf(*this, fill);
  // With an outline the fill lies inside it; without one the fill leaves out the right and bottom
  // edges, as in Windows.
  const TRect inside = outline ? TRect{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}
                               : TRect{box.left, box.top, box.right - 1, box.bottom - 1};
  for (int y = box.top; y < box.bottom; ++y) {
    if (outline) {
      if (y == box.top || y == box.bottom - 1) {
        Rop2Span(d, drawable, y, box.left, box.right, pen);
        continue;
      }
      Rop2Span(d, drawable, y, box.left, box.left + 1, pen);
      if (box.right - 1 > box.left) Rop2Span(d, drawable, y, box.right - 1, box.right, pen);
    }
    if (filled && y >= inside.top && y < inside.bottom) Rop2Span(d, drawable, y, inside.left, inside.right, fill);
  }
  d.Changed(box.Intersect(drawable));
  return true;
}

TPoint TDC::MoveTo(int x, int y) { return std::exchange(State().position, TPoint{Coord(x), Coord(y)}); }

bool TDC::LineTo(int x, int y) {
  TDCState& d = State();
  x = Coord(x), y = Coord(y);
  const TPoint from = std::exchange(d.position, TPoint{x, y});
  if (!d.target) return false;
  if (d.pen.Style() == PS_NULL) return true;
  const BYTE pen = ColorIndex(d.pen ? d.pen.Color() : RGB(0, 0, 0));
  // Bresenham from `from` to (x, y), the end point left out.
  int px = from.x + d.origin.x, py = from.y + d.origin.y;
  const int ex = x + d.origin.x, ey = y + d.origin.y;
  const int adx = std::abs(ex - px), ady = -std::abs(ey - py);
  const int stepX = px < ex ? 1 : -1, stepY = py < ey ? 1 : -1;
  int error = adx + ady;
  TRect touched;
  while (px != ex || py != ey) {
    if (d.MayTouch({px, py})) {
      Rop2Row(d.rop2, TargetRow(d, py) + px, pen, 1, MaskOf(d));
      touched = touched.Union({px, py, px + 1, py + 1});
    }
    const int twice = 2 * error;
    if (twice >= ady) error += ady, px += stepX;
    if (twice <= adx) error += adx, py += stepY;
  }
  d.Changed(touched);
  return true;
}

COLORREF TDC::GetPixel(int x, int y) const {
  x = Coord(x), y = Coord(y);
  const TDCState& d = State();
  const TPoint p{x + d.origin.x, y + d.origin.y};
  if (!d.MayTouch(p)) return CLR_INVALID;
  if (d.beforeRead) d.beforeRead();
  const BYTE value = d.target.Pixel(p.x, p.y);
  if (d.Mono()) return value ? RGB(255, 255, 255) : RGB(0, 0, 0);
  return HardwareColor(value);
}

COLORREF TDC::SetPixel(int x, int y, COLORREF color) {
  x = Coord(x), y = Coord(y);
  TDCState& d = State();
  const TPoint p{x + d.origin.x, y + d.origin.y};
  if (!d.MayTouch(p)) return CLR_INVALID;
  d.target.SetPixel(p.x, p.y, ColorIndex(color));
  d.Changed({p.x, p.y, p.x + 1, p.y + 1});
  return GetPixel(x, y);
}
