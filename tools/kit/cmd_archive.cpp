// @file likoton-kit archive: packs, lists and extracts image archives.
#include "commands.h"

#include "editor/catalogue.h"
#include "images/bmpfile.h"
#include "images/imgarc.h"
#include "platform/sys/files.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace {

const char* const PackUsage = "likoton-kit archive pack -o ARCHIVE --palette BMP [--raw] [--ascii] "
                              "[--dict 1024|2048|4096] [--dither none|diffuse] FILE.bmp|FILE.png...";
const char* const ReplaceUsage = "likoton-kit archive replace ARCHIVE [--dither none|diffuse] FILE.bmp|FILE.png...";
const char* const ListUsage = "likoton-kit archive list ARCHIVE";
const char* const ExtractUsage = "likoton-kit archive extract ARCHIVE -o DIR [--max-output BYTES] [NAME...]";

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// The member name of a file: its file name in upper case, which must have the 8.3 form; a PNG file is
// stored as the bitmap of its name (V01001.PNG becomes V01001.BMP), which is what the program looks up.
std::optional<std::string> MemberName(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  std::transform(name.begin(), name.end(), name.begin(), AsciiUpper);
  if (name.ends_with(".PNG")) name.replace(name.size() - 3, 3, "BMP");
  const std::size_t dot = name.find('.');
  const std::size_t baseLength = dot == std::string::npos ? name.size() : dot;
  const std::size_t extensionLength = dot == std::string::npos ? 0 : name.size() - dot - 1;
  if (baseLength == 0 || baseLength > 8 || extensionLength > 3) return std::nullopt;
  if (dot != std::string::npos && name.find('.', dot + 1) != std::string::npos) return std::nullopt;
  if (name.find_first_of(" \\/") != std::string::npos) return std::nullopt;
  return name;
}

int NearestColor(const std::vector<RGBQUAD>& palette, RGBQUAD color) {
  int best = 0;
  long bestDistance = -1;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const long dr = long(palette[i].rgbRed) - color.rgbRed;
    const long dg = long(palette[i].rgbGreen) - color.rgbGreen;
    const long db = long(palette[i].rgbBlue) - color.rgbBlue;
    const long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = int(i);
      bestDistance = distance;
    }
  }
  return best;
}

