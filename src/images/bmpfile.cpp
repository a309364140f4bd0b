// @file Bitmap files and palettes.
#include "images/bmpfile.h"

#include "images/le.h"
#include "platform/sys/files.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::size_t FileHeaderBytes = 14;
constexpr std::size_t InfoHeaderBytes = 40;
constexpr std::size_t CoreHeaderBytes = 12;
constexpr WORD BitmapFileType = 0x4D42; // "BM"
// The file header, the information header and the largest colour table that ReadBmpHeaders accepts.
constexpr std::size_t MaxHeadersBytes = FileHeaderBytes + InfoHeaderBytes + MaxDibColors * 4;

// A count stated in the header wins over the depth. The result is 0 for depths without an implied
// table, such as 24 bits.
DWORD ColorCountForDepth(DWORD colorsUsed, WORD bitCount) {
  if (colorsUsed != 0) return colorsUsed;
  switch (bitCount) {
  case 1:
    return 2;
  case 4:
    return 16;
  case 8:
    return 256;
  default:
    return 0;
  }
}

// Copies `target.size()` bytes of `file` from `offset`; bytes past the end of the file are zeros.
void CopyBounded(std::span<const BYTE> file, std::size_t offset, std::span<BYTE> target) {
  std::fill(target.begin(), target.end(), BYTE{0});
  // Must come before the subtraction below, which would wrap around for an offset past the end.
  if (offset >= file.size()) return;
  const std::size_t n = std::min(target.size(), file.size() - offset);
  std::copy_n(file.begin() + std::ptrdiff_t(offset), n, target.begin());
}

} // namespace

// Reads field by field at fixed offsets, so the result does not depend on how the compiler lays
// out the structure. The caller makes sure that 40 bytes are there.
BITMAPINFOHEADER GetInfoHeader(std::span<const BYTE> file, std::size_t at) {
  BITMAPINFOHEADER h;
  h.biSize = GetU32(file, at);
  h.biWidth = GetI32(file, at + 4);
  h.biHeight = GetI32(file, at + 8);
  h.biPlanes = GetU16(file, at + 12);
  h.biBitCount = GetU16(file, at + 14);
  h.biCompression = GetU32(file, at + 16);
  h.biSizeImage = GetU32(file, at + 20);
  h.biXPelsPerMeter = GetI32(file, at + 24);
  h.biYPelsPerMeter = GetI32(file, at + 28);
  h.biClrUsed = GetU32(file, at + 32);
  h.biClrImportant = GetU32(file, at + 36);
  return h;
}

// Writes the same 40 bytes in the same order as GetInfoHeader reads them.
void PutInfoHeader(std::vector<BYTE>& out, const BITMAPINFOHEADER& h) {
  PutU32(out, h.biSize);
  PutU32(out, DWORD(h.biWidth));
  PutU32(out, DWORD(h.biHeight));
  PutU16(out, h.biPlanes);
  PutU16(out, h.biBitCount);
  PutU32(out, h.biCompression);
  PutU32(out, h.biSizeImage);
  PutU32(out, DWORD(h.biXPelsPerMeter));
  PutU32(out, DWORD(h.biYPelsPerMeter));
  PutU32(out, h.biClrUsed);
  PutU32(out, h.biClrImportant);
}

DWORD DibColorCount(const BITMAPINFOHEADER& header) { return ColorCountForDepth(header.biClrUsed, header.biBitCount); }
DWORD DibColorCount(const BITMAPCOREHEADER& header) { return ColorCountForDepth(0, header.bcBitCount); }
DWORD DibColorTableBytes(const BITMAPINFOHEADER& header) { return DibColorCount(header) * 4; }
// Entries after a core header have three bytes, without the reserved fourth. That header has no
// colour count either, so the depth alone decides.
DWORD DibColorTableBytes(const BITMAPCOREHEADER& header) { return DibColorCount(header) * 3; }
LONG DibWidthOf(const BITMAPINFOHEADER& header) { return header.biWidth; }
LONG DibWidthOf(const BITMAPCOREHEADER& header) { return header.bcWidth; }
LONG DibHeightOf(const BITMAPINFOHEADER& header) { return header.biHeight; }
LONG DibHeightOf(const BITMAPCOREHEADER& header) { return header.bcHeight; }

// Rows are padded to whole groups of 4 bytes: 5 pixels of 8 bits are 40 bits and take 8 bytes. A
// negative width or a row too long for 32 bits gives 0.
std::size_t DibRowBytes(LONG width, WORD bitCount) {
  if (width < 0) return 0;
  const std::uint64_t bits = std::uint64_t(width) * bitCount;
  const std::uint64_t row = (bits + 31) / 32 * 4;
  return row > 0xFFFFFFFFu ? 0 : std::size_t(row);
}

