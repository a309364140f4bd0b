// @file Fixtures for the image tests: bitmap files and archives made in code, and a scratch directory.
#pragma once

#include "images/bmpfile.h"
#include "images/imgarc.h"

#include <filesystem>
#include <string>
#include <vector>

// The bytes of a bitmap file described field by field.
struct TBmpSpec {
  bool fileHeader = true;
  DWORD headerSize = 40; // 12 writes the OS/2 form; other sizes write a Windows header padded to that size
  int width = 4, height = 2;
  WORD bits = 8;
  DWORD compression = BI_RGB;
  DWORD sizeImage = 0;
  DWORD colorsUsed = 0;
  std::vector<RGBQUAD> colors; // written as given (3 bytes each for the OS/2 form)
  std::size_t gap = 0;         // bytes between the colour table and the pixels (bfOffBits counts them)
  std::vector<BYTE> pixels;    // written as given, rows bottom-up with their padding
};
std::vector<BYTE> MakeBmp(const TBmpSpec& spec);

// Four distinct colours and some greys: a small colour table.
std::vector<RGBQUAD> SmallColors(std::size_t count);

// A picture of the given size whose pixels follow a pattern over `colorCount` indices.
TDib8 PatternImage(int width, int height, int colorCount, int seed);

// A directory that is removed with everything in it when the object goes.
class TScratchDir {
public:
  TScratchDir();
  ~TScratchDir();
  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  void Write(const std::string& name, const std::vector<BYTE>& bytes) const;

private:
  std::filesystem::path path_;
};
