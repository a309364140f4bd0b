// @file The help compiler: paragraphs are wrapped with the widths that the view's fonts give.
#include "help/help_compile.h"

#include "help/help_file.h"
#include "images/le.h"
#include "platform/gdi/cp1251.h"
#include "platform/gdi/gdi.h"
#include "scenes/label.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>

namespace {

// Compiles help source text into the bytes of a help file. CompileHelpSource feeds lines to
// TCompiler::Line, which collects paragraph text and carries out @ directives. A blank line or
// directive ends the paragraph: EndParagraph splits it into words and links, wraps it with
// LayoutLine and adds records to the page at the running height y_. Finish checks the links and
// writes index, fonts and pages. Faults are thrown as TCompileError and reported with lineNumber_,
// so code that blames another line sets that first.
constexpr int MaxCoordinate = 32767;

struct TCompileError {
  std::string message;
};

// Strict UTF-8 to code page 1251; a character that the code page lacks is an error.
std::string Utf8ToCp1251(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = std::uint8_t(text[i]);
    // The number of bytes that follow the lead byte.
    std::size_t extra = byte < 0x80 ? 0 : (byte & 0xE0) == 0xC0 ? 1 : (byte & 0xF0) == 0xE0 ? 2 : 3;
    // 0x80 to 0xBF cannot lead a character, 0xC0 and 0xC1 would be overlong forms, and above 0xEF
    // lie characters outside the BMP. The last test catches a character cut off by the end of the
    // text.
    if ((byte >= 0x80 && byte < 0xC2) || byte > 0xEF || i + extra >= text.size())
      throw TCompileError{"the text is not UTF-8 of the Basic Multilingual Plane"};
    // The mask keeps the lead byte's payload: D0 96 gives 0x10, then 0x10 << 6 | 0x16 = 0x416.
    char32_t code = extra == 0 ? byte : byte & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = std::uint8_t(text[i + k]);
      if ((next & 0xC0) != 0x80) throw TCompileError{"the text is not UTF-8"};
      code = (code << 6) | (next & 0x3F);
    }
    // Refuses three-byte forms of codes that fit in two bytes, and surrogate halves.
    if ((extra == 2 && code < 0x800) || (code >= 0xD800 && code <= 0xDFFF))
      throw TCompileError{"the text is not UTF-8"};
    const std::u16string one(1, char16_t(code));
    const std::string converted = Utf16ToCp1251(one);
    // The conversion gives '?' for a character without a code, so '?' is accepted just when the
    // source had one.
    if (converted == "?" && code != U'?') throw TCompileError{"a character of the text has no code in code page 1251"};
    out += converted;
    i += extra + 1;
  }
  return out;
}

// Splits at spaces alone; a tab is part of a word. The views point into `text`, which must outlive
// them.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ')
      ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ')
      ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// The whole word must be the number: "12px" and "+5" fail, and so does a value too large for int.
int Number(std::string_view word, int low, int high, const char* what) {
  int value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size() || value < low || value > high)
    throw TCompileError{std::string(what) + " must be a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high) + ", not '" + std::string(word) + "'"};
  return value;
}

// The text after the first `count` words of a directive line (its words already split off).
std::string_view RestAfter(std::string_view line, std::size_t count) {
  std::size_t i = 0;
  // The last pass skips spaces without taking a word, so spaces inside the rest survive: four
  // words off "@picture 0 20 10 my pic.bmp" leave "my pic.bmp".
  for (std::size_t w = 0; w <= count; ++w) {
    while (i < line.size() && line[i] == ' ')
      ++i;
    if (w == count) break;
    while (i < line.size() && line[i] != ' ')
      ++i;
  }
  std::string_view rest = line.substr(i);
  while (!rest.empty() && rest.back() == ' ')
    rest.remove_suffix(1);
  return rest;
}

// The font that the view draws a run of this record in.
TFont RunFont(const FFONTDEF& def) {
  // The colours are not copied, as they do not affect the measured widths.
  FONTDEF label;
  label.Height = def.Height;
  label.Bold = def.Bold;
  label.Italic = def.Italic;
  label.Underline = def.Underline;
  label.FaceName = def.FaceName;
  return CreateLabelFont(label);
}

