// @file Device-independent bitmaps: making device bitmaps from them and reading device bitmaps back.
//
// Every DIB colour becomes the hardware slot of its nearest entry in the palette selected in the
// DC. Input is strictly bounded: bytes past `bitsSize` read as 0, colour indices past `colorCount`
// are black, run-length codes that leave the bitmap are clipped, and a truncated stream ends the
// picture.
#include "platform/gdi/gdi_internal.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// The hardware slot a DIB colour shows in through the DC's palette.
class TColorMapper {
public:
  // Bitmaps mostly carry the palette's own colours: a table of the colours the entries show finds
  // those at once, each colour keeping its lowest entry, as the nearest-colour search would.
  explicit TColorMapper(const TPalette& palette) : palette_(palette) {
    for (int i = palette.Size() - 1; i >= 0; --i) {
      const COLORREF rgb = ShownColor(palette.Entry(i));
      std::size_t slot = ExactSlot(rgb);
      while (exactKey_[slot] != 0 && exactKey_[slot] != rgb + 1)
        slot = (slot + 1) & (kExactSize - 1);
      exactKey_[slot] = rgb + 1;
      exactEntry_[slot] = BYTE(i);
    }
  }
  BYTE Map(COLORREF rgb) const {
    int entry = ExactEntry(rgb);
    if (entry < 0) entry = palette_.NearestIndex(rgb);
    return entry >= 0 ? palette_.HardwareIndex(entry) : NearestHardwareIndex(rgb);
  }
  // Direct-colour pixels repeat: a small cache keeps the search off most of them.
  BYTE MapCached(COLORREF rgb) {
    const std::size_t slot = ((rgb * 2654435761u) >> 20) & (kCacheSize - 1);
    if (cacheKey_[slot] != rgb + 1) {
      cacheKey_[slot] = rgb + 1;
      cacheValue_[slot] = Map(rgb);
    }
    return cacheValue_[slot];
  }

private:
  static constexpr std::size_t kExactSize = 512; // twice the largest palette: probes stay short
  static constexpr std::size_t kCacheSize = 4096;
  static std::size_t ExactSlot(COLORREF rgb) { return ((rgb * 2654435761u) >> 16) & (kExactSize - 1); }
  int ExactEntry(COLORREF rgb) const {
    for (std::size_t slot = ExactSlot(rgb); exactKey_[slot] != 0; slot = (slot + 1) & (kExactSize - 1))
      if (exactKey_[slot] == rgb + 1) return exactEntry_[slot];
    return -1;
  }
  const TPalette& palette_;
  std::array<DWORD, kExactSize> exactKey_{}; // rgb + 1, 0 for an empty slot
  std::array<BYTE, kExactSize> exactEntry_{};
  std::array<DWORD, kCacheSize> cacheKey_{}; // rgb + 1, 0 for an empty slot
  std::array<BYTE, kCacheSize> cacheValue_{};
};

COLORREF QuadColor(const RGBQUAD& q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }

// One colour channel of a direct-colour pixel, by its mask, widened to 8 bits.
struct TChannel {
  DWORD mask = 0;
  int shift = 0;
  DWORD maximum = 0;
  explicit TChannel(DWORD m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    maximum = m >> shift;
  }
  BYTE Value(DWORD pixel) const {
    if (maximum == 0) return 0;
    const DWORD v = (pixel & mask) >> shift;
    return BYTE((std::uint64_t{v} * 255 + maximum / 2) / maximum);
  }
};

std::size_t RowBytes(std::int64_t width, int bits) { return std::size_t((width * bits + 31) / 32 * 4); }