bool SameColor(RGBQUAD a, RGBQUAD b) {
  return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

// Re-maps the picture's indices onto the palette where its own colour table differs (nearest colour).
void MapToPalette(TDib8& image, const std::vector<RGBQUAD>& palette) {
  std::array<BYTE, 256> map{};
  for (std::size_t i = 0; i < map.size(); ++i) {
    const RGBQUAD own = i < image.colors.size() ? image.colors[i] : RGBQUAD{};
    map[i] = (i < palette.size() && SameColor(own, palette[i])) ? BYTE(i) : BYTE(NearestColor(palette, own));
  }
  for (BYTE& pixel : image.pixels)
    pixel = map[pixel];
  image.colors = palette;
}

// A picture file may hold the largest image at 32 bits per pixel, with its headers.
constexpr std::size_t MaxPictureFileBytes = 4 * MaxDibImageBytes + 4096;

// How a picture with more colours than the palette is mapped: refused (the default), each pixel to the
// nearest colour, or with the error of each pixel diffused onto its neighbours (Floyd-Steinberg).
enum class Dither { Refuse, None, Diffuse };

std::optional<Dither> ParseDither(const std::string& value) {
  if (value == "none") return Dither::None;
  if (value == "diffuse") return Dither::Diffuse;
  return std::nullopt;
}

// Fully transparent pixels are white, the drawings' transparent colour.
QRgb Opaque(QRgb pixel) { return qAlpha(pixel) == 0 ? qRgb(255, 255, 255) : (pixel | 0xFF000000u); }

// The palette index of each colour, the nearest one found once per colour.
class NearestColors {
public:
  explicit NearestColors(const std::vector<RGBQUAD>& palette) : palette_(palette) {}
  BYTE operator()(QRgb color) {
    const auto [found, made] = cache_.try_emplace(color & 0xFFFFFFu, BYTE{0});
    if (made)
      found->second =
          BYTE(NearestColor(palette_, RGBQUAD{BYTE(qBlue(color)), BYTE(qGreen(color)), BYTE(qRed(color)), 0}));
    return found->second;
  }

private:
  const std::vector<RGBQUAD>& palette_;
  std::unordered_map<QRgb, BYTE> cache_;
};

// Error diffusion onto the palette. White pixels stay white and take no error from their neighbours, so
// that the transparent ground of a drawing gets no specks.
std::vector<BYTE> Diffused(const QImage& image, const std::vector<RGBQUAD>& palette) {
  NearestColors nearest(palette);
  const int width = image.width();
  std::vector<BYTE> pixels;
  pixels.reserve(std::size_t(width) * std::size_t(image.height()));
  // The error carried into this row and the next, per channel, with one spare pixel at either end.
  std::vector<std::array<int, 3>> here(std::size_t(width) + 2), below(std::size_t(width) + 2);
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      const QRgb pixel = Opaque(line[x]);
      if (pixel == qRgb(255, 255, 255)) {
        pixels.push_back(nearest(pixel));
        continue;
      }
      const std::array<int, 3>& carried = here[std::size_t(x) + 1];
      const std::array<int, 3> wanted = {std::clamp(qRed(pixel) + carried[0] / 16, 0, 255),
                                         std::clamp(qGreen(pixel) + carried[1] / 16, 0, 255),
                                         std::clamp(qBlue(pixel) + carried[2] / 16, 0, 255)};
      const BYTE index = nearest(qRgb(wanted[0], wanted[1], wanted[2]));
      pixels.push_back(index);
      const RGBQUAD& got = palette[index];
      const std::array<int, 3> error = {wanted[0] - got.rgbRed, wanted[1] - got.rgbGreen, wanted[2] - got.rgbBlue};
      for (std::size_t c = 0; c < 3; ++c) {
        here[std::size_t(x) + 2][c] += 7 * error[c];
        below[std::size_t(x)][c] += 3 * error[c];
        below[std::size_t(x) + 1][c] += 5 * error[c];
        below[std::size_t(x) + 2][c] += error[c];
      }
    }
    std::swap(here, below);
    std::fill(below.begin(), below.end(), std::array<int, 3>{});
  }
  return pixels;
}

// A picture that the program's own reader refuses, as today's editors write it (PNG, or a bitmap file with
// the 108- or 124-byte header, or of more than 8 bits per pixel), mapped to the palette: each of its
// colours becomes the palette entry of that colour, or the nearest one; with more colours than the palette
// holds, as `dither` says. Fully transparent pixels are white, the drawings' transparent colour. None with
// `problem` set when the file cannot be read, or has more colours than the palette and `dither` refuses.
std::optional<TDib8> ReadOtherPicture(const std::string& path, const std::vector<RGBQUAD>& palette, Dither dither,
                                      std::string& problem) {
  // Read through the platform layer, which refuses anything but a regular file at once.
  const auto bytes = ReadWholeFile(path, MaxPictureFileBytes);
  if (!bytes) {
    problem = LastFileError();
    return std::nullopt;
  }
  QByteArray data(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size()));
  QBuffer buffer(&data);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  if (!reader.canRead() || size.isEmpty() ||
      std::size_t(size.width()) * std::size_t(size.height()) > MaxDibImageBytes) {
    problem = "not a picture that can be read (a bitmap file, or a PNG file)";
    return std::nullopt;
  }
  const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) {
    problem = "the picture cannot be decoded: " + reader.errorString().toStdString();
    return std::nullopt;
  }
  TDib8 result{image.width(), image.height(), palette, {}};
  if (dither == Dither::Diffuse) {
    result.pixels = Diffused(image, palette);
    return result;
  }
  if (dither == Dither::Refuse) {
    // Counting stops once the palette is exceeded, so a large photograph costs no more than that.
    std::set<QRgb> colors;
    for (int y = 0; y < image.height() && colors.size() <= palette.size(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width() && colors.size() <= palette.size(); ++x)
        colors.insert(Opaque(line[x]));
    }
    if (colors.size() > palette.size()) {
      problem = "the picture has more colours than the " + std::to_string(palette.size()) +
                " of the palette; reduce it to the palette's colours first, or map it with --dither none|diffuse";
      return std::nullopt;
    }
  }
  NearestColors nearest(palette);
  result.pixels.reserve(std::size_t(image.width()) * std::size_t(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      result.pixels.push_back(nearest(Opaque(line[x])));
  }
  return result;
}

