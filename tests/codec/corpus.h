// @file Test and benchmark inputs made in code, shaped like the archive's drawings: 8-bit pixel rows of
// a white background with dark ink strokes and grey pencil shading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The pixel array of a width x height 8-bit drawing, rows padded to 4 bytes. Index 255 is white,
// 128-191 the grey ramp of ink and shading. The same seed gives the same drawing.
std::vector<std::uint8_t> MakeDrawing(int width, int height, std::uint32_t seed);

// `size` bytes of uniform noise.
std::vector<std::uint8_t> MakeNoise(std::size_t size, std::uint32_t seed);

// `size` bytes of plain English text from a small vocabulary, for the ASCII literal codes.
std::vector<std::uint8_t> MakeText(std::size_t size, std::uint32_t seed);

struct CorpusEntry {
  std::string name;
  std::vector<std::uint8_t> data;
};

// Drawings of several sizes, all-white, noise, text, runs and short periods, and tiny inputs.
std::vector<CorpusEntry> MakeCorpus();
