// @file likoton-kit bmp: describes bitmap files and converts them as the program loads them.
#include "commands.h"

#include "images/bmpfile.h"
#include "images/le.h"
#include "platform/sys/files.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Two commands for bitmap files, each of which takes its argument strings and returns an exit
// code. Describing a file parses its headers and prints them without converting any pixels.
// Converting goes through a device bitmap: the palette slot is prepared first, the input is loaded
// through it, and the result is read back as 8-bit pixels and encoded. The objects at the end
// enter both commands by name during static initialisation, so nothing here calls them directly.
const char* const InfoUsage = "likoton-kit bmp info FILE";
const char* const ConvertUsage = "likoton-kit bmp convert FILE [--palette REF] -o OUT.bmp|OUT.png";

// The pixel limit plus 1 MiB (1,048,576 bytes), which leaves room for what a file holds besides
// its pixels.
constexpr std::size_t MaxBitmapFileBytes = MaxDibImageBytes + (std::size_t{1} << 20);

// An unlisted value gives "unknown" and not null, so the result can go straight to a %s.
const char* CompressionName(DWORD compression) {
  switch (compression) {
  case BI_RGB:
    return "none (BI_RGB)";
  case BI_RLE8:
    return "run-length 8 (BI_RLE8)";
  case BI_RLE4:
    return "run-length 4 (BI_RLE4)";
  case BI_BITFIELDS:
    return "bit fields (BI_BITFIELDS)";
  default:
    return "unknown";
  }
}

int Info(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].starts_with("-")) return KitUsageError("bmp info takes one FILE", InfoUsage);
  const auto file = ReadWholeFile(args[0], MaxBitmapFileBytes);
  if (!file) return KitError("'" + args[0] + "': cannot be read: " + LastFileError());
  // ReadBmpHeaders moves this; afterwards it is the offset of the pixels, which the lines below
  // print and use for the length check.
  std::size_t position = 0;
  const auto block = ReadBmpHeaders(*file, position);
  if (!block) return KitError("'" + args[0] + "': not a bitmap file that the program reads");

  // 0x4D42 is the letters "BM" read as a little-endian number. With that file header, 14 bytes
  // long, the information header starts at offset 14, otherwise at 0.
  const bool fileHeader = GetU16(*file, 0) == 0x4D42;
  // Read from the file itself, because the parsed block holds a BITMAPINFOHEADER whichever form
  // the file has. A size of 12 marks the OS/2 form.
  const DWORD headerSize = GetU32(*file, fileHeader ? 14 : 0);
  const BITMAPINFOHEADER& h = block->header;
  std::printf("file:          %s\n", args[0].c_str());
  std::printf("file size:     %zu bytes\n", file->size());
  if (fileHeader) {
    std::printf("file header:   yes, pixels at offset %zu\n", position);
  } else {
    std::printf("file header:   no, pixels after the colour table at offset %zu\n", position);
  }
  std::printf("header form:   %s (%u bytes)\n", headerSize == 12 ? "OS/2" : "Windows", headerSize);
  // Widened before the sign is dropped: the most negative height has no positive counterpart in 32 bits.
  std::printf("size:          %d x %lld (%s)\n", h.biWidth, std::llabs(static_cast<long long>(h.biHeight)),
              h.biHeight < 0 ? "top-down" : "bottom-up");
  std::printf("depth:         %u bits per pixel\n", unsigned(h.biBitCount));
  std::printf("colours:       %u\n", DibColorCount(h));
  std::printf("image size:    %u bytes\n", h.biSizeImage);
  std::printf("compression:   %s\n", CompressionName(h.biCompression));
  // With pixels at offset 1078 and an image size of 4096, a file shorter than 5174 bytes gets the
  // note. It is only a remark: the exit code stays 0.
  if (position + h.biSizeImage > file->size())
    std::printf("note:          the file holds fewer pixel bytes than the image size; the rest load as 0\n");
  return 0;
}

int Convert(const std::vector<std::string>& args) {
  std::string input, reference, output;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // An option given last has no value, so it falls through to the branch for unexpected
    // arguments and is named there.
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--palette" && hasValue) {
      reference = args[++i];
    } else if (args[i] == "-o" && hasValue) {
      output = args[++i];
    } else if (args[i].starts_with("-") || !input.empty()) {
      return KitUsageError("bmp convert: unexpected argument '" + args[i] + "'", ConvertUsage);
    } else {
      input = args[i];
    }
  }
  if (input.empty() || output.empty()) return KitUsageError("bmp convert needs a FILE and -o OUT", ConvertUsage);
  // Only all-lower and all-upper endings match, so "a.Png" is refused. The ending alone picks the
  // encoder.
  const bool png = output.ends_with(".png") || output.ends_with(".PNG");
  if (!png && !output.ends_with(".bmp") && !output.ends_with(".BMP"))
    return KitError("the output must end in .bmp or .png");

  // The slot holds the reference's palette, as when the reference was the first bitmap loaded through it.
  TPalette slot;
  if (!reference.empty()) {
    const auto referenceBlock = ReadBmpToBlock(reference);
    if (!referenceBlock)
      return KitError("'" + reference + "': " + InputProblem(reference, "not a readable bitmap file"));
    slot = MakeDibBlockPalette(*referenceBlock);
    if (!slot) return KitError("'" + reference + "': has no colour palette");
  }
  // The slot goes to the loader first and then to the read-back, so both work with one palette.
  // Without --palette it is still empty here.
  const TBitmap bitmap = LoadBmpFile(input, slot);
  if (!bitmap) return KitError("'" + input + "': " + InputProblem(input, "cannot be loaded as a bitmap"));

  const auto block = BlockFromDeviceBitmap(bitmap, BI_RGB, 8, slot);
  // A failed read-back becomes an empty image, so the single test below covers both steps.
  const auto image = block ? Dib8FromBlock(*block) : std::nullopt;
  if (!image) return KitError("the display could not convert the bitmap");

  std::vector<BYTE> bytes;
  if (png) {
    const auto encoded = EncodeIndexedPng(image->width, image->height, image->pixels, image->colors);
    if (!encoded) return KitError("cannot encode the PNG image");
    bytes = *encoded;
  } else {
    bytes = EncodeBmpFile(*image);
  }
  // Reached only once the whole output is encoded, so a failure in any earlier step leaves an
  // existing output file as it was.
  if (!WriteFileAtomically(output, bytes)) return KitError("cannot write '" + output + "': " + LastFileError());
  return 0;
}

const RegisterKitCommand describing({"bmp info", InfoUsage, Info});
const RegisterKitCommand converting({"bmp convert", ConvertUsage, Convert});

} // namespace
