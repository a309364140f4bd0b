// @file Help files made in the tests, record by record.
#pragma once

#include "help/help_file.h"

#include <string>
#include <utility>
#include <vector>

struct THelpFixturePage {
  int number = 0;
  int height = 0;
  std::vector<THelpRecord> records;
};

// The bytes of a help file with these fonts and pages (pages in the order given, which is the index's).
std::vector<std::uint8_t> HelpFileBytes(const std::vector<FFONTDEF>& fonts, const std::vector<THelpFixturePage>& pages);

THelpRecord TextRun(int font, int left, int top, int right, int bottom, std::string text);
THelpRecord LinkRun(int font, int left, int top, int right, int bottom, int page, int anchor, std::string text);
THelpRecord PictureBox(int slot, int left, int top, int right, int bottom, std::string file);
THelpRecord AnchorAt(int id, int top);
