// @file likoton-kit render: composes a portrait file on the kit exactly as the canvas shows it.
#include "commands.h"
#include "portraits.h"

#include "images/bmpfile.h"
#include "platform/sys/files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Turns portrait files into image files in stages: parse the options, settle one target path per
// portrait, read the inputs, render them all in memory, and only then write. `portraits`,
// `targets`, the files read and `images` run in parallel, so one index means the same portrait in
// each of them. The extension of a target decides its encoding, also when --format has chosen that
// extension.
const char* const Usage =
    "likoton-kit render PORTRAIT.por... [--kit DIR] -o OUT.bmp|OUT.png|DIR [--format bmp|png] [--scale N]";

// The factor applies to both sides, so 16 already means 256 times the pixels.
constexpr int MaxScale = 16;

// Changes only A to Z, whatever the locale: "face.PNG" gives ".png". A name without an extension
// gives an empty string.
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
  // The sides are widened before they are multiplied, so the product is not limited to the range
  // of int.
  out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      // Integer division finds the source pixel: at scale 3, columns 0 to 2 read source column 0
      // and column 3 reads column 1. Rows work the same way. The palette is copied unchanged, as
      // only indexes are repeated.
      out.pixels[std::size_t(y) * std::size_t(out.width) + std::size_t(x)] =
          image.pixels[std::size_t(y / scale) * std::size_t(image.width) + std::size_t(x / scale)];
    }
  }
  return out;
}

// The image file of one portrait, or none with the run's error already said.
std::optional<std::vector<BYTE>> RenderFile(const std::string& portrait, const std::vector<std::uint8_t>& file,
                                            TDrawingSource& drawings, int scale, bool png) {
  // A failed portrait writes nothing, so an older image is not replaced by it.
  const auto block = ComposePortrait("render", portrait, file, drawings, "nothing was written");
  const auto image = block ? Dib8FromBlock(*block) : std::nullopt;
  if (!image) {
    // Without a block, ComposePortrait has already reported the failure; only a failed conversion
    // still needs a message.
    if (block) KitError("the display could not convert '" + portrait + "'");
    return std::nullopt;
  }
  const TDib8 scaled = scale == 1 ? *image : Scaled(*image, scale);
  // Only the PNG encoder can come back empty. The BMP bytes are wrapped in an optional so that
  // both branches have one type.
  auto bytes = png ? EncodeIndexedPng(scaled.width, scaled.height, scaled.pixels, scaled.colors)
                   : std::optional(EncodeBmpFile(scaled));
  if (!bytes) KitError("cannot encode the PNG image of '" + portrait + "'");
  return bytes;
}

int Render(const std::vector<std::string>& args) {
  std::vector<std::string> portraits;
  std::optional<std::string> output, kit, format;
  int scale = 1;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "-o" && hasValue) {
      output = args[++i];
    } else if (arg == "--kit" && hasValue) {
      kit = args[++i];
    } else if (arg == "--format" && hasValue) {
      format = args[++i];
      if (*format != "bmp" && *format != "png")
        return KitUsageError("--format takes bmp or png, not '" + *format + "'", Usage);
    } else if (arg == "--scale" && hasValue) {
      const std::string& value = args[++i];
      char* end = nullptr;
      const long parsed = std::strtol(value.c_str(), &end, 10);
      // Trailing characters, as in "2x", leave `end` short of the terminator and are refused. The
      // range is tested on the long, before it is narrowed to int.
      if (value.empty() || *end != '\0' || parsed < 1 || parsed > MaxScale) {
        return KitUsageError(
            "--scale takes a whole number from 1 to " + std::to_string(MaxScale) + ", not '" + value + "'", Usage);
      }
      scale = int(parsed);
    } else if (!arg.starts_with("-")) {
      portraits.push_back(arg);
    } else {
      return KitUsageError("render: unknown or incomplete option '" + arg + "'", Usage);
    }
  }
  if (portraits.empty() || !output) return KitUsageError("render needs a PORTRAIT.por and -o OUT", Usage);
  // Several portraits, or a directory named by -o: one image each in that directory, named after the portrait.
  const bool toDirectory = portraits.size() > 1 || std::filesystem::is_directory(*output);
  std::vector<std::string> targets;
  if (toDirectory) {
    const std::string extension = "." + format.value_or("png");
    for (const std::string& portrait : portraits) {
      // stem() drops the directory and the last extension, so "a/x.por" and "b/x.por" both become
      // "x.png" in the output directory. The search below catches that before anything is read, as
      // the second image would replace the first.
      const std::string target =
          (std::filesystem::path(*output) / std::filesystem::path(portrait).stem()).string() + extension;
      if (std::find(targets.begin(), targets.end(), target) != targets.end())
        return KitError("two portraits would both be written to '" + target + "'");
      targets.push_back(target);
    }
  } else {
    // With a single file the extension already names the format, and a second statement could
    // contradict it.
    if (format) return KitError("--format is for a directory of images; one output file is named by its extension");
    const std::string extension = LowerExtension(*output);
    if (extension != ".bmp" && extension != ".png")
      return KitError("'" + *output + "': the output must end in .bmp or .png");
    targets.push_back(*output);
  }

  const auto files = ReadPortraitFiles(portraits);
  if (!files) return 2;
  const std::unique_ptr<TDrawingSource> drawings = OpenKitDrawings(kit);
  if (!drawings) return 2;

  // Every portrait is rendered before anything is written, so a run that fails writes nothing.
  std::vector<std::vector<BYTE>> images;
  for (std::size_t i = 0; i < portraits.size(); ++i) {
    // Works for both cases: directory targets were given ".png" or ".bmp" above, and a single
    // file's extension has been checked, so anything but ".png" is a bitmap here.
    auto bytes = RenderFile(portraits[i], (*files)[i], *drawings, scale, LowerExtension(targets[i]) == ".png");
    if (!bytes) return 2;
    images.push_back(std::move(*bytes));
  }
  std::error_code error;
  // create_directories also returns false when there was nothing to create, so an existing
  // directory is tested for first and not taken for a failure. Missing parent directories are made
  // as well.
  if (toDirectory && !std::filesystem::is_directory(*output) && !std::filesystem::create_directories(*output, error))
    return KitError("cannot make the directory '" + *output + "': " + error.message());
  for (std::size_t i = 0; i < targets.size(); ++i)
    if (!WriteFileAtomically(targets[i], images[i]))
      return KitError("cannot write '" + targets[i] + "': " + LastFileError());
  return 0;
}

const RegisterKitCommand registration({"render", Usage, Render});

} // namespace