std::size_t DibImageBytes(const BITMAPINFOHEADER& header) {
  // A negative height marks rows stored top-down, so only its magnitude counts. Rows reach at most
  // 2^31 and a row stays below 2^32 bytes, so the product fits in 64 bits.
  const std::uint64_t rows = std::uint64_t(std::llabs(header.biHeight));
  const std::uint64_t bytes = rows * DibRowBytes(header.biWidth, header.biBitCount);
  // 0 stands for too large as well as for an empty image; callers that care have to look at the
  // dimensions.
  return bytes > MaxDibImageBytes ? 0 : std::size_t(bytes);
}

// On entry position is where the headers start, on success where the pixels start; on failure it
// is unchanged. Data without the file type mark is read as a bitmap that begins directly with its
// information header.
std::optional<TDibBlock> ReadBmpHeaders(std::span<const BYTE> file, std::size_t& position) {
  const std::size_t start = position;
  if (start > file.size() || file.size() - start < FileHeaderBytes) return std::nullopt;
  const bool hasFileHeader = GetU16(file, start) == BitmapFileType;
  const DWORD pixelOffset = GetU32(file, start + 10);
  std::size_t at = hasFileHeader ? start + FileHeaderBytes : start;
  // Asks for the longer header's size even when a core header follows, so all the field reads
  // below stay inside the file.
  if (file.size() - at < InfoHeaderBytes) return std::nullopt;

  TDibBlock block;
  BITMAPINFOHEADER& h = block.header;
  DWORD colorCount = 0;
  bool core = false;
  // The first field of either header is its own size, which tells the two kinds apart; other sizes
  // are refused.
  switch (GetU32(file, at)) {
  case InfoHeaderBytes:
    h = GetInfoHeader(file, at);
    colorCount = DibColorCount(h);
    at += InfoHeaderBytes;
    break;
  case CoreHeaderBytes: {
    BITMAPCOREHEADER c;
    c.bcWidth = GetI16(file, at + 4);
    c.bcHeight = GetI16(file, at + 6);
    c.bcPlanes = GetU16(file, at + 8);
    c.bcBitCount = GetU16(file, at + 10);
    colorCount = DibColorCount(c);
    // The short header is turned into the long form, so the code after this switch and all users
    // of the block deal with one kind only.
    h.biSize = InfoHeaderBytes;
    h.biWidth = DibWidthOf(c);
    h.biHeight = DibHeightOf(c);
    h.biPlanes = c.bcPlanes;
    h.biBitCount = c.bcBitCount;
    h.biClrUsed = h.biClrImportant = colorCount;
    core = true;
    at += CoreHeaderBytes;
    break;
  }
  default:
    return std::nullopt;
  }
  // Checked before the table is allocated, as the count may come straight from the file.
  if (colorCount > MaxDibColors) return std::nullopt;
  // Files may leave the image size at 0, so it is worked out from the dimensions.
  if (h.biSizeImage == 0) {
    h.biSizeImage = DWORD(DibImageBytes(h));
    if (h.biSizeImage == 0 && h.biWidth != 0 && h.biHeight != 0) return std::nullopt; // too large
  }
  // Bounds the buffer that both ReadBmpToBlock functions allocate from this field.
  if (h.biSizeImage > MaxDibImageBytes) return std::nullopt;
  if (h.biClrUsed == 0) h.biClrUsed = colorCount;

  const std::size_t entryBytes = core ? 3 : 4;
  std::vector<BYTE> table(colorCount * entryBytes);
  // A table cut short by the end of the file gets black for the missing entries.
  CopyBounded(file, at, table);
  block.colors.resize(colorCount);
  for (std::size_t i = 0; i < colorCount; ++i) {
    const BYTE* e = table.data() + i * entryBytes;
    block.colors[i] = RGBQUAD{e[0], e[1], e[2], core ? BYTE{0} : e[3]};
  }
  at += table.size();
  // The stored offset counts from the file header. Without that header the pixels follow the
  // colour table directly.
  position = hasFileHeader ? start + pixelOffset : at;
  return block;
}

std::optional<TDibBlock> ReadBmpToBlock(std::span<const BYTE> file) {
  std::size_t position = 0;
  auto block = ReadBmpHeaders(file, position);
  if (!block) return std::nullopt;
  block->pixels.resize(block->header.biSizeImage);
  CopyBounded(file, position, block->pixels);
  return block;
}

