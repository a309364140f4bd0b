// @file A 256-colour display in software: the GDI of the platform layer.
//
// Every device bitmap and window surface holds 8-bit indices into the display's one hardware
// palette (or 1-bit values for monochrome bitmaps), so block transfers are byte operations and
// every picture is exact. Handles are shared, reference-counted values: copying a handle copies the
// reference, DeleteObject (or Delete) drops this handle's reference, and a null handle is a valid
// "nothing" that draws nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned;
using BOOL = int;
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return r | (g << 8) | (DWORD{b} << 16); }
constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) { return 0x02000000u | RGB(r, g, b); }
constexpr COLORREF PALETTEINDEX(WORD i) { return 0x01000000u | i; }
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE((c >> 16) & 0xFF); }

// number x numerator / denominator, rounded to the nearest (halves away from zero) from the exact
// 64-bit product; -1 when the denominator is 0 or the result does not fit.
constexpr int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const std::int64_t product = std::int64_t{number} * numerator;
  const bool negative = (product < 0) != (denominator < 0);
  const std::int64_t a = product < 0 ? -product : product,
                     b = denominator < 0 ? -std::int64_t{denominator} : denominator;
  const std::int64_t q = (a + b / 2) / b;
  if (q > 0x7FFFFFFF) return -1;
  return int(negative ? -q : q);
}

struct TPoint {
  int x = 0, y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  int cx = 0, cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// Rectangle with exclusive right and bottom edges, as in Windows.
struct TRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return left >= right || top >= bottom; }
  bool Contains(TPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  TRect Intersect(const TRect& o) const; // empty rectangles come back as {0,0,0,0}
  TRect Union(const TRect& o) const;     // bounding box; an empty side is ignored
  TRect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

// ---- Palettes ------------------------------------------------------------------------------

struct PALETTEENTRY {
  BYTE peRed = 0, peGreen = 0, peBlue = 0, peFlags = 0;
  friend bool operator==(const PALETTEENTRY&, const PALETTEENTRY&) = default;
};
inline constexpr BYTE PC_RESERVED = 0x01;
inline constexpr BYTE PC_EXPLICIT = 0x02;
inline constexpr BYTE PC_NOCOLLAPSE = 0x04;

struct RGBQUAD {
  BYTE rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
  friend bool operator==(const RGBQUAD&, const RGBQUAD&) = default;
};

struct TPaletteData;

// A logical palette (CreatePalette of a LOGPALETTE, version 0x300) of at most 256 entries (more
// are dropped). A PC_EXPLICIT entry names hardware slot peRed and shows that slot's colour.
class TPalette {
public:
  TPalette() = default;
  explicit TPalette(const std::vector<PALETTEENTRY>& entries); // empty entries: a null palette
  explicit operator bool() const { return data_ != nullptr; }
  int Size() const;
  PALETTEENTRY Entry(int index) const; // {0,0,0,0} outside the palette
  std::vector<PALETTEENTRY> Entries() const;
  // Index of the entry nearest to the colour (least squared distance, ties to the lower index);
  // -1 for a null palette.
  int NearestIndex(COLORREF color) const;
  // Hardware slot that logical entry `index` shows in, as of the last realisation (before the
  // first: its nearest hardware slot at creation).
  BYTE HardwareIndex(int index) const;
  void Delete() { data_.reset(); }
  bool operator==(const TPalette& o) const { return data_ == o.data_; }
  TPaletteData* Data() const { return data_.get(); }

private:
  std::shared_ptr<TPaletteData> data_;
};

// The stock DEFAULT_PALETTE: the 20 static colours of the system palette.
const TPalette& DefaultPalette();

// The hardware palette of the display: 256 slots. Starts as the default system palette (the 20
// static colours in slots 0-9 and 246-255, black between).
const std::array<PALETTEENTRY, 256>& HardwarePalette();
// Nearest hardware slot to an RGB colour (flags ignored).
BYTE NearestHardwareIndex(COLORREF color);
// Called whenever a realisation changes hardware slots, with the window of the DC that realised (0
// for a memory or screen DC); the window layer sends WM_PALETTECHANGED.
void SetPaletteChangedHandler(std::function<void(std::uint32_t realiser)> handler);
// Restores the start-up hardware palette (for tests).
void ResetHardwarePalette();

// ---- Bitmaps -------------------------------------------------------------------------------

struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  LONG bmWidthBytes = 0; // 8-bit: width rounded up to even, 1-bit: rounded up to 16 bits, as Windows
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 0;
};

