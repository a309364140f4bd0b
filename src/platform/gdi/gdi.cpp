// @file Rectangles, bitmaps, pens and brushes, the virtual screen and the state of device contexts.
#include "platform/gdi/gdi_internal.h"

#include <algorithm>
#include <utility>

// ---- Rectangles ----------------------------------------------------------------------------

TRect TRect::Intersect(const TRect& o) const {
  // Sides that do not overlap cross over: {0,0,10,10} with {20,0,30,10} gives left 20 and right
  // 10. That counts as empty and comes back as all zeros, so empty results compare equal.
  const TRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
  return r.IsEmpty() ? TRect{} : r;
}

TRect TRect::Union(const TRect& o) const {
  // An empty side is skipped because its corners would otherwise stretch the bounding box; two
  // empty sides give the zero rectangle, whatever their coordinates.
  if (IsEmpty()) return o.IsEmpty() ? TRect{} : o;
  if (o.IsEmpty()) return *this;
  return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
}

// ---- Bitmaps -------------------------------------------------------------------------------

TBitmap::TBitmap(int width, int height, int bitsPerPixel) {
  // Each early return leaves data_ null, so a refused size or depth shows up as a false operator
  // bool.
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return;
  // The side check alone is not enough: 10000 x 10000 passes it but makes 100,000,000 pixels, over
  // the limit of 2^26 = 67,108,864.
  if (std::int64_t{width} * height > kMaxBitmapPixels) return;
  if (bitsPerPixel != 1 && bitsPerPixel != 8) return;
  data_ = std::make_shared<TBitmapData>();
  data_->width = width;
  data_->height = height;
  data_->bitsPixel = bitsPerPixel;
  data_->pixels.assign(std::size_t(width) * std::size_t(height), 0);
}

int TBitmap::Width() const { return data_ ? data_->width : 0; }
int TBitmap::Height() const { return data_ ? data_->height : 0; }
int TBitmap::BitsPixel() const { return data_ ? data_->bitsPixel : 0; }
BYTE* TBitmap::Pixels() { return data_ ? data_->pixels.data() : nullptr; }
const BYTE* TBitmap::Pixels() const { return data_ ? data_->pixels.data() : nullptr; }

BYTE TBitmap::Pixel(int x, int y) const {
  if (!data_ || x < 0 || y < 0 || x >= data_->width || y >= data_->height) return 0;
  return data_->pixels[std::size_t(y) * std::size_t(data_->width) + std::size_t(x)];
}

void TBitmap::SetPixel(int x, int y, BYTE value) {
  if (!data_ || x < 0 || y < 0 || x >= data_->width || y >= data_->height) return;
  // A monochrome bitmap keeps only the low bit, so its stored bytes stay 0 or 1: a value of 2 is
  // stored as 0, and 3 as 1.
  data_->pixels[std::size_t(y) * std::size_t(data_->width) + std::size_t(x)] =
      data_->bitsPixel == 1 ? BYTE(value & 1) : value;
}

BITMAP TBitmap::Object() const {
  BITMAP bm;
  if (!data_) return bm;
  bm.bmWidth = data_->width;
  bm.bmHeight = data_->height;
  bm.bmBitsPixel = WORD(data_->bitsPixel);
  // A 17-pixel row reports 4 bytes at 1 bit and 18 at 8 bits. This is the packed row size as
  // Windows gives it, not the step between rows in Pixels(), which is Width() bytes at either
  // depth.
  bm.bmWidthBytes = data_->bitsPixel == 1 ? (data_->width + 15) / 16 * 2 : (data_->width + 1) / 2 * 2;
  return bm;
}

// ---- Pens and brushes ----------------------------------------------------------------------

TPen::TPen(COLORREF color, int width, int style) : valid_(true), color_(color), width_(width), style_(style) {}

TBrush::TBrush(COLORREF color) : valid_(true), color_(color) {}

TBrush TBrush::Hollow() {
  TBrush brush;
  brush.valid_ = true;
  brush.hollow_ = true;
  return brush;
}

// ---- The virtual screen --------------------------------------------------------------------

namespace {
TSize g_screenSize{640, 480};
std::function<void()> g_screenComposer;
} // namespace

