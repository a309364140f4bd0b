// @file likoton-kit render: composes a portrait file on the kit exactly as the canvas shows it.
#include "commands.h"

#include "editor/portrait_file.h"
#include "editor/portrait_render.h"
#include "images/bmpfile.h"
#include "platform/sys/files.h"
#include "shell/startup.h"

#include <QBuffer>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

const char* const Usage = "likoton-kit render PORTRAIT.por [--kit DIR] -o OUT.bmp|OUT.png [--scale N]";

constexpr int MaxScale = 16;

std::string LowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return extension;
}

// Every pixel repeated `scale` times across and down.
TDib8 Scaled(const TDib8& image, int scale) {
  TDib8 out{image.width * scale, image.height * scale, image.colors, {}};
  out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      out.pixels[std::size_t(y) * std::size_t(out.width) + std::size_t(x)] =
          image.pixels[std::size_t(y / scale) * std::size_t(image.width) + std::size_t(x / scale)];
    }
  }
  return out;
}

std::optional<std::vector<BYTE>> EncodePng(const TDib8& image) {
  QImage picture(image.width, image.height, QImage::Format_Indexed8);
  QList<QRgb> table;
  for (const RGBQUAD& c : image.colors)
    table.push_back(qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue));
  picture.setColorTable(table);
  for (int y = 0; y < image.height; ++y) {
    std::copy_n(image.pixels.data() + std::size_t(y) * std::size_t(image.width), image.width, picture.scanLine(y));
  }
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "PNG")) return std::nullopt;
  return std::vector<BYTE>(encoded.begin(), encoded.end());
}

int Render(const std::vector<std::string>& args) {
  std::optional<std::string> portrait, output, kit;
  int scale = 1;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "-o" && hasValue) {
      output = args[++i];
    } else if (arg == "--kit" && hasValue) {
      kit = args[++i];
    } else if (arg == "--scale" && hasValue) {
      const std::string& value = args[++i];
      char* end = nullptr;
      const long parsed = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || parsed < 1 || parsed > MaxScale) {
        return KitError("--scale takes a whole number from 1 to " + std::to_string(MaxScale) + ", not '" + value + "'");
      }
      scale = int(parsed);
    } else if (!arg.starts_with("-") && !portrait) {
      portrait = arg;
    } else {
      return KitError(std::string("usage: ") + Usage);
    }
  }
  if (!portrait || !output) return KitError(std::string("usage: ") + Usage);
  const std::string extension = LowerExtension(*output);
  if (extension != ".bmp" && extension != ".png")
    return KitError("'" + *output + "': the output must end in .bmp or .png");

  const auto file = ReadPortraitBytes(*portrait);
  if (!file) return KitError("'" + *portrait + "': cannot be read: " + LastFileError());
  if (file->size() < PortraitMagicBytes || !std::equal(file->begin(), file->begin() + 4, "POR1")) {
    return KitError("'" + *portrait + "': not a portrait file (it does not start with \"POR1\")");
  }

  TKitSearch search;
  search.kitOption = kit;
  if (const char* environment = std::getenv("LIKOTON_KIT")) search.environment = environment;
  search.executablePath = ExecutablePath();
  // The build tree's layout, bin/ beside share/likoton/, is also the installed one.
  search.installedDataDir =
      (std::filesystem::path(search.executablePath).parent_path() / ".." / "share" / "likoton").string();
  const std::string kitDir = FindKitDirectory(search);
  const std::string archivePath = kitDir + std::string(ArchiveFileName);
  const bool archived = ResolveDataPath(archivePath).has_value();
  const TPalette palette = LoadKitPalette(kitDir, archived ? archivePath : std::string());
  if (!palette) return KitError("no kit at '" + kitDir + "' (neither interfac/caption.bmp nor lkt.img)");
  TDrawingSource drawings(kitDir, palette, archived ? archivePath : std::string());
  std::vector<std::string> missing;
  const auto composed = RenderPortrait(*file, drawings, &missing);
  if (!composed) return KitError("'" + *portrait + "': not a portrait file");
  // A part left blank is not the portrait: the output is not written, so an older one is not replaced by it.
  for (const std::string& drawing : missing)
    std::fprintf(stderr, "likoton-kit: render: the drawing %s cannot be loaded\n", drawing.c_str());
  if (!missing.empty())
    return KitError(std::to_string(missing.size()) + " of the portrait's drawings cannot be loaded from '" + kitDir +
                    "'; nothing was written");

  const auto block = BlockFromDeviceBitmap(*composed, BI_RGB, 8, palette);
  const auto image = block ? Dib8FromBlock(*block) : std::nullopt;
  if (!image) return KitError("the display could not convert the portrait");
  const TDib8 scaled = scale == 1 ? *image : Scaled(*image, scale);
  const auto bytes = extension == ".png" ? EncodePng(scaled) : std::optional(EncodeBmpFile(scaled));
  if (!bytes) return KitError("cannot encode the PNG image");
  if (!WriteFileAtomically(*output, *bytes)) return KitError("cannot write '" + *output + "': " + LastFileError());
  return 0;
}

const RegisterKitCommand registration({"render", Usage, Render});

} // namespace