// Anchor 0 means the link names no anchor; @anchor ids start at 1.
struct TLinkTarget {
  int page = 0, anchor = 0;
};

// One character of a paragraph: a space separates words; link is an index into the paragraph's
// links, -1 outside links.
struct TChar {
  char c;
  int link;
};

// A picture's file name is put after the help screen's picture prefix; a ".." in its path would reach
// outside the kit.
bool ClimbsOut(std::string_view name) {
  std::size_t start = 0;
  // Both slashes separate, and the part after the last one is tested too: "pics/../a.bmp" is
  // refused, "a..b.bmp" passes.
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
    if (name.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

// A stretch of one output line with a single font and link. x counts from the start of the line,
// before alignment. A space at a run boundary is not in `text`; spaceBefore makes room for it.
struct TRun {
  std::string text;
  int font = 0;
  int link = -1;
  bool spaceBefore = false;
  int x = 0, width = 0;
};

// Links are kept until Finish, because a link may go to a page or anchor that comes later in the
// source.
struct TLinkUse {
  int line, page, anchor;
};

struct TPageBuild {
  int number = 0;
  int height = -1; // -1: below the last record
  // The line of the @page directive, which Finish blames for a page that is too tall or too large.
  int line = 0;
  std::vector<THelpRecord> records;
  std::vector<int> anchors;
};

// Settings such as width, margins, style and alignment hold from their directive onward and carry
// over to later pages; @page restarts just the height.
class TCompiler {
public:
  void Line(std::string_view raw, int number);
  std::vector<std::uint8_t> Finish();
  int LineNumber() const { return lineNumber_; }
  void StartInUtf8() { utf8_ = true; }

private:
  void Directive(std::string_view line);
  void EndParagraph();
  void Place(const std::vector<TRun>& runs, int lineWidth, int lineHeight);
  std::vector<TRun> LayoutLine(const std::vector<std::vector<TChar>>& words, std::size_t first, std::size_t last);
  TPageBuild& Page();
  const FFONTDEF& Font(int index) const;
  int TextWidth(int font, const std::string& text);
  int CellHeight(int font);
  int AlignedX(int width) const;
  // With the defaults, 520 - 8 - 8 = 504 pixels.
  int Available() const { return width_ - marginLeft_ - marginRight_; }
  void CheckY(int y) const;
  void CheckWidth() const;

  bool utf8_ = false;
  int width_ = 520, marginLeft_ = 8, marginTop_ = 8, marginRight_ = 8, marginBottom_ = 8, spacing_ = 6;
  // A link style of -1 gives links the font of the surrounding text.
  int style_ = 0, linkStyle_ = -1;
  enum { AlignLeft, AlignCenter, AlignRight } align_ = AlignLeft;
  int lineNumber_ = 0;
  // The top of the next item on the current page.
  int y_ = 0;

  std::vector<FFONTDEF> fonts_;
  std::vector<TPageBuild> pages_;
  std::vector<TLinkUse> links_;
  std::string paragraph_;
  // Where each source line of the paragraph starts in its text, so that a fault names its own line.
  std::vector<std::pair<std::size_t, int>> paragraphLines_;

  TMemoryDC dc_;
  // These caches are keyed by font index, which works because fonts are appended and not changed
  // afterwards.
  std::map<int, TFont> runFonts_;
  std::map<std::pair<int, std::string>, int> widths_;
  std::map<int, int> cellHeights_;
};

// Also called for its check alone, where the result is dropped.
TPageBuild& TCompiler::Page() {
  if (pages_.empty()) throw TCompileError{"there is no @page before this line"};
  return pages_.back();
}

const FFONTDEF& TCompiler::Font(int index) const {
  if (index < 0 || std::size_t(index) >= fonts_.size())
    throw TCompileError{"font " + std::to_string(index) + " is not defined by an @font line before"};
  return fonts_[std::size_t(index)];
}

// Cached because the wrapping measures the same runs again for each word it tries. Measuring also
// stores the font's cell height for CellHeight.
int TCompiler::TextWidth(int font, const std::string& text) {
  const auto key = std::pair(font, text);
  if (const auto found = widths_.find(key); found != widths_.end()) return found->second;
  auto [entry, made] = runFonts_.try_emplace(font);
  if (made) entry->second = RunFont(Font(font));
  const TFont before = dc_.SelectObject(entry->second);
  const TSize extent = dc_.GetTextExtent(text);
  dc_.SelectObject(before);
  cellHeights_[font] = extent.cy;
  return widths_[key] = extent.cx;
}

int TCompiler::CellHeight(int font) {
  // Measuring a space makes sure that the font's height has been stored.
  TextWidth(font, " ");
  return cellHeights_[font];
}

int TCompiler::AlignedX(int width) const {
  // Something wider than the room gets no free space and starts at the left margin. With 504
  // available and a width of 100, free is 404: centred x is 8 + 202 = 210, right-aligned 412.
  const int free = std::max(0, Available() - width);
  return marginLeft_ + (align_ == AlignCenter ? free / 2 : align_ == AlignRight ? free : 0);
}

// Record coordinates are 16-bit, so callers check before narrowing.
void TCompiler::CheckY(int y) const {
  if (y > MaxCoordinate) throw TCompileError{"the page grows taller than 32767 pixels"};
}

void TCompiler::CheckWidth() const {
  if (Available() < 1)
    throw TCompileError{"the margins " + std::to_string(marginLeft_) + " and " + std::to_string(marginRight_) +
                        " leave no room in the width " + std::to_string(width_)};
}

void TCompiler::Line(std::string_view raw, int number) {
  lineNumber_ = number;
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  // Tested before the blank-line check, so a comment line inside a paragraph does not end it.
  if (!raw.empty() && raw.front() == ';') return;
  // Converted before the line is looked at, so paragraph text and face names are in code page 1251
  // whatever the source's encoding.
  const std::string line = utf8_ ? Utf8ToCp1251(raw) : std::string(raw);
  if (Words(line).empty()) {
    EndParagraph();
  } else if (line.front() == '@') {
    // The paragraph is laid out first, with the settings that held before this directive changes
    // them.
    EndParagraph();
    Directive(line);
  } else {
    // Text before the first @page fails here, on its own line.
    Page();
    if (!paragraph_.empty()) paragraph_ += ' ';
    paragraphLines_.emplace_back(paragraph_.size(), number);
    paragraph_ += line;
  }
}

void TCompiler::Directive(std::string_view line) {
  const auto words = Words(line);
  const std::string_view name = words[0].substr(1);
  // Checks the number of values, not counting the directive's name.
  const auto arguments = [&](std::size_t low, std::size_t high) {
    if (words.size() - 1 < low || words.size() - 1 > high)
      throw TCompileError{"@" + std::string(name) + " takes " +
                          (low == high ? std::to_string(low) : std::to_string(low) + " to " + std::to_string(high)) +
                          " values"};
  };
  if (name == "encoding") {
    arguments(1, 1);
    if (words[1] == "utf-8" || words[1] == "UTF-8")
      utf8_ = true;
    else if (words[1] == "cp1251")
      utf8_ = false;
    else
      throw TCompileError{"@encoding is utf-8 or cp1251"};
  } else if (name == "width") {
    arguments(1, 1);
    width_ = Number(words[1], 1, MaxCoordinate, "the width");
    // Width and margins must fit after each directive: with the default margins, "@width 16"
    // leaves 0 and fails even when smaller margins follow.
    CheckWidth();
  } else if (name == "margins") {
    arguments(4, 4);
    marginLeft_ = Number(words[1], 0, MaxCoordinate, "a margin");
    marginTop_ = Number(words[2], 0, MaxCoordinate, "a margin");
    marginRight_ = Number(words[3], 0, MaxCoordinate, "a margin");
    marginBottom_ = Number(words[4], 0, MaxCoordinate, "a margin");
    CheckWidth();
  } else if (name == "spacing") {
    arguments(1, 1);
    spacing_ = Number(words[1], 0, MaxCoordinate, "the spacing");
  } else if (name == "font") {
    if (words.size() < 9) throw TCompileError{"@font takes an index, seven numbers and a face name"};
    // The index must be the next position in fonts_, because records and directives refer to fonts
    // by that position.
    if (Number(words[1], 0, 65535, "the font index") != int(fonts_.size()))
      throw TCompileError{"fonts are numbered from 0 in order: this one must be " + std::to_string(fonts_.size())};
    FFONTDEF font;
    font.Height = std::int16_t(Number(words[2], -255, 255, "the font height"));
    font.Bold = std::uint8_t(Number(words[3], 0, 1, "bold"));
    font.Italic = std::uint8_t(Number(words[4], 0, 1, "italic"));
    font.Underline = std::uint8_t(Number(words[5], 0, 1, "underline"));
    font.ColorTop = std::int16_t(Number(words[6], 0, 255, "a colour"));
    font.ColorBottom = std::int16_t(Number(words[7], 0, 255, "a colour"));
    // The face name is what remains after eight words, so it may contain spaces.
    font.FaceName = std::string(RestAfter(line, 8));
    if (font.FaceName.size() >= FaceNameBytes) throw TCompileError{"a face name has at most 24 characters"};
    fonts_.push_back(font);
  } else if (name == "page") {
    arguments(1, 2);
    TPageBuild page;
    page.number = Number(words[1], -32768, 32767, "the page number");
    for (const auto& other : pages_) {
      if (other.number == page.number) throw TCompileError{"page " + std::to_string(page.number) + " is there twice"};
    }
    if (words.size() == 3) page.height = Number(words[2], 0, MaxCoordinate, "the page height");
    page.line = lineNumber_;
    pages_.push_back(page);
    // Set once here: @margins later on the page leaves the current height as it is.
    y_ = marginTop_;
  } else if (name == "style") {
    arguments(1, 1);
    style_ = Number(words[1], 0, 65535, "the font index");
    // Called for its check: the font must be defined before it is chosen.
    Font(style_);
  } else if (name == "linkstyle") {
    arguments(1, 1);
    linkStyle_ = Number(words[1], 0, 65535, "the font index");
    Font(linkStyle_);
  } else if (name == "align") {
    arguments(1, 1);
    if (words[1] == "left")
      align_ = AlignLeft;
    else if (words[1] == "center")
      align_ = AlignCenter;
    else if (words[1] == "right")
      align_ = AlignRight;
    else
      throw TCompileError{"@align is left, center or right"};
  } else if (name == "anchor") {
    arguments(1, 1);
    TPageBuild& page = Page();
    // 0 is refused because it means "no anchor" in a link.
    const int id = Number(words[1], 1, 255, "the anchor");
    if (std::find(page.anchors.begin(), page.anchors.end(), id) != page.anchors.end())
      throw TCompileError{"anchor " + std::to_string(id) + " is on this page twice"};
    page.anchors.push_back(id);
    THelpRecord anchor;
    anchor.type = HelpAnchor;
    anchor.anchor = std::uint8_t(id);
    anchor.left = std::int16_t(marginLeft_);
    // An anchor marks a height and takes no room, so top and bottom are equal and y_ stays.
    anchor.top = anchor.bottom = std::int16_t(y_);
    anchor.right = std::int16_t(std::min(MaxCoordinate, width_ - marginRight_));
    page.records.push_back(anchor);
  } else if (name == "picture") {
    if (words.size() < 5) throw TCompileError{"@picture takes a slot, a width, a height and a file name"};
    TPageBuild& page = Page();
    THelpRecord picture;
    picture.type = HelpPicture;
    picture.target = std::int16_t(Number(words[1], 0, HelpPictureSlots - 1, "the picture slot"));
    const int width = Number(words[2], 1, MaxCoordinate, "the picture width");
    const int height = Number(words[3], 1, MaxCoordinate, "the picture height");
    picture.text = std::string(RestAfter(line, 4));
    if (ClimbsOut(picture.text)) throw TCompileError{"a picture's file name has no '..' in its path"};
    const int x = AlignedX(width);
    // Checked before the coordinates are narrowed to 16 bits and before the record is added.
    CheckY(y_ + height);
    if (x + width > MaxCoordinate) throw TCompileError{"the picture reaches past x 32767"};
    picture.left = std::int16_t(x);
    picture.top = std::int16_t(y_);
    picture.right = std::int16_t(x + width);
    picture.bottom = std::int16_t(y_ + height);
    page.records.push_back(picture);
    y_ += height + spacing_;
  } else if (name == "gap") {
    arguments(1, 1);
    Page();
    y_ += Number(words[1], 0, MaxCoordinate, "the gap");
    CheckY(y_);
  } else {
    throw TCompileError{"unknown directive '@" + std::string(name) + "'"};
  }
}

// Joins words `first` up to but not including `last` into runs, then measures them from left to
// right. The range must hold a word, since callers read the last run of the result.
std::vector<TRun> TCompiler::LayoutLine(const std::vector<std::vector<TChar>>& words, std::size_t first,
                                        std::size_t last) {
  const int linkFont = linkStyle_ >= 0 ? linkStyle_ : style_;
  std::vector<TRun> runs;
  for (std::size_t w = first; w < last; ++w) {
    for (std::size_t i = 0; i < words[w].size(); ++i) {
      const TChar& c = words[w][i];
      // False for the line's first word, so a line does not start with a space.
      const bool wordStart = i == 0 && w > first;
      TRun* run = runs.empty() ? nullptr : &runs.back();
      // A word that would take a run past the limit starts a new run; only a word longer than the
      // limit goes on in a new run at the same place of the line.
      std::size_t need = 1;
      if (wordStart) {
        std::size_t piece = 0;
        while (piece < words[w].size() && words[w][piece].link == c.link)
          ++piece;
        // The joining space plus the part of the word that has the same link, so a five-letter
        // word needs 6. The cap makes a word of the full limit or longer start a new run.
        need = 1 + std::min(piece, HelpMaxGradientText);
      }
      // Comparing links is enough, as the font follows from whether there is a link. Two links
      // side by side have different indexes and stay separate runs.
      if (run && run->link == c.link && run->text.size() + need <= HelpMaxGradientText) {
        if (wordStart) run->text += ' ';
        run->text += c.c;
        continue;
      }
      TRun next;
      next.font = c.link >= 0 ? linkFont : style_;
      next.link = c.link;
      next.spaceBefore = wordStart;
      next.text = std::string(1, c.c);
      runs.push_back(next);
    }
  }
  int x = 0;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    // The gap has the width of a space in the run before it. That run exists, because spaceBefore
    // is not set on the line's first word.
    if (runs[r].spaceBefore) x += TextWidth(runs[r - 1].font, " ");
    runs[r].x = x;
    runs[r].width = TextWidth(runs[r].font, runs[r].text);
    x += runs[r].width;
  }
  return runs;
}

void TCompiler::EndParagraph() {
  if (paragraph_.empty()) return;
  // Text and line table are taken out of the members first, so the next paragraph starts empty.
  const std::string text = std::move(paragraph_);
  paragraph_.clear();
  const auto lines = std::move(paragraphLines_);
  paragraphLines_.clear();
  // lineNumber_ is moved through the paragraph's own lines below, and this value is put back at
  // the end.
  const int line = lineNumber_;

  std::vector<TLinkTarget> targets;
  std::vector<std::vector<TChar>> words(1);
  std::vector<int> wordLines; // the source line of each word's first character
  int link = -1, linkLine = 0;
  const auto add = [&](char c) {
    if (words.back().empty()) wordLines.push_back(lineNumber_);
    words.back().push_back({c, link});
  };
  std::size_t nextLine = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Moves lineNumber_ to the source line that holds character i, so faults and links get the
    // right line.
    while (nextLine < lines.size() && lines[nextLine].first <= i)
      lineNumber_ = lines[nextLine++].second;
    const char c = text[i];
    // The next character is taken literally: "\[" is a bracket, and a space after '\' stays inside
    // its word, so the line cannot break there.
    if (c == '\\') {
      if (i + 1 == text.size()) throw TCompileError{"a '\\' ends the paragraph"};
      add(text[++i]);
    } else if (c == ' ') {
      // Several spaces in a row do not make empty words.
      if (!words.back().empty()) words.emplace_back();
    } else if (c == '[') {
      if (link >= 0) throw TCompileError{"a link is opened inside a link"};
      // A bracket does not start a new word: "see[this](2)" is one word with two runs and is not
      // broken across lines.
      link = int(targets.size());
      linkLine = lineNumber_;
      targets.emplace_back();
    } else if (c == ']') {
      const std::size_t close = text.find(')', i);
      if (link < 0 || i + 1 >= text.size() || text[i + 1] != '(' || close == std::string::npos)
        throw TCompileError{"a link is written [words](PAGE) or [words](PAGE#ANCHOR)"};
      // For "[more](3#2)" the target is "3#2", giving page 3 and anchor 2. Without '#', substr
      // takes it whole and the anchor stays 0.
      const std::string_view target = std::string_view(text).substr(i + 2, close - i - 2);
      const std::size_t hash = target.find('#');
      targets[std::size_t(link)].page = Number(target.substr(0, hash), -32768, 32767, "a link's page");
      if (hash != std::string_view::npos)
        targets[std::size_t(link)].anchor = Number(target.substr(hash + 1), 0, 255, "a link's anchor");
      links_.push_back({lineNumber_, targets[std::size_t(link)].page, targets[std::size_t(link)].anchor});
      link = -1;
      // Continues after the ')', as the loop steps past it.
      i = close;
    } else {
      add(c);
    }
  }
  if (link >= 0) {
    // Blames the line where the link was opened, not the end of the paragraph.
    lineNumber_ = linkLine;
    throw TCompileError{"a link is not closed with ](PAGE)"};
  }
  // A trailing space leaves an empty last word, which has no entry in wordLines.
  if (words.back().empty()) words.pop_back();

  TPageBuild& page = Page();
  std::size_t first = 0;
  while (first < words.size()) {
    lineNumber_ = wordLines[first];
    // A line takes at least one word even when that word is too wide, so the loop moves on.
    std::size_t last = first + 1;
    std::vector<TRun> runs = LayoutLine(words, first, last);
    while (last < words.size()) {
      // The whole line is laid out again for each added word, because the word may join the last
      // run or start new ones and the width is not a plain sum.
      std::vector<TRun> longer = LayoutLine(words, first, last + 1);
      if (longer.back().x + longer.back().width > Available()) break;
      runs = std::move(longer);
      ++last;
    }
    int lineHeight = 0;
    for (const TRun& run : runs)
      lineHeight = std::max(lineHeight, CellHeight(run.font));
    const int lineWidth = runs.back().x + runs.back().width;
    const int x = AlignedX(lineWidth);
    CheckY(y_ + lineHeight);
    if (x + lineWidth > MaxCoordinate) throw TCompileError{"a line reaches past x 32767"};
    for (const TRun& run : runs) {
      THelpRecord record;
      record.type = run.link >= 0 ? HelpLink : HelpTextRun;
      if (run.link >= 0) {
        record.target = std::int16_t(targets[std::size_t(run.link)].page);
        record.anchor = std::uint8_t(targets[std::size_t(run.link)].anchor);
      }
      record.font = std::int16_t(run.font);
      record.left = std::int16_t(x + run.x);
      record.right = std::int16_t(x + run.x + run.width);
      // Runs of one line share their bottom, so smaller fonts stand on the same line.
      record.bottom = std::int16_t(y_ + lineHeight);
      record.top = std::int16_t(y_ + lineHeight - CellHeight(run.font));
      record.text = run.text;
      page.records.push_back(record);
    }
    y_ += lineHeight;
    first = last;
  }
  // A page that grows too tall through the spacing is reported at the paragraph's last line.
  lineNumber_ = lines.back().second;
  y_ += spacing_;
  CheckY(y_);
  // Back to the line that ended the paragraph, so a directive on it reports its own number.
  lineNumber_ = line;
}