// The picture of a file mapped to the palette: a bitmap file that the program reads keeps its indices
// where its colours match the palette, others map each colour to the nearest; any other picture as
// ReadOtherPicture reads it.
std::optional<TDib8> ReadPicture(const std::string& file, const std::vector<RGBQUAD>& palette, Dither dither,
                                 std::string& problem) {
  auto image = ReadBmp8(file);
  if (image) {
    MapToPalette(*image, palette);
    return image;
  }
  return ReadOtherPicture(file, palette, dither, problem);
}

int Pack(const std::vector<std::string>& args) {
  std::string output, paletteFile;
  bool compressed = true;
  ImplodeLiterals literals = ImplodeLiterals::Binary;
  unsigned dictionary = 4096;
  Dither dither = Dither::Refuse;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "-o" && hasValue) {
      output = args[++i];
    } else if (a == "--palette" && hasValue) {
      paletteFile = args[++i];
    } else if (a == "--raw") {
      compressed = false;
    } else if (a == "--ascii") {
      literals = ImplodeLiterals::Ascii;
    } else if (a == "--dict" && hasValue) {
      const std::string value = args[++i];
      if (value != "1024" && value != "2048" && value != "4096")
        return KitUsageError("--dict must be 1024, 2048 or 4096, not '" + value + "'", PackUsage);
      dictionary = unsigned(std::stoul(value));
    } else if (a == "--dither" && hasValue) {
      const auto chosen = ParseDither(args[++i]);
      if (!chosen) return KitUsageError("--dither must be none or diffuse, not '" + args[i] + "'", PackUsage);
      dither = *chosen;
    } else if (a.starts_with("-")) {
      return KitUsageError("archive pack: unknown or incomplete option '" + a + "'", PackUsage);
    } else {
      files.push_back(a);
    }
  }
  if (output.empty() || paletteFile.empty() || files.empty())
    return KitUsageError("archive pack needs -o ARCHIVE, --palette BMP and at least one FILE", PackUsage);

  const auto paletteBlock = ReadBmpToBlock(paletteFile);
  if (!paletteBlock || paletteBlock->colors.empty())
    return KitError("'" + paletteFile + "': " + InputProblem(paletteFile, "no colour table can be read from it"));

  std::vector<TArchiveMember> members;
  std::set<std::string> names;
  for (const std::string& file : files) {
    const auto name = MemberName(file);
    if (!name) return KitError("'" + file + "': the file name does not fit the 8.3 form");
    if (!names.insert(*name).second) return KitError("'" + file + "': a second member named " + *name);
    std::string problem;
    auto image = ReadPicture(file, paletteBlock->colors, dither, problem);
    if (!image) return KitError("'" + file + "': " + problem);
    members.push_back({*name, std::move(*image)});
  }
  const auto archive = BuildImageArchive(paletteBlock->colors, members, compressed, literals, dictionary);
  if (archive.empty()) return KitError("the archive would exceed the format's limits");
  if (!WriteFileAtomically(output, archive)) return KitError("cannot write '" + output + "': " + LastFileError());
  return 0;
}

std::optional<ImgArc> OpenArchive(const std::string& path, int& error) {
  ImgArc archive(path);
  if (!archive.IsOpen()) {
    error = KitError("'" + path + "': " + InputProblem(path, "not an image archive, or a damaged one"));
    return std::nullopt;
  }
  return archive;
}

// A member name as it can be shown on a terminal: control characters as \xNN.
std::string Printable(const std::string& name) {
  std::string shown;
  for (const char c : name) {
    if (std::iscntrl(static_cast<unsigned char>(c))) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(static_cast<unsigned char>(c)));
      shown += escaped;
    } else {
      shown += c;
    }
  }
  return shown;
}