void SetScreenComposer(std::function<void()> compose) { g_screenComposer = std::move(compose); }

TBitmap& ScreenSurface() {
  // Built on the first call with the size set by then; later size changes replace it through the
  // returned reference.
  static TBitmap surface(g_screenSize.cx, g_screenSize.cy);
  return surface;
}

void SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return;
  g_screenSize = {width, height};
  // The new surface starts filled with 0, even when the size is unchanged; the old picture is not
  // carried over.
  ScreenSurface() = TBitmap(width, height);
}

TSize ScreenSize() { return g_screenSize; }

// ---- Device contexts -----------------------------------------------------------------------

TRect TDCState::DrawableInTarget() const {
  if (!target) return {};
  TRect area = bounds.Intersect({0, 0, target.Width(), target.Height()});
  // The clip is kept in DC coordinates and the area in target coordinates, hence the shift: with
  // origin (10,20), a clip of {0,0,50,50} limits the target to {10,20,60,70}.
  if (clipped) area = area.Intersect(clip.Offset(origin.x, origin.y));
  return area;
}

bool TDCState::MayTouch(TPoint p) const {
  if (!DrawableInTarget().Contains(p)) return false;
  // An empty region list means no further limit; otherwise one rectangle holding the point, in
  // target coordinates, is enough.
  return region.empty() || std::any_of(region.begin(), region.end(), [p](const TRect& r) { return r.Contains(p); });
}

TDC::TDC() : state_(std::make_unique<TDCState>()) { state_->palette = DefaultPalette(); }

TDC::~TDC() = default;

namespace {
const TBitmap& StockMonoBitmap() {
  static const TBitmap stock(1, 1, 1);
  return stock;
}

void TargetSelectedBitmap(TDCState& s) {
  // Points the DC at its selected bitmap with DC and target coordinates coinciding. The clip is
  // not reset, so an earlier limit also applies to the new bitmap.
  s.target = s.selectedBitmap;
  s.origin = {};
  s.bounds = {0, 0, s.target.Width(), s.target.Height()};
}
} // namespace

TBitmap TDC::SelectObject(const TBitmap& bitmap) {
  TDCState& s = *state_;
  if (!s.memoryDC || !bitmap) return {};
  TBitmap previous = s.selectedBitmap;
  s.selectedBitmap = bitmap;
  TargetSelectedBitmap(s);
  return previous;
}

TPen TDC::SelectObject(const TPen& pen) { return std::exchange(state_->pen, pen); }
TBrush TDC::SelectObject(const TBrush& brush) { return std::exchange(state_->brush, brush); }
TFont TDC::SelectObject(const TFont& font) { return std::exchange(state_->font, font); }

TPalette TDC::SelectPalette(const TPalette& palette, bool forceBackground) {
  TDCState& s = *state_;
  TPalette previous = s.palette;
  // A null palette is replaced here, so the DC goes on with a usable one. The hardware palette
  // stays as it is until RealizePalette.
  s.palette = palette ? palette : DefaultPalette();
  s.paletteBackground = forceBackground;
  return previous;
}

const TBitmap& TDC::SelectedBitmap() const { return state_->selectedBitmap; }
const TPalette& TDC::SelectedPalette() const { return state_->palette; }

COLORREF TDC::SetBkColor(COLORREF color) { return std::exchange(state_->bkColor, color); }
COLORREF TDC::GetBkColor() const { return state_->bkColor; }
COLORREF TDC::SetTextColor(COLORREF color) { return std::exchange(state_->textColor, color); }
COLORREF TDC::GetTextColor() const { return state_->textColor; }

int TDC::SetBkMode(int mode) {
  // 0 is not a valid mode, so it marks a refusal, and the current mode stays.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return std::exchange(state_->bkMode, mode);
}
int TDC::GetBkMode() const { return state_->bkMode; }

int TDC::SetROP2(int mode) {
  if (mode < R2_BLACK || mode > R2_WHITE) return 0;
  return std::exchange(state_->rop2, mode);
}
int TDC::GetROP2() const { return state_->rop2; }

int TDC::SetStretchBltMode(int mode) {
  if (mode < BLACKONWHITE || mode > 4) return 0;
  return std::exchange(state_->stretchMode, mode);
}
int TDC::GetStretchBltMode() const { return state_->stretchMode; }