std::vector<std::uint8_t> TCompiler::Finish() {
  // The source may end without a blank line after its last paragraph.
  EndParagraph();
  for (const TLinkUse& use : links_) {
    const auto page = std::find_if(pages_.begin(), pages_.end(), [&](const auto& p) { return p.number == use.page; });
    lineNumber_ = use.line;
    if (page == pages_.end())
      throw TCompileError{"a link goes to page " + std::to_string(use.page) + ", which the source does not have"};
    if (use.anchor != 0 && std::find(page->anchors.begin(), page->anchors.end(), use.anchor) == page->anchors.end())
      throw TCompileError{"a link goes to anchor " + std::to_string(use.anchor) + " of page " +
                          std::to_string(use.page) + ", which that page does not have"};
  }
  // 0 leaves the line number out of the message, as these faults belong to no single line.
  lineNumber_ = 0;
  if (pages_.empty()) throw TCompileError{"the source has no @page"};
  if (pages_.size() > 65535 || fonts_.size() > 65535) throw TCompileError{"too many pages or fonts"};
  std::stable_sort(pages_.begin(), pages_.end(), [](const auto& a, const auto& b) { return a.number < b.number; });

  std::vector<std::vector<std::uint8_t>> pageBytes;
  for (TPageBuild& page : pages_) {
    lineNumber_ = page.line;
    int height = page.height;
    // The lowest record decides the height, so a @gap at the page's end adds nothing. With the
    // default margins a page without records is 8 + 8 = 16 high.
    if (height < 0) {
      int bottom = marginTop_;
      for (const auto& record : page.records)
        bottom = std::max(bottom, int(record.bottom));
      height = bottom + marginBottom_;
      CheckY(height);
    }
    std::vector<std::uint8_t> records;
    for (const auto& record : page.records)
      PutHelpRecord(records, record);
    // The size goes into a 16-bit field, as do the record count and the height after it.
    if (records.size() > 65535) throw TCompileError{"the page holds more than 65535 bytes of records"};
    std::vector<std::uint8_t> bytes;
    PutU16(bytes, std::uint16_t(records.size()));
    PutU16(bytes, std::uint16_t(page.records.size()));
    PutU16(bytes, std::uint16_t(height));
    bytes.insert(bytes.end(), records.begin(), records.end());
    pageBytes.push_back(std::move(bytes));
  }

  std::vector<std::uint8_t> file;
  PutU16(file, std::uint16_t(pages_.size()));
  // Offsets count from the start of the file. The first page follows the page count, the index,
  // the font count and the fonts, so these sizes must match what is written below.
  std::uint32_t offset = std::uint32_t(2 + pages_.size() * HelpIndexEntryBytes + 2 + fonts_.size() * FfontdefBytes);
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    PutU16(file, std::uint16_t(pages_[i].number));
    PutU32(file, offset);
    offset += std::uint32_t(pageBytes[i].size());
  }
  PutU16(file, std::uint16_t(fonts_.size()));
  for (const auto& font : fonts_)
    PutHelpFont(file, font);
  // The same order as the index, whose offsets were summed from these sizes.
  for (const auto& bytes : pageBytes)
    file.insert(file.end(), bytes.begin(), bytes.end());
  return file;
}

} // namespace

// Gives the file's bytes, or none with `error` filled in; on success `error` is left as it was.
std::optional<std::vector<std::uint8_t>> CompileHelpSource(std::string_view source, std::string& error) {
  TCompiler compiler;
  int number = 0;
  // Editors that save UTF-8 may put a byte-order mark first; it marks the text as UTF-8.
  constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
  if (source.starts_with(ByteOrderMark)) {
    source.remove_prefix(ByteOrderMark.size());
    compiler.StartInUtf8();
  }
  try {
    std::size_t start = 0;
    // The equality gives one more, empty line after a final newline. An empty source passes as a
    // single blank line, and Finish then reports that there is no @page.
    while (start <= source.size()) {
      const std::size_t end = std::min(source.find('\n', start), source.size());
      compiler.Line(source.substr(start, end - start), ++number);
      start = end + 1;
    }
    return compiler.Finish();
  } catch (const TCompileError& e) {
    error = compiler.LineNumber() > 0 ? "line " + std::to_string(compiler.LineNumber()) + ": " + e.message : e.message;
    return std::nullopt;
  }
}