int List(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].starts_with("-")) return KitUsageError("archive list takes one ARCHIVE", ListUsage);
  int error = 0;
  auto archive = OpenArchive(args[0], error);
  if (!archive) return error;
  std::printf("%5s  %-12s  %10s  %10s  %6s  %6s  %3s\n", "index", "name", "offset", "size", "width", "height", "bpp");
  for (int i = 0; i < archive->MemberCount(); ++i) {
    const auto& entry = archive->Entry(i);
    const auto header = archive->MemberHeader(i);
    const std::string name = Printable(archive->Name(i));
    if (header) {
      std::printf("%5d  %-12s  %10u  %10u  %6d  %6d  %3u\n", i, name.c_str(), entry.offset, entry.storedSize,
                  header->biWidth, header->biHeight, unsigned(header->biBitCount));
    } else {
      std::printf("%5d  %-12s  %10u  %10u  (outside the file)\n", i, name.c_str(), entry.offset, entry.storedSize);
    }
  }
  return 0;
}

// What extract writes at most unless --max-output says otherwise.
constexpr std::uint64_t DefaultMaxOutputBytes = std::uint64_t{1} << 30;

// The size of the bitmap file that extract writes for a member of this header: 8 bits per pixel and a
// 256-entry colour table, as WriteBmpFile writes it.
std::uint64_t ExtractedFileBytes(const BITMAPINFOHEADER& h) {
  const std::uint64_t width = std::uint64_t(std::llabs(h.biWidth));
  const std::uint64_t height = std::uint64_t(std::llabs(std::int64_t(h.biHeight)));
  return 14 + 40 + 256 * 4 + (width + 3) / 4 * 4 * height;
}

// Names come from the file: one that is not a plain file name could write outside the directory, and
// control characters make names that a terminal shows as something else.
bool PlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
         std::none_of(name.begin(), name.end(), [](char c) { return std::iscntrl(static_cast<unsigned char>(c)); });
}

// The member as an indexed picture, or why it is not one: it does not decode to 1, 4 or 8 bits per
// pixel, or its data ends before its pixels are full (the program shows such a member with the rest
// blank; a file extracted from it would pass for a whole picture).
std::optional<TDib8> DecodeMember(ImgArc& archive, int member, std::string& problem) {
  std::size_t filled = 0;
  const auto block = archive.LoadMemberBlock(member, &filled);
  auto image = block ? Dib8FromBlock(*block) : std::nullopt;
  if (!image) {
    problem = "the member cannot be decoded";
    return std::nullopt;
  }
  const BITMAPINFOHEADER& h = block->header;
  const std::uint64_t needed = std::min<std::uint64_t>(
      h.biSizeImage, std::uint64_t(DibRowBytes(h.biWidth, h.biBitCount)) * std::uint64_t(std::llabs(h.biHeight)));
  if (filled < needed) {
    problem =
        "the member's data ends after " + std::to_string(filled) + " of its " + std::to_string(needed) + " pixel bytes";
    return std::nullopt;
  }
  return image;
}

// What a failed extract takes away again: the directories it made and the files it added.
class ExtractOutput {
public:
  ~ExtractOutput() {
    if (done_) return;
    std::error_code ignored;
    for (const auto& file : addedFiles_)
      std::filesystem::remove(file, ignored);
    if (!madeDirectory_.empty()) std::filesystem::remove_all(madeDirectory_, ignored);
  }
  // Makes the directory and those above it that are missing.
  bool MakeDirectory(const std::filesystem::path& directory, std::error_code& error) {
    std::error_code ignored;
    for (auto path = std::filesystem::absolute(directory, ignored).lexically_normal();
         !path.empty() && !std::filesystem::exists(path, ignored); path = path.parent_path()) {
      madeDirectory_ = path;
      if (path == path.parent_path()) break;
    }
    std::filesystem::create_directories(directory, error);
    return !error;
  }
  bool Write(const std::string& path, const TDib8& image) {
    std::error_code ignored;
    const bool existed = std::filesystem::exists(path, ignored);
    if (!WriteBmpFile(path, image)) return false;
    if (!existed) addedFiles_.push_back(path);
    return true;
  }
  void Done() { done_ = true; }

private:
  std::filesystem::path madeDirectory_;
  std::vector<std::string> addedFiles_;
  bool done_ = false;
};