BYTE TDC::ColorIndex(COLORREF color) const {
  const TDCState& s = *state_;
  const DWORD kind = color >> 24;
  // Tested before the colour's kind, because a monochrome target needs 0 or 1 even for a palette
  // index or palette colour.
  if (s.Mono()) return MonoValue(ResolveRgb(color));
  // An index past the last slot gives 0 instead of wrapping: PALETTEINDEX(300) gives slot 0, not
  // 44.
  if (kind == 0x01) return (color & 0xFFFF) < 256 ? BYTE(color) : BYTE(0);
  if (kind == 0x02) {
    const int entry = s.palette.NearestIndex(color & 0xFFFFFF);
    // The logical entry must still be mapped to the slot it shows in. A negative entry means the
    // palette is null, and the hardware palette is searched directly.
    return entry >= 0 ? s.palette.HardwareIndex(entry) : NearestHardwareIndex(color & 0xFFFFFF);
  }
  return NearestHardwareIndex(color & 0xFFFFFF);
}

void TDC::SelectClipRect(const TRect& given) {
  TDCState& s = *state_;
  const TRect rect = Coords(given);
  if (rect.IsEmpty()) {
    s.clipped = false;
    s.clip = {};
    return;
  }
  // Limiting twice keeps only the common part; a limit that leaves nothing draws nothing.
  if (s.clipped) {
    // {0,0,10,10} followed by {20,20,30,30} leaves an empty clip with clipped still true, so
    // nothing is drawn. The separate flag tells this apart from having no limit.
    s.clip = s.clip.Intersect(rect);
  } else {
    s.clip = rect;
    s.clipped = true;
  }
}

TRect TDC::ClipBox() const {
  const TDCState& s = *state_;
  const TRect area = s.DrawableInTarget();
  // Shifts back from target to DC coordinates. Emptiness is checked first, since shifting the zero
  // rectangle by a non-zero origin would no longer give {0,0,0,0}.
  return area.IsEmpty() ? TRect{} : area.Offset(-s.origin.x, -s.origin.y);
}

int TDC::GetDeviceCaps(int index) const {
  constexpr int RC_BITBLT = 0x0001, RC_BITMAP64 = 0x0008, RC_DI_BITMAP = 0x0080, RC_DIBTODEV = 0x0200,
                RC_STRETCHBLT = 0x0800, RC_STRETCHDIB = 0x2000;
  switch (index) {
  case HORZRES:
    return ScreenSize().cx;
  case VERTRES:
    return ScreenSize().cy;
  case BITSPIXEL:
    return 8;
  case PLANES:
    return 1;
  case NUMCOLORS:
    return 20;
  case LOGPIXELSX:
  case LOGPIXELSY:
    return 96;
  case SIZEPALETTE:
    return 256;
  case NUMRESERVED:
    return 20;
  case RASTERCAPS:
    return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_PALETTE | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
  default:
    return 0;
  }
}

TMemoryDC::TMemoryDC() {
  TDCState& s = State();
  s.memoryDC = true;
  s.selectedBitmap = StockMonoBitmap();
  TargetSelectedBitmap(s);
}

// A memory DC is the same whatever DC it is made compatible with: every device here is the display.
TMemoryDC::TMemoryDC(const TDC&) : TMemoryDC() {}

TScreenDC::TScreenDC() {
  TDCState& s = State();
  s.target = ScreenSurface();
  s.bounds = {0, 0, s.target.Width(), s.target.Height()};
  s.beforeRead = [] {
    // The composer is looked up when the hook runs, so one installed or replaced after this DC was
    // made is still used.
    if (g_screenComposer) g_screenComposer();
  };
}

TBitmap CreateCompatibleBitmap(const TDC& dc, int width, int height) {
  const TDCState& s = dc.State();
  // A fresh memory DC holds the 1-bit stock bitmap and so yields a monochrome one; for a colour
  // bitmap, pass a screen DC or a memory DC with an 8-bit bitmap selected.
  const int bits = s.memoryDC && s.selectedBitmap.BitsPixel() == 1 ? 1 : 8;
  return TBitmap(width, height, bits);
}