// Bounded access to the DIB's bytes.
struct TBits {
  const BYTE* data;
  std::size_t size;
  BYTE At(std::size_t i) const { return i < size ? data[i] : BYTE(0); }
  // Row `r` of `rowBytes` bytes: in place when complete, else copied into `buffer` with zeros.
  const BYTE* Row(std::size_t r, std::size_t rowBytes, std::vector<BYTE>& buffer) const {
    const std::size_t start = r * rowBytes;
    if (start <= size && rowBytes <= size - start) return data + start;
    buffer.assign(rowBytes, 0);
    if (start < size) std::memcpy(buffer.data(), data + start, size - start);
    return buffer.data();
  }
};

// Run-length decoding of BI_RLE8 and BI_RLE4 into DIB indices, rows bottom-up from row 0.
void DecodeRle(const TBits& in, bool fourBits, int width, int height, std::vector<BYTE>& indices) {
  std::size_t pos = 0;
  int x = 0, y = 0;
  // Pixels past the right edge are dropped; x stays at the edge.
  auto put = [&](BYTE index) {
    if (x >= width) return;
    indices[std::size_t(y) * std::size_t(width) + std::size_t(x)] = index;
    ++x;
  };
  while (y < height && pos + 2 <= in.size) {
    const BYTE count = in.At(pos), value = in.At(pos + 1);
    pos += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i)
        put(fourBits ? BYTE(i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
      continue;
    }
    if (value == 0) { // end of line
      x = 0;
      ++y;
    } else if (value == 1) { // end of bitmap
      break;
    } else if (value == 2) { // delta
      if (pos + 2 > in.size) break;
      x = std::min(x + in.At(pos), width);
      y += in.At(pos + 1);
      pos += 2;
    } else { // absolute run of `value` pixels, padded to a 16-bit boundary
      const std::size_t bytes = fourBits ? (std::size_t(value) + 1) / 2 : value;
      if (pos + bytes > in.size) break;
      for (int i = 0; i < value; ++i) {
        const BYTE b = in.At(pos + (fourBits ? std::size_t(i) / 2 : std::size_t(i)));
        put(fourBits ? BYTE(i % 2 == 0 ? b >> 4 : b & 0x0F) : b);
      }
      pos += (bytes + 1) & ~std::size_t{1};
    }
  }
}

} // namespace