struct TBitmapData;

// A device bitmap: 8 bits per pixel (the display's format) or 1 bit per pixel (monochrome).
// Pixels are stored one byte each, top-down: hardware indices, or 0/1 for monochrome.
class TBitmap {
public:
  TBitmap() = default;
  // A new bitmap, filled with 0 (CreateBitmap; CreateCompatibleBitmap goes through TDC). Null for
  // a side that is not 1-32767, more than 2^26 pixels, or a depth other than 1 or 8.
  TBitmap(int width, int height, int bitsPerPixel = 8);
  explicit operator bool() const { return data_ != nullptr; }
  int Width() const;
  int Height() const;
  int BitsPixel() const;
  BYTE* Pixels(); // width * height bytes, row y at Pixels() + y * Width()
  const BYTE* Pixels() const;
  BYTE Pixel(int x, int y) const; // 0 outside
  void SetPixel(int x, int y, BYTE value);
  BITMAP Object() const; // GetObject
  void Delete() { data_.reset(); }
  bool operator==(const TBitmap& o) const { return data_ == o.data_; }
  TBitmapData* Data() const { return data_.get(); }

private:
  std::shared_ptr<TBitmapData> data_;
};

// ---- Pens, brushes, fonts ------------------------------------------------------------------

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_NULL = 5;

// Pens draw one pixel wide whatever their width (the program draws with widths 0 and 1).
class TPen {
public:
  TPen() = default; // null: the stock BLACK_PEN when selected
  TPen(COLORREF color, int width = 1, int style = PS_SOLID);
  explicit operator bool() const { return valid_; }
  COLORREF Color() const { return color_; }
  int Width() const { return width_; }
  int Style() const { return style_; }

private:
  bool valid_ = false;
  COLORREF color_ = 0;
  int width_ = 1, style_ = PS_SOLID;
};

class TBrush {
public:
  TBrush() = default; // null: the stock WHITE_BRUSH when selected
  explicit TBrush(COLORREF color);
  static TBrush Hollow(); // the stock NULL_BRUSH / HOLLOW_BRUSH
  explicit operator bool() const { return valid_; }
  bool IsHollow() const { return hollow_; }
  COLORREF Color() const { return color_; }

private:
  bool valid_ = false, hollow_ = false;
  COLORREF color_ = 0xFFFFFF;
};

inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;

// Fonts match by face name (an empty one is "Arial"), height, weight, italic and underline;
// lfWidth and lfEscapement are not used (the program leaves them 0).
struct LOGFONT {
  int lfHeight = 0; // negative: character height in pixels; positive: cell height; 0: a 16-pixel cell
  int lfWidth = 0;
  int lfEscapement = 0;
  int lfWeight = FW_NORMAL;
  bool lfItalic = false;
  bool lfUnderline = false;
  std::string lfFaceName; // code page 1251
};

struct TFontData;

// A font; glyphs are two-valued (no anti-aliasing). The stock system font is bold "Arial" in a
// 16-pixel cell.
class TFont {
public:
  TFont() = default; // null: the stock system font when selected
  explicit TFont(const LOGFONT& logFont);
  explicit operator bool() const { return data_ != nullptr; }
  const LOGFONT& Description() const;
  void Delete() { data_.reset(); }
  TFontData* Data() const { return data_.get(); }

private:
  std::shared_ptr<TFontData> data_;
};

// Makes a font file's faces available; `faceName` (such as "Baltica") then selects its family.
// Returns false when the file cannot be read as a font. RemoveFontResource undoes it.
bool AddFontResource(const std::string& fontFilePath, const std::string& faceName);
bool RemoveFontResource(const std::string& fontFilePath);

// ---- Device contexts -----------------------------------------------------------------------

// Raster operations (ternary, as Windows codes them).
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// Binary raster modes for pens.
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_WHITE = 16;

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;

// GetDeviceCaps indices.
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int SIZEPALETTE = 104;
inline constexpr int NUMRESERVED = 106;
inline constexpr int RASTERCAPS = 38;
inline constexpr int RC_PALETTE = 0x0100;

// The size of the virtual screen that screen DCs draw on (HORZRES, VERTRES). 640 x 480 unless set.
void SetScreenSize(int width, int height);
TSize ScreenSize();

struct TDCState;

