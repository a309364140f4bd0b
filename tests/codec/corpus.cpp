// @file Drawings, noise and text made in code for the codec tests and benchmarks.
#include "corpus.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Builds repeatable byte buffers for the codec's tests and benchmarks: pictures, noise, text and
// small edge cases. Each generator seeds its own Random, so a result depends only on its
// arguments. MakeDrawing passes one Random and one Canvas first to the strokes, then to the
// shading, so adding, dropping or reordering a single random draw changes everything drawn after
// it. MakeCorpus gathers the results under names that the tests print when an expectation fails.
constexpr std::uint8_t White = 255;
// The grey ramp of the drawings: ink at its dark end, pencil shading near its light end.
constexpr int Ink = 128;
constexpr int Paper = 191;
constexpr int Shadow = 176;

// A small deterministic generator (splitmix32-like), the same on every platform.
class Random {
public:
  explicit Random(std::uint32_t seed) : state_(seed) {}
  std::uint32_t Next() {
    // The step is odd, so the state passes through all 2^32 values before it repeats. Unsigned
    // arithmetic wraps, so no step overflows.
    std::uint32_t z = (state_ += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
  }
  // Gives 0 to n - 1. n must be positive: zero would divide by zero.
  int Below(int n) { return int(Next() % std::uint32_t(n)); }
  double Unit() { return Next() / 4294967296.0; }

private:
  std::uint32_t state_;
};

class Canvas {
public:
  // Rounds the row length up to a multiple of 4, so a width of 37 gives a stride of 40. The
  // padding starts white and stays so, because Inside tests the width, not the stride.
  Canvas(int width, int height) : width_(width), height_(height), stride_((width + 3) & ~3) {
    pixels_.assign(std::size_t(stride_) * std::size_t(height), White);
  }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  std::uint8_t& At(int x, int y) { return pixels_[std::size_t(y) * std::size_t(stride_) + std::size_t(x)]; }
  // Ink always wins over lighter shading.
  void Darken(int x, int y, std::uint8_t value) {
    if (Inside(x, y)) At(x, y) = std::min(At(x, y), value);
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Moves the buffer out, so no pixel may be touched afterwards.
  std::vector<std::uint8_t> Take() { return std::move(pixels_); }

private:
  int width_;
  int height_;
  int stride_;
  std::vector<std::uint8_t> pixels_;
};

// Pencil shading inside an ellipse: light greys that follow a light from the upper left, with grain.
void Shade(Canvas& canvas, Random& random) {
  const double cx = random.Unit() * canvas.Width();
  const double cy = random.Unit() * canvas.Height();
  // The 3 keeps the radius above zero for the divisions below.
  const double rx = 3 + random.Unit() * canvas.Width() / 5.0;
  const double ry = 3 + random.Unit() * canvas.Height() / 4.0;
  for (int y = int(cy - ry); y <= int(cy + ry); ++y) {
    for (int x = int(cx - rx); x <= int(cx + rx); ++x) {
      const double dx = (x - cx) / rx;
      const double dy = (y - cy) / ry;
      if (dx * dx + dy * dy >= 1 || !canvas.Inside(x, y)) continue;
      // Rises from the upper left to the lower right: dx + dy = -1 gives 0.1 and a base grey of
      // 177, +1 gives 0.9 and 188.
      const double light = std::clamp(0.5 + 0.4 * (dx + dy), 0.0, 1.0);
      canvas.Darken(x, y, std::uint8_t(Shadow + int(light * 14) + random.Below(3)));
    }
  }
}

// An anti-aliased ink stroke along an elliptic arc: the darkest grey at its middle, lighter at its edges.
void Stroke(Canvas& canvas, Random& random) {
  const double cx = random.Unit() * canvas.Width();
  const double cy = random.Unit() * canvas.Height();
  const double rx = 3 + random.Unit() * canvas.Width() / 2.0;
  const double ry = 3 + random.Unit() * canvas.Height() / 2.0;
  const double start = random.Unit() * 2 * std::numbers::pi;
  const double sweep = (0.3 + random.Unit()) * std::numbers::pi;
  const double halfWidth = 0.6 + random.Unit() * 0.9;
  // Puts neighbouring points less than a quarter pixel apart, so the stroke has no gaps.
  const int steps = int((rx + ry) * sweep * 4) + 1;
  for (int i = 0; i <= steps; ++i) {
    const double a = start + sweep * i / steps;
    const double px = cx + rx * std::cos(a);
    const double py = cy + ry * std::sin(a);
    for (int y = int(py) - 2; y <= int(py) + 2; ++y) {
      for (int x = int(px) - 2; x <= int(px) + 2; ++x) {
        const double d = std::hypot(x - px, y - py);
        if (d >= halfWidth + 1.5 || !canvas.Inside(x, y)) continue;
        // With halfWidth 1 and d 1.75, fade is 0.5 and the grey 128 + 31 = 159. Points overlap,
        // and Darken keeps the darkest value.
        const double fade = std::clamp((d - halfWidth) / 1.5, 0.0, 1.0);
        canvas.Darken(x, y, std::uint8_t(Ink + int(fade * (Paper - Ink))));
      }
    }
  }
}

} // namespace

std::vector<std::uint8_t> MakeDrawing(int width, int height, std::uint32_t seed) {
  Random random(seed);
  Canvas canvas(width, height);
  const int area = width * height;
  // The number of figures grows with the area: 60 x 80 gets 3 strokes and 1 shaded ellipse, 400 x
  // 300 gets 32 and 14. The area must fit an int.
  for (int i = 0, n = 2 + area / 4000; i < n; ++i)
    Stroke(canvas, random);
  for (int i = 0, n = 1 + area / 9000; i < n; ++i)
    Shade(canvas, random);
  return canvas.Take();
}

std::vector<std::uint8_t> MakeNoise(std::size_t size, std::uint32_t seed) {
  Random random(seed);
  std::vector<std::uint8_t> bytes(size);
  for (std::uint8_t& b : bytes)
    b = std::uint8_t(random.Next());
  return bytes;
}

std::vector<std::uint8_t> MakeText(std::size_t size, std::uint32_t seed) {
  static constexpr const char* Words[] = {"the",  "face", "portrait", "of",    "a",    "nose",   "eyes", "with",
                                          "lips", "hair", "and",      "drawn", "line", "grey",   "ink",  "part",
                                          "Chin", "EAR",  "brow",     "neck",  "12,",  "(left)", "is",   "shade."};
  Random random(seed);
  std::vector<std::uint8_t> text;
  while (text.size() < size) {
    const char* word = Words[random.Below(int(std::size(Words)))];
    text.insert(text.end(), word, word + std::char_traits<char>::length(word));
    text.push_back(random.Below(9) == 0 ? '\n' : ' ');
  }
  // The last word usually runs past the size, so the text may end in the middle of a word.
  text.resize(size);
  return text;
}

std::vector<CorpusEntry> MakeCorpus() {
  std::vector<CorpusEntry> corpus;
  corpus.push_back({"nose 60x80", MakeDrawing(60, 80, 1)});
  corpus.push_back({"eyes 148x60", MakeDrawing(148, 60, 2)});
  corpus.push_back({"lips 90x50", MakeDrawing(90, 50, 3)});
  corpus.push_back({"hair 224x225", MakeDrawing(224, 225, 4)});
  corpus.push_back({"neck 240x150", MakeDrawing(240, 150, 5)});
  corpus.push_back({"odd width 37x21", MakeDrawing(37, 21, 6)});
  corpus.push_back({"scene 400x300, over 64 KiB", MakeDrawing(400, 300, 9)});
  corpus.push_back({"all white", std::vector<std::uint8_t>(170 * 90, White)});
  corpus.push_back({"noise", MakeNoise(20000, 7)});
  corpus.push_back({"text", MakeText(9000, 8)});
  std::vector<std::uint8_t> periods;
  // Nine blocks of 700 bytes, each starting its pattern afresh: period 3 repeats 0, 37, 74. In
  // period 9 the last value, 296, wraps to 40.
  for (int period = 1; period <= 9; ++period)
    for (int i = 0; i < 700; ++i)
      periods.push_back(std::uint8_t(i % period * 37));
  corpus.push_back({"short periods", periods});
  corpus.push_back({"empty", {}});
  corpus.push_back({"one byte", {0x41}});
  corpus.push_back({"two bytes", {0x00, 0xFF}});
  corpus.push_back({"three equal", {7, 7, 7}});
  return corpus;
}