TBitmap CreateDIBitmap(const TDC& dc, const BITMAPINFOHEADER& header, const RGBQUAD* colors, std::size_t colorCount,
                       const BYTE* bits, std::size_t bitsSize) {
  const int bitCount = header.biBitCount;
  const DWORD compression = header.biCompression;
  const std::int64_t width = header.biWidth;
  const bool topDown = header.biHeight < 0;
  const std::int64_t height = topDown ? -std::int64_t{header.biHeight} : header.biHeight;
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return {};
  if (width * height > kMaxBitmapPixels) return {};
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return {};
  const bool rle = compression == BI_RLE8 || compression == BI_RLE4;
  const bool valid = compression == BI_RGB || (compression == BI_RLE8 && bitCount == 8) ||
                     (compression == BI_RLE4 && bitCount == 4) ||
                     (compression == BI_BITFIELDS && (bitCount == 16 || bitCount == 32));
  if (!valid || (rle && topDown)) return {};
  if (!colors) colorCount = 0;
  if (!bits) bitsSize = 0;

  TBitmap bitmap(int(width), int(height), 8);
  if (!bitmap) return {};
  const int w = int(width), h = int(height);
  BYTE* out = bitmap.Pixels();
  auto outRow = [&](int dibRow) { return out + std::size_t(topDown ? dibRow : h - 1 - dibRow) * std::size_t(w); };
  TColorMapper mapper(dc.SelectedPalette());
  const TBits in{bits, bitsSize};

  if (bitCount <= 8) {
    // A lookup from DIB index to hardware slot; indices past the colour table are black.
    std::array<BYTE, 256> lookup{};
    const std::size_t tableSize = std::size_t{1} << bitCount;
    for (std::size_t i = 0; i < tableSize; ++i)
      lookup[i] = mapper.Map(i < colorCount ? QuadColor(colors[i]) : RGB(0, 0, 0));
    if (rle) {
      std::vector<BYTE> indices(std::size_t(w) * std::size_t(h), 0);
      DecodeRle(in, compression == BI_RLE4, w, h, indices);
      for (int r = 0; r < h; ++r) {
        BYTE* dst = outRow(r);
        const BYTE* src = indices.data() + std::size_t(r) * std::size_t(w);
        for (int x = 0; x < w; ++x)
          dst[x] = lookup[src[x]];
      }
      return bitmap;
    }
    const std::size_t rowBytes = RowBytes(width, bitCount);
    const int perByte = 8 / bitCount;
    const unsigned indexMask = (1u << bitCount) - 1;
    std::vector<BYTE> buffer;
    for (int r = 0; r < h; ++r) {
      const BYTE* src = in.Row(std::size_t(r), rowBytes, buffer);
      BYTE* dst = outRow(r);
      if (bitCount == 8) {
        for (int x = 0; x < w; ++x)
          dst[x] = lookup[src[x]];
        continue;
      }
      for (int x = 0; x < w; ++x) {
        const int shift = 8 - bitCount * (x % perByte + 1);
        dst[x] = lookup[(src[x / perByte] >> shift) & indexMask];
      }
    }
    return bitmap;
  }

  // Direct colour: masks from the colour table position for BI_BITFIELDS, else the fixed layouts.
  DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bitCount == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  if (compression == BI_BITFIELDS) {
    if (colorCount < 3) return {};
    for (int i = 0; i < 3; ++i) {
      const RGBQUAD& q = colors[i];
      masks[i] = DWORD{q.rgbBlue} | DWORD{q.rgbGreen} << 8 | DWORD{q.rgbRed} << 16 | DWORD{q.rgbReserved} << 24;
    }
  }
  const TChannel red(masks[0]), green(masks[1]), blue(masks[2]);
  const std::size_t rowBytes = RowBytes(width, bitCount);
  std::vector<BYTE> buffer;
  for (int r = 0; r < h; ++r) {
    const BYTE* src = in.Row(std::size_t(r), rowBytes, buffer);
    BYTE* dst = outRow(r);
    for (int x = 0; x < w; ++x) {
      COLORREF rgb = 0;
      if (bitCount == 24) {
        const BYTE* p = src + std::size_t(x) * 3;
        rgb = RGB(p[2], p[1], p[0]);
      } else {
        const BYTE* p = src + std::size_t(x) * std::size_t(bitCount / 8);
        const DWORD pixel = bitCount == 16 ? DWORD(p[0] | p[1] << 8)
                                           : DWORD{p[0]} | DWORD{p[1]} << 8 | DWORD{p[2]} << 16 | DWORD{p[3]} << 24;
        rgb = RGB(red.Value(pixel), green.Value(pixel), blue.Value(pixel));
      }
      dst[x] = mapper.MapCached(rgb);
    }
  }
  return bitmap;
}

namespace {

// The 16 colours of a 4-bit DIB of the default palette: the VGA colours, in their order.
std::vector<RGBQUAD> VgaColors() {
  static constexpr int kDefaultEntries[16] = {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15, 16, 17, 18, 19};
  std::vector<RGBQUAD> table;
  for (int k : kDefaultEntries) {
    const PALETTEENTRY e = DefaultPalette().Entry(k);
    table.push_back({e.peBlue, e.peGreen, e.peRed, 0});
  }
  return table;
}

// The colour table of a 1- or 4-bit DIB: the first entries of the DC's palette (black, white and
// the VGA colours for the default palette).
std::vector<RGBQUAD> SmallColorTable(const TPalette& palette, int bits) {
  const std::size_t size = std::size_t{1} << bits;
  if (palette == DefaultPalette()) {
    if (bits == 4) return VgaColors();
    return {{0, 0, 0, 0}, {255, 255, 255, 0}};
  }
  std::vector<RGBQUAD> table(size);
  for (std::size_t i = 0; i < size && int(i) < palette.Size(); ++i) {
    const PALETTEENTRY e = palette.Entry(int(i));
    const COLORREF shown = (e.peFlags & PC_EXPLICIT) ? HardwareColor(ExplicitSlot(e)) : EntryColor(e);
    table[i] = {GetBValue(shown), GetGValue(shown), GetRValue(shown), 0};
  }
  return table;
}

} // namespace

