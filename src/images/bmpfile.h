// @file Bitmap files and palettes: Windows BMP files into device bitmaps through a palette slot, device
// bitmaps back into packed bitmaps, and the bitmap file writer.
//
// A palette slot is a TPalette owned by the caller: an empty slot is filled with the first bitmap's colour
// palette, a filled slot is never replaced, so every bitmap loaded through one slot shares its palette.
#pragma once

#include "platform/gdi/gdi.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The OS/2 form of the information header (12 bytes in a file).
struct BITMAPCOREHEADER {
  DWORD bcSize = 12;
  std::int16_t bcWidth = 0; // read as signed, so that the width and height sign-extend
  std::int16_t bcHeight = 0;
  WORD bcPlanes = 1;
  WORD bcBitCount = 0;
};

// A packed bitmap: the 40-byte information header, the colour table and the pixel rows (biSizeImage
// bytes, bottom-up as stored in a file). In a block made here biSizeImage is never 0, and in a block read
// from a file biClrUsed holds the colour count.
struct TDibBlock {
  BITMAPINFOHEADER header;
  std::vector<RGBQUAD> colors;
  std::vector<BYTE> pixels;
};

// Limits of what a bitmap file may ask for: larger colour tables or pixel arrays are refused as damaged.
inline constexpr DWORD MaxDibColors = 256;
inline constexpr std::size_t MaxDibImageBytes = std::size_t{64} << 20;

// biClrUsed when it is not 0; else 2, 16 or 256 for 1, 4 or 8 bits per pixel, 0 for other depths.
DWORD DibColorCount(const BITMAPINFOHEADER& header);
DWORD DibColorCount(const BITMAPCOREHEADER& header);
// Colour count x 4 (RGBQUAD) for the Windows form, x 3 (RGBTRIPLE) for the OS/2 form.
DWORD DibColorTableBytes(const BITMAPINFOHEADER& header);
DWORD DibColorTableBytes(const BITMAPCOREHEADER& header);
LONG DibWidthOf(const BITMAPINFOHEADER& header);
LONG DibWidthOf(const BITMAPCOREHEADER& header);
LONG DibHeightOf(const BITMAPINFOHEADER& header);
LONG DibHeightOf(const BITMAPCOREHEADER& header);
// ((width x bits + 31) / 32) x 4; 0 when the width or depth is negative or the row would not fit 32 bits.
std::size_t DibRowBytes(LONG width, WORD bitCount);
// |height| x row size, or 0 when that exceeds MaxDibImageBytes.
std::size_t DibImageBytes(const BITMAPINFOHEADER& header);

// Reads the headers and colour table of a bitmap file held in `file`, starting at `position`. On success
// `position` is the offset of the first pixel byte (bfOffBits from the start when there is a file header,
// else right after the colour table). The block's pixels are left empty. None for fewer than 14 or 40
// header bytes, a header size other than 12 or 40, more than MaxDibColors colours or an image larger than
// MaxDibImageBytes. A colour table cut short by the end of the file is completed with zeros.
std::optional<TDibBlock> ReadBmpHeaders(std::span<const BYTE> file, std::size_t& position);
// The whole file: headers, colour table and biSizeImage bytes of pixels (missing bytes are zeros).
std::optional<TDibBlock> ReadBmpToBlock(std::span<const BYTE> file);
std::optional<TDibBlock> ReadBmpToBlock(const std::string& path);

// The block's header with biSizeImage and biClrUsed completed (image size and colour count when 0).
bool CopyDibHeader(const TDibBlock* block, BITMAPINFOHEADER& header);

// The colour palette of a colour table (one entry per colour, flags 0), or the 256-entry colour cube for a
// 24-bit header without colours; a null palette for other headers or a header size other than 40.
TPalette MakeDibPalette(const BITMAPINFOHEADER& header, std::span<const RGBQUAD> colors);
TPalette MakeDibBlockPalette(const TDibBlock& block);
// One PC_EXPLICIT entry per hardware slot, so that realising it maps index i to slot i.
TPalette MakeSystemMirrorPalette();

// An 8-bit device bitmap made on the screen with `palette` (when not null) realised in the foreground.
TBitmap DeviceBitmapFromBlock(const TDibBlock& block, const TPalette& palette);
// The bitmap as a packed bitmap of `bitsPerPixel` (0: its own depth) through `palette` (null: the default
// palette); none for a null bitmap or when the display cannot convert it.
std::optional<TDibBlock> BlockFromDeviceBitmap(const TBitmap& bitmap, DWORD compression, int bitsPerPixel,
                                               const TPalette& palette);

// Loads a bitmap file of the data tree through a palette slot (see the file comment). A null bitmap when the
// file is missing or damaged; a palette put into the slot here stays even then.
TBitmap LoadBmpFile(const std::string& path, TPalette& slot);

// A bitmap file: the 14-byte file header followed by the packed bitmap unchanged.
std::vector<BYTE> EncodeBmpFile(const TDibBlock& block);
// The bitmap export: the device bitmap as a file with the depth that the palette's entry count needs (1, 4, 8
// or 24 bits per pixel), colours and rows as the screen shows them through the palette. Written through a
// temporary file; false when the bitmap is null or the file cannot be written.
bool WriteDeviceBitmapFile(const std::string& path, const TBitmap& bitmap, const TPalette& palette);
// The same picture as an 8-bit PNG file with the palette's colours, written through a temporary file.
bool WriteDeviceBitmapPng(const std::string& path, const TBitmap& bitmap, const TPalette& palette);

// The 40 bytes of an information header at `offset` (bytes past the end read as 0), and written out.
BITMAPINFOHEADER GetInfoHeader(std::span<const BYTE> bytes, std::size_t offset);
void PutInfoHeader(std::vector<BYTE>& out, const BITMAPINFOHEADER& header);

// An 8-bit indexed picture for the tools: pixels top-down, width x height, one colour index per pixel.
struct TDib8 {
  int width = 0, height = 0;
  std::vector<RGBQUAD> colors;
  std::vector<BYTE> pixels;
};

// The picture as an 8-bit BI_RGB packed bitmap: rows bottom-up, a 256-entry colour table (missing colours
// are black, colours past 256 are dropped), pixels beyond the vector's end written as 0.
TDibBlock BlockFromDib8(const TDib8& image);
// The bitmap file of BlockFromDib8.
std::vector<BYTE> EncodeBmpFile(const TDib8& image);
bool WriteBmpFile(const std::string& path, const TDib8& image);
// An uncompressed 1-, 4- or 8-bit packed bitmap as one index per pixel; none for other kinds.
std::optional<TDib8> Dib8FromBlock(const TDibBlock& block);
// Reads an uncompressed 1-, 4- or 8-bit bitmap file (missing pixel bytes are zeros); none otherwise.
std::optional<TDib8> ReadBmp8(const std::string& path);
