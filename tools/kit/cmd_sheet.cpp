// @file likoton-kit sheet: contact sheets of a kit for review, as PNG files: every drawing of each
// category in a numbered grid, the reference pictures with their hot spots drawn over them, a dozen
// random portraits composed at the default positions, and the title and menu screens as the interface
// art makes them.
#include "commands.h"

#include "catalogue.h"
#include "editor/hot_spots.h"
#include "images/bmpfile.h"
#include "images/imgarc.h"
#include "portrait.h"
#include "sheet.h"

#include <QPainter>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

namespace {
const char* const Usage = "likoton-kit sheet --kit DIR -o DIR";

// The kit's drawings as the program would find them in its archive.
class KitDrawings {
public:
  explicit KitDrawings(const std::string& archive) : archive_(archive) {}
  bool Empty() const { return archive_.MemberCount() == 0; }
  const TDib8* Get(int category, int number) {
    const std::string name = KitMemberName(category, number);
    auto found = cache_.find(name);
    if (found != cache_.end()) return found->second ? &*found->second : nullptr;
    std::optional<TDib8> image;
    const int member = archive_.FindMember(name);
    if (member >= 0)
      if (auto block = archive_.LoadMemberBlock(member)) image = Dib8FromBlock(*block);
    return (cache_[name] = std::move(image)) ? &*cache_[name] : nullptr;
  }

private:
  ImgArc archive_;
  std::map<std::string, std::optional<TDib8>> cache_;
};

bool Save(const QImage& image, const std::filesystem::path& path) {
  if (image.save(QString::fromStdString(path.string()), "PNG")) return true;
  std::fprintf(stderr, "likoton-kit: sheet: cannot write %s\n", path.string().c_str());
  return false;
}

// The reference picture at twice its size with each hot spot's outline in its own colour and its name.
QImage ReferenceSheet(const TDib8& picture, const TCollHotSpots& spots) {
  const int zoom = 2;
  QImage image = KitImageToQImage(picture).scaled(picture.width * zoom, picture.height * zoom);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont font("DejaVu Sans");
  font.setPixelSize(10);
  painter.setFont(font);
  for (int i = 0; i < spots.Count(); ++i) {
    const QColor color = QColor::fromHsv((i * 67) % 360, 230, 210);
    QPolygonF polygon;
    for (const THotSpotVertex& v : spots.Line(i).Vertices())
      polygon << QPointF(v.x * zoom, v.y * zoom);
    painter.setPen(QPen(color, 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(polygon);
    if (!polygon.isEmpty()) {
      painter.setPen(color.darker(140));
      painter.drawText(polygon.boundingRect().topLeft() + QPointF(2, 10), QString::fromStdString(spots.SpotName(i)));
    }
  }
  return image;
}

// The kit's bitmap file at `name` in its own colours; an empty image when it cannot be read.
QImage KitFileImage(const std::filesystem::path& kit, const char* name) {
  const auto image = ReadBmp8((kit / name).string());
  return image ? KitImageToQImage(*image) : QImage();
}

// The program's window as it looks with the kit: caption, the scene's background, the bottom panel and
// the first-row buttons (pressed at `pressed`, on at `on` by their table row); for the menu scene also
// the category buttons at their first frame and the first reference face in the picker.
QImage ScreenSheet(const std::filesystem::path& kit, bool menu) {
  QImage screen(640, 480, QImage::Format_RGB32);
  screen.fill(Qt::black);
  QPainter painter(&screen);
  painter.drawImage(0, 0, KitFileImage(kit, "interfac/caption.bmp"));
  painter.drawImage(0, 43, KitFileImage(kit, menu ? "collag/master.bmp" : "collag/titul.bmp"));
  painter.drawImage(0, 388, KitFileImage(kit, "interfac/bottom.bmp"));
  const QImage sheet = KitFileImage(kit, "interfac/king_btn.bmp");
  struct Button {
    int x, y, w, h, sx, sy;
  };
  // The first-row buttons, one of the toggles on and one button held down.
  const Button buttons[] = {{25, 6, 22, 22, 580, 0},     {593, 6, 22, 22, 609, 25}, {105, 441, 56, 34, 72, 0},
                            {162, 441, 64, 34, 509, 0},  {225, 441, 64, 34, 0, 0},  {288, 441, 64, 34, 0, 36},
                            {351, 441, 64, 34, 0, 0},    {414, 441, 64, 34, 0, 0},  {477, 441, 58, 34, 316, 0},
                            {571, 420, 67, 35, 461, 37}, {0, 420, 69, 35, 378, 37}};
  for (const Button& b : buttons)
    painter.drawImage(QPoint(b.x, b.y), sheet, QRect(b.sx, b.sy, b.w, b.h));
  if (!menu) {
    painter.drawImage(222, 43 + 129, KitFileImage(kit, "collag/eyes1.bmp"));
  } else {
    const char* strips[] = {"interfac/bteyes.bmp",  "interfac/btnose.bmp", "interfac/btlips.bmp",
                            "interfac/btoval.bmp",  "interfac/bthair.bmp", "interfac/btsheja.bmp",
                            "interfac/btsklad.bmp", "interfac/btears.bmp", "interfac/btbeard.bmp",
                            "interfac/btmoust.bmp", "interfac/btglas.bmp", "interfac/btcap.bmp"};
    for (int k = 0; k < 12; ++k)
      painter.drawImage(QPoint(307 + (k % 6) * 44, k < 6 ? 310 : 348), KitFileImage(kit, strips[k]),
                        QRect(k == 2 ? 70 : 0, 0, 35, 34));
    painter.drawImage(QPoint(571, 310), KitFileImage(kit, "interfac/btetal.bmp"), QRect(0, 0, 35, 73));
  }
  return screen;
}

// Twelve portraits of random drawings (a fixed seed, so the sheet is the same every time).
std::vector<TDib8> RandomPortraits(KitDrawings& drawings) {
  std::mt19937 random(1993);
  auto pick = [&](int count) { return int(random() % unsigned(count)) + 1; };
  auto chance = [&](int percent) { return int(random() % 100u) < percent; };
  const int optional[PartCategoryCount] = {100, 100, 100, 100, 100, 100, 40, 80, 25, 30, 30, 20};
  std::vector<TDib8> portraits;
  for (int k = 0; k < 12; ++k) {
    std::array<int, PartCategoryCount> parts{};
    for (int c = 0; c < PartCategoryCount; ++c)
      if (chance(optional[c])) parts[std::size_t(c)] = pick(PartCategories[std::size_t(c)].drawingCount);
    portraits.push_back(
        ComposeKitPortrait(KitPortrait(parts), [&](int c, int n) { return drawings.Get(c, n); }).canvas);
  }
  return portraits;
}

int RunSheet(const std::vector<std::string>& args) {
  std::string kitDir, outDir;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--kit" && i + 1 < args.size())
      kitDir = args[++i];
    else if (args[i] == "-o" && i + 1 < args.size())
      outDir = args[++i];
    else
      return KitError("sheet: unknown or incomplete option '" + args[i] + "'");
  }
  if (kitDir.empty() || outDir.empty()) return KitError("sheet: --kit DIR and -o DIR are required");
  // Text on the sheets needs a GUI application; no display is needed.
  const auto application = KitGuiApplication();
  const std::filesystem::path kit(kitDir), out(outDir);
  KitDrawings drawings((kit / "lkt.img").string());
  if (drawings.Empty()) return KitError("sheet: no drawings in " + (kit / "lkt.img").string());
  std::error_code ec;
  std::filesystem::create_directories(out, ec);

  bool ok = true;
  for (int c = 0; c < PartCategoryCount; ++c) {
    const TPartCategory& category = PartCategories[std::size_t(c)];
    std::vector<TDib8> pictures;
    for (int n = 1; n <= category.drawingCount; ++n) {
      const TDib8* drawing = drawings.Get(c, n);
      pictures.push_back(drawing ? *drawing : TDib8{category.width, category.height, {}, {}});
    }
    const int zoom = category.width * category.height <= 160 * 130 ? 2 : 1;
    const int columns = std::max(1, 1500 / (category.width * zoom + 8));
    ok = Save(ContactSheet(pictures, zoom, columns), out / (std::string(category.folder) + ".png")) && ok;
  }
  for (int face = 1; face <= ReferenceFaceCount; ++face) {
    const TDib8* picture = drawings.Get(-1, face);
    if (picture == nullptr) continue;
    const TCollHotSpots spots(ReferenceHotSpotPath(kit.string() + "/", face));
    char name[32];
    std::snprintf(name, sizeof name, "reference%02d.png", face);
    ok = Save(ReferenceSheet(*picture, spots), out / name) && ok;
  }
  ok = Save(ContactSheet(RandomPortraits(drawings), 1, 6), out / "portraits.png") && ok;
  ok = Save(ScreenSheet(kit, false), out / "screen-title.png") && ok;
  ok = Save(ScreenSheet(kit, true), out / "screen-menu.png") && ok;
  return ok ? 0 : 1;
}

const RegisterKitCommand registration({"sheet", Usage, RunSheet});
} // namespace