// A device context. Its target is either the bitmap selected into a memory DC or a surface that a
// derived class supplies (a window, the screen, see dc_state.h); all drawing is clipped to the
// target and to the DC's clip rectangle. Coordinates and extents are 16-bit values as in Windows
// 3.1: larger ones are clamped to -32768..32767.
class TDC {
public:
  TDC(const TDC&) = delete;
  TDC& operator=(const TDC&) = delete;
  virtual ~TDC();

  // Selection: each returns what was selected before.
  TBitmap SelectObject(const TBitmap& bitmap); // memory DCs only; a null bitmap is refused (null back)
  TPen SelectObject(const TPen& pen);
  TBrush SelectObject(const TBrush& brush);
  TFont SelectObject(const TFont& font);
  TPalette SelectPalette(const TPalette& palette, bool forceBackground); // null: DefaultPalette()
  // Realises the selected palette: in the foreground logical entry i goes to hardware slot i
  // (PC_EXPLICIT entries name their slot and change nothing); in the background each entry maps
  // to its nearest hardware slot. DefaultPalette()'s entries go to the static slots 0-9 and
  // 246-255. Returns how many hardware slots changed; any change calls the palette-changed handler.
  UINT RealizePalette();
  const TBitmap& SelectedBitmap() const;
  const TPalette& SelectedPalette() const; // DefaultPalette() when none was selected

  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const;
  int SetBkMode(int mode);
  int GetBkMode() const;
  int SetROP2(int mode);
  int GetROP2() const;
  int SetStretchBltMode(int mode);
  int GetStretchBltMode() const;

  // The device index a colour resolves to in this DC: PALETTEINDEX(n) is slot n; PALETTERGB is the
  // nearest entry of the selected palette (through its hardware mapping); a plain RGB is the
  // nearest hardware slot. On a monochrome target: 1 for colours nearer white than black.
  BYTE ColorIndex(COLORREF color) const;

  // Limits drawing to the rectangle (intersected with any earlier one); an empty rectangle
  // removes the limit.
  void SelectClipRect(const TRect& rect);
  TRect ClipBox() const; // the drawable area in DC coordinates, {0,0,0,0} when there is none

  // Raster operations work bit by bit on the pixel bytes; the pattern is the selected brush's
  // index (the hollow brush makes operations that use a pattern draw nothing). Between colour and
  // monochrome: a colour source pixel equal to the source DC's background index gives 1, else 0;
  // a monochrome 1 gives the destination DC's background index, 0 its text index. Where the source
  // rectangle runs past the source (its bitmap, or a surface DC's bounds), the destination is left
  // as it is. Overlapping transfers within one bitmap read the picture as it was. Negative extents
  // name the rectangle from its other corner. False for a DC without target; true when nothing is
  // visible.
  bool BitBlt(int x, int y, int width, int height, const TDC& source, int sx, int sy, DWORD rop);
  bool PatBlt(int x, int y, int width, int height, DWORD rop); // false for operations that use a source
  // COLORONCOLOR is nearest-neighbour: destination (x, y) takes (sx + x*sw/dw, sy + y*sh/dh).
  // A negative width or height on one side mirrors (the mirror image of the unmirrored result);
  // on both sides it only names the other corner. Every stretch mode works as COLORONCOLOR. A
  // stretched source reads as 0 outside the source; an unstretched one is a BitBlt. False for a zero
  // source extent.
  bool StretchBlt(int x, int y, int width, int height, const TDC& source, int sx, int sy, int sw, int sh, DWORD rop);
  bool FillRect(const TRect& rect, const TBrush& brush); // false for a null brush
  // Outline with the selected pen, inside filled with the selected brush, both through the ROP2
  // mode (R2_NOT inverts indices: ~index). With a PS_NULL pen the fill leaves out the right and
  // bottom edges, as in Windows.
  bool Rectangle(int left, int top, int right, int bottom);
  TPoint MoveTo(int x, int y);
  bool LineTo(int x, int y);
  COLORREF GetPixel(int x, int y) const; // the RGB of the hardware slot; CLR_INVALID outside
  COLORREF SetPixel(int x, int y, COLORREF color);

  // Text in code page 1251 with the selected font, text colour, background mode and colour: the
  // cell (x, y)-(x + extent) is filled with the background colour in OPAQUE mode, then the glyph
  // pixels (which may reach past the cell) take the text colour.
  bool TextOut(int x, int y, std::string_view text);
  TSize GetTextExtent(std::string_view text) const; // advance width, cell height