std::optional<TDibBlock> ReadBmpToBlock(const std::string& path) {
  const auto file = TReadOnlyFile::Open(path);
  if (!file) return std::nullopt;
  std::vector<BYTE> headers(MaxHeadersBytes);
  // Cut to the bytes actually read, so that a short file is judged by its true length.
  headers.resize(file->ReadAt(0, headers));
  std::size_t position = 0;
  auto block = ReadBmpHeaders(headers, position);
  if (!block) return std::nullopt;
  // The pixel rows go straight into their place; what the file does not hold stays zero.
  block->pixels.assign(block->header.biSizeImage, 0);
  // Reads from the file and not from the headers buffer, because the pixels may start beyond it.
  file->ReadAt(position, block->pixels);
  return block;
}

// Copies the header and fills in the image size and colour count where they are 0. The block
// itself is not changed; without a block the result is false and header keeps its value.
bool CopyDibHeader(const TDibBlock* block, BITMAPINFOHEADER& header) {
  if (!block) return false;
  header = block->header;
  if (header.biSize == InfoHeaderBytes) {
    if (header.biSizeImage == 0) header.biSizeImage = DWORD(DibImageBytes(header));
    if (header.biClrUsed == 0) header.biClrUsed = DibColorCount(header);
  }
  return true;
}

TPalette MakeDibPalette(const BITMAPINFOHEADER& header, std::span<const RGBQUAD> colors) {
  if (header.biSize != InfoHeaderBytes) return {};
  const DWORD count = DibColorCount(header);
  if (count > MaxDibColors) return {};
  std::vector<PALETTEENTRY> entries;
  if (count != 0) {
    entries.resize(count);
    // If fewer colours are given than the header counts, the remaining entries stay zero, that is
    // black.
    for (std::size_t i = 0; i < count && i < colors.size(); ++i)
      entries[i] = PALETTEENTRY{colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, 0};
  } else if (header.biBitCount == 24) {
    // The colour cube: red changes fastest, then green, then blue (8 x 8 x 4 levels).
    entries.resize(256);
    // For example, k = 75 gives red 32 * 3 = 96, green 32 * 1 = 32 and blue 64 * 1 = 64.
    for (int k = 0; k < 256; ++k)
      entries[std::size_t(k)] = PALETTEENTRY{BYTE(32 * (k % 8)), BYTE(32 * ((k / 8) % 8)), BYTE(64 * (k / 64)), 0};
  } else {
    // Other depths without a colour table, such as 16 or 32 bits, get no palette.
    return {};
  }
  return TPalette(entries);
}

TPalette MakeDibBlockPalette(const TDibBlock& block) { return MakeDibPalette(block.header, block.colors); }

