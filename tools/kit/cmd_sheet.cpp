// @file likoton-kit sheet: contact sheets of a kit for review, as PNG files: every drawing of each
// category in a numbered grid, the reference pictures with their hot spots drawn over them, a dozen
// random portraits composed at the default positions, and the program's own screens, shot by its replay
// mode: the title scene while its pictures are revealed, the menu scene, the editor on several
// categories and the reference faces, the help screen on each page.
#include "commands.h"

#include "catalogue.h"
#include "editor/catalogue.h"
#include "editor/hot_spots.h"
#include "help/help.h"
#include "images/bmpfile.h"
#include "images/imgarc.h"
#include "platform/sys/files.h"
#include "platform/sys/language.h"
#include "portrait.h"
#include "scenes/button_table.h"
#include "sheet.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>
#include <QProcess>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>

namespace {
const char* const Usage = "likoton-kit sheet --kit DIR -o DIR [--lang ru|en]";

// The kit's drawings as the program would find them in its archive, decoded one at a time; a member that
// claims more than its category's size is refused, so that time and memory stay within the kit's own
// sizes whatever its members claim.
class KitDrawings {
public:
  explicit KitDrawings(const std::string& archive) : archive_(archive) {}
  bool Empty() const { return archive_.MemberCount() == 0; }
  const TDib8* Get(int category, int number) {
    const std::string name = KitMemberName(category, number);
    auto found = cache_.find(name);
    if (found != cache_.end()) return found->second ? &*found->second : nullptr;
    std::optional<TDib8> image;
    const TSize largest = LargestDrawing(category);
    const int member = archive_.FindMember(name);
    // A member that claims more than its category's size is refused before it is decoded, as the program does.
    const auto header = member >= 0 ? archive_.MemberHeader(member) : std::nullopt;
    if (header && ClaimsAtMost(*header, largest))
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

// The part of `line` inside `area` (widened by a pixel for the pen), by Liang and Barsky's clipping.
std::optional<QLineF> ClippedLine(const QLineF& line, const QRectF& area) {
  const QRectF bounds = area.adjusted(-1, -1, 1, 1);
  const double dx = line.dx(), dy = line.dy();
  double enter = 0, leave = 1;
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {line.x1() - bounds.left(), bounds.right() - line.x1(), line.y1() - bounds.top(),
                      bounds.bottom() - line.y1()};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return std::nullopt;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0)
      enter = std::max(enter, t);
    else
      leave = std::min(leave, t);
    if (enter > leave) return std::nullopt;
  }
  return QLineF(line.pointAt(enter), line.pointAt(leave));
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
    // Edge by edge, each cut to the picture: a file's outline may cross itself thousands of times far
    // outside it, which makes stroking it as one path take minutes.
    for (qsizetype k = 0; k < polygon.size(); ++k)
      if (const auto edge = ClippedLine(QLineF(polygon[k], polygon[(k + 1) % polygon.size()]), image.rect()))
        painter.drawLine(*edge);
    if (!polygon.isEmpty()) {
      painter.setPen(color.darker(140));
      painter.drawText(polygon.boundingRect().topLeft() + QPointF(2, 10), QString::fromStdString(spots.SpotName(i)));
    }
  }
  return image;
}

// A help page button's centre on the screen: the help screen opens at (42, 42) of the frame with a
// one-pixel border, and its description gives each page button's script.
std::optional<TPoint> HelpPageButtonCentre(int page) {
  const auto description = TScriptFile::Open(HelpDescriptionFile);
  if (!description) return std::nullopt;
  const THelpDescription help = ReadHelpDescription(*description);
  const auto script = TScriptFile::Open(help.pageButtonScript[std::size_t(page - 1)]);
  if (!script) return std::nullopt;
  const TBUTTONSCRIPT button = ReadButtonScript(*script);
  return TPoint{42 + 1 + button.X + button.W / 2, 42 + 1 + button.Y + button.H / 2};
}

// The centre of a row of the program's button table.
std::string CentreOf(int slot) {
  const BTNDEF& b = ProgramButtons[std::size_t(slot)];
  return std::to_string(b.X + b.W / 2) + " " + std::to_string(b.Y + b.H / 2);
}