int Extract(const std::vector<std::string>& args) {
  std::string output;
  std::uint64_t maxOutput = DefaultMaxOutputBytes;
  std::vector<std::string> operands;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" && i + 1 < args.size()) {
      output = args[++i];
    } else if (args[i] == "--max-output" && i + 1 < args.size()) {
      const std::string& value = args[++i];
      if (value.empty() || value.size() > 19 || value.find_first_not_of("0123456789") != std::string::npos)
        return KitUsageError("--max-output takes a number of bytes, not '" + value + "'", ExtractUsage);
      maxOutput = std::stoull(value);
    } else if (args[i].starts_with("-")) {
      return KitUsageError("archive extract: unknown or incomplete option '" + args[i] + "'", ExtractUsage);
    } else {
      operands.push_back(args[i]);
    }
  }
  if (operands.empty() || output.empty())
    return KitUsageError("archive extract needs an ARCHIVE and -o DIR", ExtractUsage);
  int error = 0;
  auto archive = OpenArchive(operands[0], error);
  if (!archive) return error;

  std::vector<int> wanted;
  if (operands.size() == 1) {
    std::set<std::string> seen;
    for (int i = 0; i < archive->MemberCount(); ++i) {
      // The program finds only the first member of a name; a later one would overwrite its file.
      if (!seen.insert(archive->Name(i)).second) {
        std::fprintf(stderr, "likoton-kit: note: member %d is a second %s, which the program never finds; skipped\n", i,
                     Printable(archive->Name(i)).c_str());
        continue;
      }
      wanted.push_back(i);
    }
  } else {
    for (std::size_t i = 1; i < operands.size(); ++i) {
      const int member = archive->FindMember(operands[i]);
      if (member < 0) return KitError("'" + Printable(operands[i]) + "': no such member");
      wanted.push_back(member);
    }
  }
  // The names and the size of all that would be written come from the headers, before anything is decoded:
  // many index entries may point at one member that claims a huge picture.
  std::uint64_t total = 0;
  for (const int member : wanted) {
    const std::string& name = archive->Name(member);
    if (!PlainFileName(name))
      return KitError("member " + std::to_string(member) + " (" + Printable(name) +
                      ") has a name that is not a file name");
    const auto header = archive->MemberHeader(member);
    if (!header) return KitError(name + ": the member lies outside the file");
    total += ExtractedFileBytes(*header);
    if (total > maxOutput)
      return KitError("the members would take more than " + std::to_string(maxOutput) +
                      " bytes; nothing was written (--max-output BYTES allows more)");
  }
  // Every member is decoded before anything is written, so a bad one leaves no output behind; one at a
  // time, so that memory holds one picture.
  for (const int member : wanted) {
    std::string problem;
    if (!DecodeMember(*archive, member, problem)) return KitError(archive->Name(member) + ": " + problem);
  }
  ExtractOutput written;
  std::error_code made;
  if (!written.MakeDirectory(output, made))
    return KitError("cannot create the directory '" + output + "': " + made.message());
  for (const int member : wanted) {
    const std::string path = (std::filesystem::path(output) / archive->Name(member)).string();
    std::string problem;
    const auto image = DecodeMember(*archive, member, problem);
    if (!image) return KitError(archive->Name(member) + ": " + problem);
    if (!written.Write(path, *image)) return KitError("cannot write '" + path + "': " + LastFileError());
  }
  written.Done();
  return 0;
}

// The size a member must have: a drawing's (V01001.BMP ... V12nnn.BMP) is its category's, a reference
// picture's (V00nnn.BMP) 297 x 250; any other member keeps the size it has.
TSize RequiredSize(const std::string& name, const BITMAPINFOHEADER& header) {
  const bool drawing = name.size() == 10 && name[0] == 'V' && name.substr(6) == ".BMP" &&
                       std::all_of(name.begin() + 1, name.begin() + 6, [](char c) { return c >= '0' && c <= '9'; });
  const int category = drawing ? std::stoi(name.substr(1, 2)) - 1 : PartCategoryCount;
  if (category < PartCategoryCount) return LargestDrawing(category);
  return {int(std::llabs(header.biWidth)), int(std::llabs(std::int64_t(header.biHeight)))};
}