// With PC_EXPLICIT an entry names a slot of the system palette instead of a colour, its low byte
// in red and its high byte in green: slot 300 is stored as 44 and 1.
TPalette MakeSystemMirrorPalette() {
  TScreenDC screen;
  int count = screen.GetDeviceCaps(SIZEPALETTE);
  // Covers screens that report no palette size. NUMCOLORS is -1 above 8 bits per pixel, and the
  // result is then an empty palette.
  if (count == 0) count = screen.GetDeviceCaps(NUMCOLORS);
  if (count <= 0) return {};
  std::vector<PALETTEENTRY> entries(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    entries[std::size_t(i)] = PALETTEENTRY{BYTE(i & 0xFF), BYTE((i >> 8) & 0xFF), 0, PC_EXPLICIT};
  return TPalette(entries);
}

TBitmap DeviceBitmapFromBlock(const TDibBlock& block, const TPalette& palette) {
  TScreenDC screen;
  TPalette previous;
  if (palette) {
    // The palette has to be realized before the bitmap is created, because the conversion to
    // device pixels matches colours against what the context has selected.
    previous = screen.SelectPalette(palette, false);
    screen.RealizePalette();
  }
  TBitmap bitmap = CreateDIBitmap(screen, block.header, block.colors.data(), block.colors.size(), block.pixels.data(),
                                  block.pixels.size());
  // Put back so that the caller may delete its palette afterwards.
  if (palette) screen.SelectPalette(previous, false);
  return bitmap;
}

// Reads a device bitmap's pixels in the asked depth, where 0 means the bitmap's own. Without a
// palette the system's default one is used for the colours.
std::optional<TDibBlock> BlockFromDeviceBitmap(const TBitmap& bitmap, DWORD compression, int bitsPerPixel,
                                               const TPalette& palette) {
  if (!bitmap) return std::nullopt;
  const BITMAP description = bitmap.Object();
  TDibBlock block;
  BITMAPINFOHEADER& h = block.header;
  h.biWidth = description.bmWidth;
  h.biHeight = description.bmHeight;
  h.biBitCount = WORD(bitsPerPixel != 0 ? bitsPerPixel : description.bmPlanes * description.bmBitsPixel);
  h.biCompression = compression;

  TScreenDC screen;
  const TPalette previous = screen.SelectPalette(palette ? palette : DefaultPalette(), false);
  screen.RealizePalette();
  // The first call only completes the header, as the driver does when given no pixel buffer.
  GetDIBits(screen, bitmap, 0, description.bmHeight, h, nullptr, nullptr);
  // Used when the driver leaves the size open. Compressed data gets half as much again, as it can
  // grow beyond the plain size: 1000 bytes become 1500.
  if (h.biSizeImage == 0) {
    h.biSizeImage = DWORD(DibImageBytes(h));
    if (compression != BI_RGB) h.biSizeImage = h.biSizeImage / 2 * 3;
  }
  const int lines = GetDIBits(screen, bitmap, 0, description.bmHeight, h, &block.colors, &block.pixels);
  // Restored before the failure check, so that both ways out leave the screen context as it was.
  screen.SelectPalette(previous, false);
  if (lines == 0) return std::nullopt;
  // Trims or extends the table to the count the header implies, which keeps the two consistent for
  // writers.
  block.colors.resize(DibColorCount(h));
  return block;
}

// An empty slot receives the palette of this file, and a filled one is used as it is, so pictures
// loaded with the same slot share one palette. An unreadable file gives an empty bitmap and leaves
// the slot alone.
TBitmap LoadBmpFile(const std::string& path, TPalette& slot) {
  const auto block = ReadBmpToBlock(path);
  if (!block) return {};
  if (!slot) slot = MakeDibBlockPalette(*block);
  return DeviceBitmapFromBlock(*block, slot);
}

// Writes the header as it stands and the table as long as it is, so the block's colour count and
// its table have to agree.
std::vector<BYTE> EncodeBmpFile(const TDibBlock& block) {
  const std::size_t tableBytes = block.colors.size() * 4;
  std::vector<BYTE> out;
  out.reserve(FileHeaderBytes + InfoHeaderBytes + tableBytes + block.pixels.size());
  PutU16(out, BitmapFileType);
  PutU32(out, DWORD(FileHeaderBytes + InfoHeaderBytes + tableBytes + block.pixels.size()));
  PutU16(out, 0);
  PutU16(out, 0);
  // The pixel offset; with 256 colours it is 14 + 40 + 1024 = 1078.
  PutU32(out, DWORD(FileHeaderBytes + InfoHeaderBytes + tableBytes));
  PutInfoHeader(out, block.header);
  for (const RGBQUAD& c : block.colors) {
    out.push_back(c.rgbBlue);
    out.push_back(c.rgbGreen);
    out.push_back(c.rgbRed);
    out.push_back(c.rgbReserved);
  }
  out.insert(out.end(), block.pixels.begin(), block.pixels.end());
  return out;
}

bool WriteDeviceBitmapFile(const std::string& path, const TBitmap& bitmap, const TPalette& palette) {
  const int entries = palette ? palette.Size() : 0;
  // Takes the smallest depth that holds the palette: 16 entries need 4 bits, 17 need 8, and more
  // than 256 need 24. No palette at all gives 1 bit.
  const int bits = entries <= 2 ? 1 : entries <= 16 ? 4 : entries <= 256 ? 8 : 24;
  auto block = BlockFromDeviceBitmap(bitmap, BI_RGB, bits, palette);
  if (!block) return false;
  BITMAPINFOHEADER& h = block->header;
  h.biSizeImage = DWORD(DibImageBytes(h));
  h.biXPelsPerMeter = h.biYPelsPerMeter = 0;
  h.biClrUsed = bits <= 8 ? DWORD{1} << bits : 0;
  h.biClrImportant = 0;
  // The table is extended to the full 2, 16 or 256 entries that the header now states, or emptied
  // for 24 bits.
  block->colors.resize(h.biClrUsed);
  block->pixels.resize(h.biSizeImage);
  const auto bytes = EncodeBmpFile(*block);
  return WriteFileAtomically(path, bytes);
}

bool WriteDeviceBitmapPng(const std::string& path, const TBitmap& bitmap, const TPalette& palette) {
  // Always 8 bits, whatever the palette's size. Each later step passes an empty result on, so a
  // failure anywhere returns false and writes nothing.
  const auto block = BlockFromDeviceBitmap(bitmap, BI_RGB, 8, palette);
  const auto image = block ? Dib8FromBlock(*block) : std::nullopt;
  const auto bytes = image ? EncodeIndexedPng(image->width, image->height, image->pixels, image->colors) : std::nullopt;
  return bytes && WriteFileAtomically(path, *bytes);
}

TDibBlock BlockFromDib8(const TDib8& image) {
  TDibBlock block;
  BITMAPINFOHEADER& h = block.header;
  h.biWidth = std::max(image.width, 0);
  h.biHeight = std::max(image.height, 0);
  h.biBitCount = 8;
  h.biSizeImage = DWORD(DibImageBytes(h));
  h.biClrUsed = 256;
  block.colors = image.colors;
  block.colors.resize(256);
  block.pixels.assign(h.biSizeImage, 0);
  // The block's rows are padded while the image's are not: with a width of 3 and a height of 2,
  // the top row goes to offset 4 of the block and the bottom row to offset 0.
  const std::size_t row = DibRowBytes(h.biWidth, 8);
  const std::size_t width = std::size_t(h.biWidth), height = std::size_t(h.biHeight);
  for (std::size_t y = 0; y < height; ++y) {
    // Files keep their rows bottom-up.
    BYTE* target = block.pixels.data() + (height - 1 - y) * row;
    const std::size_t first = y * width;
    // An image with too few pixels leaves its remaining rows zero.
    if (first >= image.pixels.size()) break;
    std::copy_n(image.pixels.begin() + std::ptrdiff_t(first), std::min(width, image.pixels.size() - first), target);
  }
  return block;
}

std::vector<BYTE> EncodeBmpFile(const TDib8& image) { return EncodeBmpFile(BlockFromDib8(image)); }

bool WriteBmpFile(const std::string& path, const TDib8& image) {
  return WriteFileAtomically(path, EncodeBmpFile(image));
}

// Unpacks 1, 4 or 8-bit rows to one byte per pixel, top row first. Compressed blocks, other depths
// and empty dimensions give no image.
std::optional<TDib8> Dib8FromBlock(const TDibBlock& block) {
  const BITMAPINFOHEADER& h = block.header;
  const WORD bits = h.biBitCount;
  if (h.biCompression != BI_RGB || (bits != 1 && bits != 4 && bits != 8) || h.biWidth <= 0 || h.biHeight == 0)
    return std::nullopt;
  const std::size_t width = std::size_t(h.biWidth), height = std::size_t(std::llabs(h.biHeight));
  // The unpacked size is limited separately, because a 1-bit image grows eightfold here.
  if (DibImageBytes(h) == 0 || width * height > MaxDibImageBytes) return std::nullopt;
  const std::size_t row = DibRowBytes(h.biWidth, bits);
  const bool bottomUp = h.biHeight > 0;
  TDib8 image;
  image.width = int(width);
  image.height = int(height);
  image.colors = block.colors;
  image.pixels.resize(width * height);
  const auto byteAt = [&](std::size_t offset) { return offset < block.pixels.size() ? block.pixels[offset] : BYTE{0}; };
  for (std::size_t y = 0; y < height; ++y) {
    const std::size_t rowStart = (bottomUp ? height - 1 - y : y) * row;
    // Whole 8-bit rows are copied in one go. A row that the block holds only in part takes the
    // pixel loop, where byteAt gives 0 past the end.
    if (bits == 8 && rowStart <= block.pixels.size() && width <= block.pixels.size() - rowStart) {
      std::copy_n(block.pixels.data() + rowStart, width, image.pixels.data() + y * width);
      continue;
    }
    for (std::size_t x = 0; x < width; ++x) {
      const std::size_t bit = x * bits;
      const BYTE byte = byteAt(rowStart + bit / 8);
      // The leftmost pixel sits in the highest bits: at 4 bits, pixel 2 is the upper half of byte
      // 1 (shift 4) and pixel 3 the lower half (shift 0).
      const unsigned shift = unsigned(8 - bits - bit % 8);
      image.pixels[y * width + x] = BYTE((byte >> shift) & ((1u << bits) - 1));
    }
  }
  return image;
}

std::optional<TDib8> ReadBmp8(const std::string& path) {
  const auto block = ReadBmpToBlock(path);
  if (!block) return std::nullopt;
  return Dib8FromBlock(*block);
}
