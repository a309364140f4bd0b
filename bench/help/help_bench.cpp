// @file Speed of the help view: showing a page of 200 records (runs in three one-colour fonts, gradient
// headings, links, small pictures) and scrolling it by one line, each with its paint.
#include "help/help_txt.h"
#include "images/bmpfile.h"
#include "images/le.h"
#include "platform/sys/files.h"
#include "platform/win/virtual_display.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>

namespace {

// Distance from one line's top to the next. Record() makes boxes 16 high, which leaves two pixels
// between lines.
constexpr int LineHeight = 18;

std::vector<PALETTEENTRY> Entries() {
  std::vector<PALETTEENTRY> entries(256);
  for (int i = 0; i < 256; ++i)
    entries[std::size_t(i)] = {BYTE(i), BYTE((i * 7) % 251), BYTE(255 - i), 0};
  // Replaces the computed colour at this index after the loop has filled all 256.
  entries[200] = {172, 208, 176, 0};
  return entries;
}

// Coordinates are narrowed to 16 bits, so callers must keep them in that range; the lowest line
// made below has its top at 1286.
THelpRecord Record(std::uint8_t type, int font, int left, int top, int width, std::string text) {
  THelpRecord r;
  r.type = type;
  r.font = std::int16_t(font);
  r.left = std::int16_t(left);
  r.top = std::int16_t(top);
  r.right = std::int16_t(left + width);
  r.bottom = std::int16_t(top + LineHeight - 2);
  r.text = std::move(text);
  return r;
}

// 200 records: lines of three runs, a gradient heading every tenth line, a link in some lines and a
// small picture beside every twelfth line.
std::vector<std::uint8_t> BenchHelpFile() {
  std::vector<THelpRecord> records;
  for (int line = 0; records.size() < 200; ++line) {
    const int top = 8 + line * LineHeight;
    if (line % 10 == 0) {
      records.push_back(
          Record(HelpTextRun, 3, 8, top, 300, "\xC7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA " + std::to_string(line)));
      continue;
    }
    records.push_back(Record(HelpTextRun, line % 3, 8, top, 150,
                             "\xD2\xE5\xEA\xF1\xF2 \xF1\xF2\xF0\xEE\xEA\xE8 " + std::to_string(line)));
    records.push_back(Record(line % 4 == 0 ? HelpLink : HelpTextRun, 1, 160, top, 150,
                             "\xF1\xF1\xFB\xEB\xEA\xE0 "
                             "\xED\xE0 \xF1\xF2\xF0."));
    records.back().target = 1;
    if (line % 12 == 5) {
      THelpRecord picture = Record(HelpPicture, 0, 420, top, 40, "pic.bmp");
      picture.target = std::int16_t(line % 100);
      records.push_back(picture);
    } else {
      records.push_back(Record(HelpTextRun, 2, 320, top, 150, "\xEA\xEE\xED\xE5\xF6 \xF1\xF2\xF0\xEE\xEA\xE8"));
    }
  }
  // The records are encoded first because their total size and the page height are written ahead
  // of them.
  std::vector<std::uint8_t> body;
  int height = 0;
  for (const auto& r : records) {
    PutHelpRecord(body, r);
    // The page ends 8 pixels below its lowest record: 1302 + 8 = 1310.
    height = std::max(height, int(r.bottom) + 8);
  }
  std::vector<std::uint8_t> file;
  PutU16(file, 1);
  PutU16(file, 1);
  const std::vector<FFONTDEF> fonts{{14, 0, 0, 0, 67, 67, "Times New Roman"},
                                    {14, 0, 0, 1, 12, 12, "Times New Roman"},
                                    {14, 1, 0, 0, 67, 67, "Arial"},
                                    {-18, 1, 0, 0, 15, 40, "Arial"}};
  // Offset of the page data from the start of the file: 2 bytes of count, 6 for the entry being
  // written, 2 for the font count, then the fonts. Anything inserted before the page must be added
  // here.
  PutU32(file, std::uint32_t(2 + 6 + 2 + fonts.size() * FfontdefBytes));
  PutU16(file, std::uint16_t(fonts.size()));
  for (const auto& f : fonts)
    PutHelpFont(file, f);
  // The size is stored in 16 bits, so the encoded records must stay below 65,536 bytes.
  PutU16(file, std::uint16_t(body.size()));
  PutU16(file, std::uint16_t(records.size()));
  PutU16(file, std::uint16_t(height));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

class THost : public THelpHost {
public:
  explicit THost(std::string prefix) : THelpHost(nullptr), prefix_(std::move(prefix)) {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.W = 556;
    Attr.H = 347;
  }
  const std::string& PicturePrefix() const override { return prefix_; }

private:
  std::string prefix_;
};

class TBenchView {
public:
  // The help file and the picture are written before the view is constructed with their directory.
  // The process id in its name keeps parallel runs apart.
  TBenchView() : dir_(std::filesystem::temp_directory_path() / ("likoton-help-bench-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir_);
    WriteFileAtomically((dir_ / "help.hlp").string(), BenchHelpFile());
    TDib8 picture{40, 16, {}, std::vector<BYTE>(40 * 16, 40)};
    for (const auto& e : Entries())
      picture.colors.push_back({e.peBlue, e.peGreen, e.peRed, 0});
    WriteBmpFile((dir_ / "pic.bmp").string(), picture);
    host_ = std::make_unique<THost>(dir_.string() + "/");
    view_ = std::make_unique<THelpTxt>(host_.get(), TRect{82, 28, 82 + 456, 28 + 300}, (dir_ / "help.hlp").string(),
                                       palette_, 1, 0);
    host_->Create();
    // Handles the messages left by window creation here, so they do not fall into the first timed
    // iteration.
    display_.Pump();
  }
  ~TBenchView() {
    // The view goes first because it was given a raw pointer to the host; the directory goes once
    // both are gone.
    view_.reset();
    host_.reset();
    std::filesystem::remove_all(dir_);
  }
  THelpTxt& View() { return *view_; }

private:
  // Declared first and so destroyed last, after both windows.
  TVirtualDisplay display_;
  std::filesystem::path dir_;
  TPalette palette_{Entries()};
  std::unique_ptr<THost> host_;
  std::unique_ptr<THelpTxt> view_;
};

void BM_ShowPage(benchmark::State& state) {
  TBenchView bench;
  for (auto _ : state)
    bench.View().ShowPage(1, 0);
}
BENCHMARK(BM_ShowPage)->Unit(benchmark::kMicrosecond);

void BM_ScrollLine(benchmark::State& state) {
  TBenchView bench;
  THelpTxt& view = bench.View();
  // Alternating down and up keeps the view at the top two positions, so it does not reach the end
  // of the page, where a further step would have nothing to scroll.
  bool down = true;
  for (auto _ : state) {
    view.SendMessage(WM_VSCROLL, down ? SB_LINEDOWN : SB_LINEUP, 0);
    // Forces the paint within the iteration; otherwise it could stay pending and go untimed.
    view.UpdateWindow();
    down = !down;
  }
}
BENCHMARK(BM_ScrollLine)->Unit(benchmark::kMicrosecond);

} // namespace