// How the archive's members are compressed, read from the first member's stream: its literal mode and
// dictionary size are the first two bytes.
std::optional<std::pair<ImplodeLiterals, unsigned>> StreamParameters(const std::string& path, const ImgArc& archive) {
  const auto file = TReadOnlyFile::Open(path);
  if (!file || archive.MemberCount() == 0) return std::nullopt;
  std::array<std::uint8_t, 2> head{};
  if (file->ReadAt(std::uint64_t(archive.Entry(0).offset) + 54, head) != head.size() || head[0] > 1 || head[1] < 4 ||
      head[1] > 6)
    return std::nullopt;
  return std::pair(head[0] ? ImplodeLiterals::Ascii : ImplodeLiterals::Binary, 64u << head[1]);
}

int Replace(const std::vector<std::string>& args) {
  std::vector<std::string> operands;
  Dither dither = Dither::Refuse;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--dither" && i + 1 < args.size()) {
      const auto chosen = ParseDither(args[++i]);
      if (!chosen) return KitUsageError("--dither must be none or diffuse, not '" + args[i] + "'", ReplaceUsage);
      dither = *chosen;
    } else if (args[i].starts_with("-")) {
      return KitUsageError("archive replace: unknown or incomplete option '" + args[i] + "'", ReplaceUsage);
    } else {
      operands.push_back(args[i]);
    }
  }
  if (operands.size() < 2) return KitUsageError("archive replace needs an ARCHIVE and at least one FILE", ReplaceUsage);
  const std::string& path = operands[0];
  int error = 0;
  auto archive = OpenArchive(path, error);
  if (!archive) return error;

  // The new pictures, by the member they replace: the one the program finds under that name.
  std::map<int, TDib8> replaced;
  for (std::size_t i = 1; i < operands.size(); ++i) {
    const std::string& file = operands[i];
    const auto name = MemberName(file);
    if (!name) return KitError("'" + file + "': the file name does not fit the 8.3 form");
    const int member = archive->FindMember(*name);
    if (member < 0) return KitError("'" + file + "': the archive has no member " + *name + " to replace");
    if (replaced.count(member)) return KitError("'" + file + "': " + *name + " is named twice");
    const auto header = archive->MemberHeader(member);
    if (!header) return KitError(*name + ": the member lies outside the file");
    std::string problem;
    auto image = ReadPicture(file, archive->ColorTable(), dither, problem);
    if (!image) return KitError("'" + file + "': " + problem);
    const TSize size = RequiredSize(*name, *header);
    if (image->width != size.cx || image->height != size.cy)
      return KitError("'" + file + "': " + *name + " must be " + std::to_string(size.cx) + " x " +
                      std::to_string(size.cy) + " pixels, not " + std::to_string(image->width) + " x " +
                      std::to_string(image->height));
    replaced.emplace(member, std::move(*image));
  }
  const auto parameters =
      archive->Compressed() ? StreamParameters(path, *archive) : std::pair(ImplodeLiterals::Binary, 4096u);
  if (!parameters) return KitError("'" + path + "': the first member's stream does not say how it is compressed");

  // Every other member keeps its place, its name and its pixels.
  std::vector<TArchiveMember> members;
  for (int i = 0; i < archive->MemberCount(); ++i) {
    if (auto found = replaced.find(i); found != replaced.end()) {
      members.push_back({archive->Name(i), std::move(found->second)});
      continue;
    }
    std::string problem;
    auto image = DecodeMember(*archive, i, problem);
    if (!image) return KitError(Printable(archive->Name(i)) + " (member " + std::to_string(i) + "): " + problem);
    members.push_back({archive->Name(i), std::move(*image)});
  }
  const auto bytes =
      BuildImageArchive(archive->ColorTable(), members, archive->Compressed(), parameters->first, parameters->second);
  if (bytes.empty()) return KitError("the archive would exceed the format's limits");
  if (!WriteFileAtomically(path, bytes)) return KitError("cannot write '" + path + "': " + LastFileError());
  return 0;
}

const RegisterKitCommand packing({"archive pack", PackUsage, Pack});
const RegisterKitCommand replacing({"archive replace", ReplaceUsage, Replace});
const RegisterKitCommand listing({"archive list", ListUsage, List});
const RegisterKitCommand extracting({"archive extract", ExtractUsage, Extract});

} // namespace