int GetDIBits(const TDC& dc, const TBitmap& bitmap, int start, int lines, BITMAPINFOHEADER& header,
              std::vector<RGBQUAD>* colors, std::vector<BYTE>* bits) {
  if (!bitmap) return 0;
  const int bitCount = header.biBitCount == 0 ? bitmap.BitsPixel() : header.biBitCount;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) return 0;
  if (header.biCompression != BI_RGB) return 0;
  const int w = bitmap.Width(), h = bitmap.Height();
  if (start < 0 || start >= h || lines <= 0) return 0;
  lines = std::min(lines, h - start);

  // The colour of every pixel value: hardware slots, or black and white for a monochrome bitmap.
  const bool mono = bitmap.BitsPixel() == 1;
  std::vector<RGBQUAD> table;
  if (bitCount == 8) {
    for (const PALETTEENTRY& e : HardwarePalette())
      table.push_back({e.peBlue, e.peGreen, e.peRed, 0});
  } else if (bitCount < 8) {
    table = SmallColorTable(dc.SelectedPalette(), bitCount);
  }
  std::array<BYTE, 256> valueToIndex{};
  std::array<COLORREF, 256> valueToColor{};
  std::vector<COLORREF> tableColors;
  for (const RGBQUAD& q : table)
    tableColors.push_back(QuadColor(q));
  for (int v = 0; v < 256; ++v) {
    const COLORREF rgb = mono ? (v & 1 ? RGB(255, 255, 255) : RGB(0, 0, 0)) : HardwareColor(BYTE(v));
    valueToColor[std::size_t(v)] = rgb;
    if (bitCount == 8) {
      valueToIndex[std::size_t(v)] = mono ? NearestHardwareIndex(rgb) : BYTE(v);
    } else if (bitCount < 8) {
      valueToIndex[std::size_t(v)] = BYTE(NearestColor(tableColors.data(), int(tableColors.size()), rgb));
    }
  }

  const std::size_t rowBytes = RowBytes(w, bitCount);
  header.biSize = 40;
  header.biWidth = w;
  header.biHeight = h;
  header.biPlanes = 1;
  header.biBitCount = WORD(bitCount);
  header.biSizeImage = DWORD(rowBytes * std::size_t(lines));
  header.biClrUsed = DWORD(table.size());
  header.biClrImportant = 0;
  if (colors) *colors = table;
  if (!bits) return lines;

  bits->assign(rowBytes * std::size_t(lines), 0);
  for (int r = 0; r < lines; ++r) {
    const BYTE* src = bitmap.Pixels() + std::size_t(h - 1 - (start + r)) * std::size_t(w);
    BYTE* dst = bits->data() + std::size_t(r) * rowBytes;
    for (int x = 0; x < w; ++x) {
      if (bitCount == 24) {
        const COLORREF rgb = valueToColor[src[x]];
        dst[3 * x] = GetBValue(rgb);
        dst[3 * x + 1] = GetGValue(rgb);
        dst[3 * x + 2] = GetRValue(rgb);
      } else if (bitCount == 8) {
        dst[x] = valueToIndex[src[x]];
      } else {
        const int perByte = 8 / bitCount;
        const int shift = 8 - bitCount * (x % perByte + 1);
        dst[x / perByte] = BYTE(dst[x / perByte] | valueToIndex[src[x]] << shift);
      }
    }
  }
  return lines;
}