// The replay that shows the program's screens: the title scene while its pictures are revealed, the
// menu scene, the editor on several categories with a drawing of each placed, the reference faces, and
// the help screen on each page. Shots are written into `out`.
std::string ScreensReplay(const std::filesystem::path& out) {
  std::string text = "# The session behind the screen-*.png pictures of likoton-kit sheet.\n";
  int time = 0;
  auto at = [&](int ms, const std::string& event) {
    time = ms;
    text += std::to_string(time) + " " + event + "\n";
  };
  auto shot = [&](int ms, const std::string& name) { at(ms, "shot " + (out / ("screen-" + name + ".png")).string()); };
  // Each title picture takes about 1.35 s: shots halfway through three effects and one picture whole.
  shot(1000, "title");
  shot(2050, "title-2");
  shot(2800, "title-whole");
  shot(3550, "title-3");
  at(4400, "click 320 200"); // ends the intro: the menu scene follows
  shot(5000, "menu");
  // A drawing of each category is placed by a double click in the picker's first row, which every
  // category's first cell spans at this point.
  const struct {
    int slot;
    const char* name;
  } categories[] = {{11, "editor"},      {12, "editor-nose"}, {13, nullptr},         {14, nullptr},
                    {15, "editor-hair"}, {18, "editor-ears"}, {21, "editor-glasses"}};
  for (const auto& category : categories) {
    at(time + 200, "click " + CentreOf(category.slot));
    at(time + 600, "dblclick 450 90");
    at(time + 300, "move 200 200");
    if (category.name != nullptr) shot(time + 500, category.name);
  }
  at(time + 200, "click " + CentreOf(23)); // the reference faces
  shot(time + 800, "reference");
  at(time + 200, "click " + CentreOf(2)); // the help button
  shot(time + 800, "help");
  for (int page = 2; page <= 3; ++page)
    if (const auto centre = HelpPageButtonCentre(page)) {
      at(time + 200, "click " + std::to_string(centre->x) + " " + std::to_string(centre->y));
      shot(time + 800, "help-" + std::to_string(page));
    }
  return text;
}

// Runs the program beside this tool in its replay mode on `kit` in `language`, with its settings kept in a
// scratch directory, and writes the screens and their session (screens.replay) into `out`.
bool ProgramScreens(const std::filesystem::path& kit, const std::filesystem::path& out, TLanguage language) {
  const std::filesystem::path program =
      std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "likoton";
  // The help page buttons are read from the kit's own description.
  const std::string previous = GetCurrentDir();
  SetCurrentDir(kit.string());
  const std::string replay = ScreensReplay(std::filesystem::absolute(out));
  SetCurrentDir(previous);
  const std::filesystem::path script = std::filesystem::absolute(out / "screens.replay");
  if (!WriteFileAtomically(script.string(), {reinterpret_cast<const std::uint8_t*>(replay.data()), replay.size()})) {
    std::fprintf(stderr, "likoton-kit: sheet: cannot write %s\n", script.string().c_str());
    return false;
  }
  std::error_code ec;
  const std::filesystem::path settings = std::filesystem::absolute(out / ".settings");
  std::filesystem::create_directories(settings, ec);
  QProcess run;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_CONFIG_HOME", QString::fromStdString(settings.string()));
  run.setProcessEnvironment(environment);
  run.setProcessChannelMode(QProcess::ForwardedChannels);
  run.start(QString::fromStdString(program.string()),
            {QStringLiteral("--replay"), QString::fromStdString(script.string()), QStringLiteral("--kit"),
             QString::fromStdString(std::filesystem::absolute(kit).string()), QStringLiteral("--lang"),
             QString::fromUtf8(LanguageCode(language).data(), qsizetype(LanguageCode(language).size()))});
  const bool finished = run.waitForStarted(10000) && run.waitForFinished(120000);
  std::filesystem::remove_all(settings, ec);
  if (!finished || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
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
  TLanguage language = LanguageOfEnvironment();
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--kit" && i + 1 < args.size()) {
      kitDir = args[++i];
    } else if (args[i] == "-o" && i + 1 < args.size()) {
      outDir = args[++i];
    } else if (args[i] == "--lang" && i + 1 < args.size()) {
      const std::optional<TLanguage> chosen = LanguageByCode(args[++i]);
      if (!chosen) return KitUsageError("--lang takes ru or en, not '" + args[i] + "'", Usage);
      language = *chosen;
    } else {
      return KitUsageError("sheet: unknown or incomplete option '" + args[i] + "'", Usage);
    }
  }
  if (kitDir.empty() || outDir.empty()) return KitUsageError("sheet: --kit DIR and -o DIR are required", Usage);
  // Text on the sheets needs a GUI application; no display is needed.
  const auto application = KitGuiApplication();
  // The kit's files in the language, where it has them, as the program finds them.
  const std::filesystem::path kit = std::filesystem::absolute(kitDir), out(outDir);
  SetProgramLanguage(language, (kit / "").string());
  const std::string archive = (kit / "lkt.img").string();
  KitDrawings drawings(archive);
  if (drawings.Empty()) return KitError("sheet: '" + archive + "': " + InputProblem(archive, "holds no drawings"));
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
  ok = ProgramScreens(kit, out, language) && ok;
  return ok ? 0 : 1;
}

const RegisterKitCommand registration({"sheet", Usage, RunSheet});
} // namespace