  // The display's capabilities; a DC of another device (a printer) overrides them.
  virtual int GetDeviceCaps(int index) const;

  TDCState& State() const { return *state_; } // for the platform layer

protected:
  TDC(); // derived classes provide the target through State()

private:
  std::unique_ptr<TDCState> state_;
};

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// A memory DC (CreateCompatibleDC): starts with the stock 1 x 1 monochrome bitmap selected.
class TMemoryDC : public TDC {
public:
  TMemoryDC();
  explicit TMemoryDC(const TDC& compatible);
  // A new memory DC compatible with another memory DC (CreateCompatibleDC of it); it copies nothing.
  explicit TMemoryDC(const TMemoryDC& compatible) : TMemoryDC(static_cast<const TDC&>(compatible)) {}
};

// A DC on the whole virtual screen (GetDC of no window, or CreateDC "DISPLAY").
class TScreenDC : public TDC {
public:
  TScreenDC();
};

// CreateCompatibleBitmap: the format of the DC's selected bitmap for a memory DC (so monochrome
// for a fresh memory DC), 8 bits per pixel for every other DC.
TBitmap CreateCompatibleBitmap(const TDC& dc, int width, int height);

// ---- Device-independent bitmaps ------------------------------------------------------------

struct BITMAPINFOHEADER {
  DWORD biSize = 40;
  LONG biWidth = 0;
  LONG biHeight = 0; // positive: rows bottom-up; negative: top-down
  WORD biPlanes = 1;
  WORD biBitCount = 0;
  DWORD biCompression = 0;
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0;
  LONG biYPelsPerMeter = 0;
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;
};

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr DWORD CBM_INIT = 4;
inline constexpr UINT DIB_RGB_COLORS = 0;

// CreateDIBitmap(dc, header, CBM_INIT, bits, colours, DIB_RGB_COLORS): an 8-bit device bitmap whose
// pixels are each DIB colour's nearest entry of the palette selected in `dc` (mapped to hardware).
// Reads at most `bitsSize` bytes of `bits` and `colorCount` colours; missing bytes count as 0 and
// indices past the colour table are black. Handles 1, 4, 8, 16, 24 and 32 bits per pixel, BI_RLE8
// and BI_RLE4 (runs past the right edge are cut, a truncated stream ends the picture; unwritten
// pixels are index 0) and BI_BITFIELDS for 16 and 32 bits (the three masks are the first three
// colours, read as little-endian DWORDs). A null bitmap on a bad header (a side that is not
// 1-32767 or more than 2^26 pixels, an unknown depth or compression, a top-down RLE bitmap,
// fewer than three masks).
TBitmap CreateDIBitmap(const TDC& dc, const BITMAPINFOHEADER& header, const RGBQUAD* colors, std::size_t colorCount,
                       const BYTE* bits, std::size_t bitsSize);

// GetDIBits: rows `start` to `start + lines` of `bitmap` in the depth that `header.biBitCount`
// asks for (1, 4, 8 or 24; 0 means the bitmap's own), BI_RGB, bottom-up. Completes the header
// (biSizeImage, biClrUsed = colour count, 0 for 24 bits). When `colors` is given it gets the colour
// table: for 8 bits the hardware palette (slot i becomes entry i); for 4 and 1 bits the first 16 or
// 2 entries of the palette selected in `dc` (the VGA colours, or black and white, for the default
// palette), each pixel taking its nearest table colour. When `bits` is given it gets the rows (it
// is resized to biSizeImage = row size x lines). Lines are counted bottom-up. Returns the number
// of lines, 0 on failure (no bitmap, a start outside it, another depth or compression).
int GetDIBits(const TDC& dc, const TBitmap& bitmap, int start, int lines, BITMAPINFOHEADER& header,
              std::vector<RGBQUAD>* colors, std::vector<BYTE>* bits);

// DeleteObject for every kind of handle.
template <class Handle> inline bool DeleteObject(Handle& handle) {
  const bool had = bool(handle);
  handle.Delete();
  return had;
}

// The PNG file of an 8-bit picture: `pixels` one index per pixel, rows top-down, `colors` its colour table
// (indices past it are black). None when the sizes do not fit or the encoder fails.
std::optional<std::vector<BYTE>> EncodeIndexedPng(int width, int height, std::span<const BYTE> pixels,
                                                  std::span<const RGBQUAD> colors);
