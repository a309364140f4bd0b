// @file likoton-kit sheet: contact sheets of a kit for review, as PNG files: every drawing of each
// category in a numbered grid, the reference pictures with their hot spots drawn over them, a dozen
// random portraits composed at the default positions, and the program's title, menu, editor and help
// screens from a replay of the program.
#include "commands.h"

#include "catalogue.h"
#include "editor/hot_spots.h"
#include "images/bmpfile.h"
#include "images/imgarc.h"
#include "platform/sys/files.h"
#include "portrait.h"
#include "sheet.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>
#include <QProcess>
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

// Encoded in memory and written through a temporary file, so that a failed write leaves an older sheet
// whole.
bool Save(const QImage& image, const std::filesystem::path& path) {
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) {
    std::fprintf(stderr, "likoton-kit: sheet: cannot encode %s\n", path.string().c_str());
    return false;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(encoded.constData());
  if (WriteFileAtomically(path.string(), std::span(bytes, std::size_t(encoded.size())))) return true;
  std::fprintf(stderr, "likoton-kit: sheet: cannot write %s: %s\n", path.string().c_str(), LastFileError().c_str());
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

// The program's own screens on the kit, from a replay of a short session on its virtual display: the
// title scene, the menu, the editor with a pair of eyes placed, and the help screen. The program lies
// beside this tool.
bool ProgramScreens(const std::filesystem::path& kit, const std::filesystem::path& out) {
  const std::filesystem::path program =
      std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "likoton";
  const std::filesystem::path script = std::filesystem::absolute(out / "screens.replay");
  const auto shot = [&](const char* name) { return std::filesystem::absolute(out / name).string(); };
  const std::string text = "# The session behind the screen-*.png pictures of likoton-kit sheet.\n"
                           "5000 shot " +
                           shot("screen-title.png") +
                           "\n"
                           "5000 click 320 35\n"
                           "6000 shot " +
                           shot("screen-menu.png") +
                           "\n"
                           "6000 click 325 325\n"
                           "7000 dblclick 360 100\n"
                           "7500 move 200 200\n"
                           "8000 shot " +
                           shot("screen-editor.png") +
                           "\n"
                           "8000 click 130 458\n"
                           "9000 shot " +
                           shot("screen-help.png") + "\n";
  if (!WriteFileAtomically(script.string(), {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()})) {
    std::fprintf(stderr, "likoton-kit: sheet: cannot write %s\n", script.string().c_str());
    return false;
  }
  QProcess replay;
  replay.setProcessChannelMode(QProcess::ForwardedChannels);
  replay.start(QString::fromStdString(program.string()),
               {QStringLiteral("--replay"), QString::fromStdString(script.string()), QStringLiteral("--kit"),
                QString::fromStdString(std::filesystem::absolute(kit).string())});
  if (!replay.waitForStarted(10000) || !replay.waitForFinished(120000) || replay.exitStatus() != QProcess::NormalExit ||
      replay.exitCode() != 0) {
    std::fprintf(stderr, "likoton-kit: sheet: the replay of %s by %s failed\n", script.string().c_str(),
                 program.string().c_str());
    return false;
  }
  return true;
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
  ok = ProgramScreens(kit, out) && ok;
  return ok ? 0 : 1;
}

const RegisterKitCommand registration({"sheet", Usage, RunSheet});
} // namespace
