// @file The two scenes: the title scene (a line-up wall with a viewer in which the title pictures
// appear, over a desk) and the menu scene (the console that frames the editor's windows), their
// scene objects, and the scripts that describe them.
#include "scenes.h"

#include "art/random.h"
#include "art/theme.h"
#include "drawings.h"
#include "platform/gdi/cp1251.h"
#include "sheet.h"

#include <QPainterPath>
#include <cmath>
#include <cstdio>

namespace {
using namespace KitTheme;

constexpr int SceneWidth = 640, SceneHeight = 345;
// The title pictures appear at (222, 129) of the scene.
constexpr int TitleX = 222, TitleY = 129, TitleWidth = 196, TitleHeight = 87;
// The editor's windows in scene coordinates: the canvas, the picker, the category buttons.
const QRect CanvasArea(26, 0, 272, 345);
const QRect PickerArea(308, 11, 297, 250);
constexpr int ButtonTop = 310 - 43, ButtonPitch = 44, ButtonLeft = 307, RowPitch = 38;
const QRect ReferenceButton(571, ButtonTop, 35, 73);
// Where the desk of the title scene begins.
constexpr int DeskTop = 262;

// A wall of steel-blue panels with the lines of a height chart across it.
void LineUpWall(QPainter& g, const QRectF& area) {
  QLinearGradient wall(area.topLeft(), area.bottomRight());
  wall.setColorAt(0.0, QColor(70, 86, 110));
  wall.setColorAt(1.0, QColor(34, 44, 62));
  g.fillRect(area, wall);
  g.save();
  g.setClipRect(area);
  g.setRenderHint(QPainter::Antialiasing, false);
  for (int y = int(area.bottom()) - 6, k = 0; y > area.top(); y -= 8, ++k) {
    const bool major = k % 5 == 0;
    g.fillRect(QRectF(area.left(), y, area.width(), major ? 2 : 1),
               major ? QColor(150, 166, 190, 150) : QColor(120, 136, 160, 70));
    // Ticks at both sides, longer for every fifth line.
    g.fillRect(QRectF(area.left() + 6, y, major ? 26 : 12, major ? 2 : 1), QColor(222, 214, 190, major ? 200 : 130));
    g.fillRect(QRectF(area.right() - (major ? 32 : 18), y, major ? 26 : 12, major ? 2 : 1),
               QColor(222, 214, 190, major ? 200 : 130));
  }
  g.restore();
}

// A bezel of brass and steel around `inner`, `width` pixels wide.
void Bezel(QPainter& g, const QRect& inner, int width) {
  const QRectF outer = QRectF(inner).adjusted(-width, -width, width, width);
  QPainterPath rim;
  rim.addRoundedRect(outer, 5, 5);
  QLinearGradient brass(outer.topLeft(), outer.bottomRight());
  brass.setColorAt(0.0, BrassLight);
  brass.setColorAt(0.5, Brass);
  brass.setColorAt(1.0, BrassDark);
  g.fillPath(rim, brass);
  KitBevel(g, outer, 2, true);
  KitBevel(g, QRectF(inner).adjusted(-2, -2, 2, 2), 2, false);
}

// A dark wooden desk top with a lit front edge.
void Desk(QPainter& g, const QRectF& area, std::uint64_t seed) {
  QLinearGradient wood(area.topLeft(), area.bottomLeft());
  wood.setColorAt(0.0, QColor(92, 58, 34));
  wood.setColorAt(1.0, QColor(52, 30, 16));
  g.fillRect(area, wood);
  KitRandom random(seed);
  g.save();
  g.setClipRect(area);
  for (int i = 0; i < 90; ++i) {
    const double y = random.Uniform(area.top(), area.bottom());
    const double x = random.Uniform(area.left() - 100, area.right());
    g.setPen(QPen(random.Chance(0.5) ? QColor(130, 86, 50, 70) : QColor(30, 16, 8, 80), random.Uniform(0.6, 1.6)));
    g.drawPath([&] {
      QPainterPath grain(QPointF(x, y));
      grain.cubicTo(QPointF(x + 60, y + random.Uniform(-3, 3)), QPointF(x + 120, y + random.Uniform(-3, 3)),
                    QPointF(x + 200, y + random.Uniform(-2, 2)));
      return grain;
    }());
  }
  g.restore();
  g.fillRect(QRectF(area.left(), area.top(), area.width(), 2), QColor(170, 120, 76));
  g.fillRect(QRectF(area.left(), area.top() + 2, area.width(), 2), QColor(28, 16, 8, 160));
}

QImage TitleBackground() {
  QImage image = KitCanvas(SceneWidth, SceneHeight);
  QPainter g;
  KitBeginPainting(g, image);
  LineUpWall(g, QRectF(0, 0, SceneWidth, DeskTop));
  // The viewer in which the title pictures appear, and its name plate below.
  Bezel(g, QRect(TitleX, TitleY, TitleWidth, TitleHeight), 10);
  g.fillRect(QRect(TitleX, TitleY, TitleWidth, TitleHeight), QColor(12, 16, 26));
  for (const QPointF& screw :
       {QPointF(TitleX - 5, TitleY - 5), QPointF(TitleX + TitleWidth + 5, TitleY - 5),
        QPointF(TitleX - 5, TitleY + TitleHeight + 5), QPointF(TitleX + TitleWidth + 5, TitleY + TitleHeight + 5)})
    KitScrew(g, screw, 3, screw.x());
  // Two lamps light the wall from above.
  for (double x : {150.0, 490.0}) {
    QRadialGradient light(QPointF(x, -10), 170);
    light.setColorAt(0.0, QColor(255, 240, 200, 70));
    light.setColorAt(1.0, QColor(255, 240, 200, 0));
    g.fillRect(QRectF(x - 180, 0, 360, DeskTop), light);
  }
  // A brass plaque under the viewer, its engraving too fine to read from afar.
  const QRectF plaque(TitleX + TitleWidth / 2.0 - 46, TitleY + TitleHeight + 16, 92, 16);
  QLinearGradient brass(plaque.topLeft(), plaque.bottomLeft());
  brass.setColorAt(0.0, BrassLight);
  brass.setColorAt(1.0, BrassDark);
  g.setPen(QPen(BrassDark, 1.0));
  g.setBrush(brass);
  g.drawRoundedRect(plaque, 3, 3);
  g.setPen(QPen(QColor(70, 46, 10, 200), 1.0));
  for (double y : {plaque.top() + 5.5, plaque.top() + 10.5})
    g.drawLine(QPointF(plaque.left() + 10, y), QPointF(plaque.right() - 10, y));
  // The corners of the wall fall into shadow.
  QRadialGradient vignette(QPointF(SceneWidth / 2.0, DeskTop / 2.0), 400);
  vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
  vignette.setColorAt(1.0, QColor(0, 0, 10, 120));
  g.fillRect(QRectF(0, 0, SceneWidth, DeskTop), vignette);
  Desk(g, QRectF(0, DeskTop, SceneWidth, SceneHeight - DeskTop), 404);
  g.end();
  return image;
}

QImage MasterBackground() {
  QImage image = KitCanvas(SceneWidth, SceneHeight);
  QPainter g;
  KitBeginPainting(g, image);
  KitSteelPlate(g, QRectF(0, 0, SceneWidth, SceneHeight), 505, 0);
  // The drawing board under the canvas: paper with faint guide lines where a face is built.
  g.fillRect(CanvasArea.adjusted(-4, 0, 4, 0), SteelShadow);
  g.fillRect(CanvasArea, QColor(244, 240, 228));
  g.save();
  g.setPen(QPen(QColor(150, 170, 196, 140), 1.0, Qt::DashLine));
  const double centre = CanvasArea.left() + 143.0;
  g.drawLine(QPointF(centre, 30), QPointF(centre, 320));
  g.drawLine(QPointF(CanvasArea.left() + 40, 150), QPointF(CanvasArea.right() - 40, 150));
  g.drawEllipse(QPointF(centre, 175), 82, 112);
  g.restore();
  KitBevel(g, QRectF(CanvasArea).adjusted(-4, 0, 4, 0), 2, false);
  // A height ruler along the left edge.
  g.fillRect(QRectF(3, 4, 18, 337), QColor(226, 216, 186));
  g.setRenderHint(QPainter::Antialiasing, false);
  for (int y = 336, k = 0; y > 6; y -= 6, ++k)
    g.fillRect(QRectF(3, y, k % 5 == 0 ? 12 : 6, 1), Ink);
  g.setRenderHint(QPainter::Antialiasing);
  KitBevel(g, QRectF(2, 3, 20, 339), 1, false);
  // The picker's monitor: a dark screen with a faint grid in a bezel.
  Bezel(g, PickerArea, 6);
  QRadialGradient screen(PickerArea.center(), 200);
  screen.setColorAt(0.0, QColor(30, 58, 62));
  screen.setColorAt(1.0, QColor(10, 22, 26));
  g.fillRect(PickerArea, screen);
  g.setPen(QPen(QColor(80, 150, 150, 50), 1.0));
  for (int x = PickerArea.left() + 12; x < PickerArea.right(); x += 24)
    g.drawLine(QPointF(x + 0.5, PickerArea.top()), QPointF(x + 0.5, PickerArea.bottom()));
  for (int y = PickerArea.top() + 13; y < PickerArea.bottom(); y += 24)
    g.drawLine(QPointF(PickerArea.left(), y + 0.5), QPointF(PickerArea.right(), y + 0.5));
  // The button console: a plate with a well for every category button.
  const QRectF console(301, 263, 313, 82);
  KitSteelPlate(g, console, 606, 2);
  for (int row = 0; row < 2; ++row)
    for (int k = 0; k < 6; ++k)
      KitRecess(g, QRectF(ButtonLeft + k * ButtonPitch - 2, ButtonTop + row * RowPitch - 2, 39, 38), 3);
  KitRecess(g, QRectF(ReferenceButton).adjusted(-2, -2, 2, 2), 3);
  // The right-hand column: vents and screws.
  for (int i = 0; i < 8; ++i)
    g.fillRect(QRectF(617, 60 + i * 10, 18, 4), SteelShadow);
  for (const QPointF& screw : {QPointF(626, 8), QPointF(626, 250), QPointF(304, 6), QPointF(304, 255)})
    KitScrew(g, screw, 3.5, screw.y());
  g.end();
  return image;
}

// A title picture: a pair of the kit's eyes on an ivory photograph with brass photo corners.
TDib8 TitlePicture(int eyes) {
  QImage image = KitCanvas(TitleWidth, TitleHeight, QColor(12, 16, 26));
  QPainter g;
  KitBeginPainting(g, image);
  const QRectF photo(3, 3, TitleWidth - 6, TitleHeight - 6);
  QLinearGradient paper(photo.topLeft(), photo.bottomRight());
  paper.setColorAt(0.0, QColor(250, 246, 230));
  paper.setColorAt(1.0, QColor(222, 212, 184));
  g.fillRect(photo, paper);
  // Pencil on the photograph's paper: the drawing multiplies the paper, so its white and the near-white
  // that hides what lies beneath a drawing in a portrait both vanish into the paper.
  const QImage drawing = KitImageToQImage(KitDrawing(0, eyes));
  g.setCompositionMode(QPainter::CompositionMode_Multiply);
  g.drawImage(QPointF((TitleWidth - drawing.width()) / 2.0, (TitleHeight - drawing.height()) / 2.0 + 2), drawing);
  g.setCompositionMode(QPainter::CompositionMode_SourceOver);
  for (int corner = 0; corner < 4; ++corner) {
    const double x = corner % 2 == 0 ? photo.left() : photo.right();
    const double y = corner < 2 ? photo.top() : photo.bottom();
    const double dx = corner % 2 == 0 ? 12 : -12, dy = corner < 2 ? 12 : -12;
    QPainterPath triangle(QPointF(x, y));
    triangle.lineTo(x + dx, y);
    triangle.lineTo(x, y + dy);
    triangle.closeSubpath();
    g.fillPath(triangle, Brass);
  }
  KitBevel(g, photo, 1, true);
  g.end();
  return KitPictureFromImage(image);
}

// Scene objects: a strip of frames side by side, painted on the scene's background (opaque objects)
// or on nothing (transparent ones, whose empty pixels take palette index 255).
struct SceneObject {
  const char* name; // collag/NAME.bmp and collag/NAME.scr
  const char* what; // the script's opening comment
  QRect place;      // position in the scene and frame size
  void (*paint)(QPainter&, int frame);
  int frames = 1, framePeriod = 0;
  KitText hint = {nullptr, nullptr};
  bool handCursor = false, transparent = true;
  int stepPeriod = 0;
  std::vector<std::array<int, 3>> path = {}; // x, y, code; empty: it stays where it is
};

constexpr int TransparentIndex = 255;

TDib8 ObjectStrip(const SceneObject& object, const QImage& background) {
  const int w = object.place.width(), h = object.place.height();
  const QImage strip = KitStrip(object.frames, w, h, QColor(0, 0, 0, 0), [&](QPainter& g, int k) {
    g.setClipRect(0, 0, w, h);
    if (!object.transparent) g.drawImage(QPoint(0, 0), background, object.place);
    object.paint(g, k);
  });
  if (!object.transparent) return KitPictureFromImage(strip);
  // Hard edges: a transparent object's half-covered pixels go either way, never a fringe of mixed colour.
  return KitPictureFromImage(strip, TransparentIndex);
}

std::string Cp1251(const char* utf8) {
  const QString text = QString::fromUtf8(utf8);
  return Utf16ToCp1251(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())));
}

std::string ObjectScript(const SceneObject& object, TLanguage language) {
  std::string s;
  auto line = [&s](const std::string& text) { s += text + "\n"; };
  char buffer[128];
  line(std::string("; ") + object.what);
  line("; strip, position and frame size, number, name, hint, cursor, three numbers, two texts, hit rectangle,");
  line("; transparent colour; then the frames ($) and the path (#)");
  line(std::string("collag\\") + object.name + ".bmp");
  const QRect& r = object.place;
  std::snprintf(buffer, sizeof buffer, "%d, %d, %d, %d", r.x(), r.y(), r.width(), r.height());
  line(buffer);
  line("0");
  line(object.name);
  line(object.hint.In(language) ? Cp1251(object.hint.In(language)) : "NUL");
  line(object.handCursor ? "HANDCURS" : "NUL");
  line("0");
  line("0");
  line("0");
  line("NUL");
  line("NUL");
  line(object.transparent ? std::to_string(TransparentIndex) : "NUL");
  line("$");
  std::snprintf(buffer, sizeof buffer, "0, %d", object.framePeriod);
  line(buffer);
  for (int k = 0; k < object.frames; ++k) {
    std::snprintf(buffer, sizeof buffer, "%d, 0", k * r.width());
    line(buffer);
  }
  line("#");
  line(std::to_string(object.stepPeriod));
  const std::vector<std::array<int, 3>> stay = {{r.x(), r.y(), 0}};
  for (const auto& step : object.path.empty() ? stay : object.path) {
    std::snprintf(buffer, sizeof buffer, "%d, %d, %d", step[0], step[1], step[2]);
    line(buffer);
  }
  return s;
}

struct Scene {
  const char* name;     // collag/NAME.bmp and collag/NAME.scr
  const char* what;     // the script's opening comment
  int effect, duration; // effect -1: none
  const char* music;    // sound\NAME.wav
  std::vector<SceneObject> objects;
};

std::string SceneScript(const Scene& scene, TLanguage language) {
  std::string s;
  auto line = [&s](const std::string& text) { s += text + "\n"; };
  line(std::string("; ") + scene.what);
  line("; background, transition effect, its duration, three texts, music, loop, two numbers, a text;");
  line("; then one line per scene object: script, window id");
  line(std::string("collag\\") + scene.name + ".bmp");
  line(scene.effect < 0 ? "NUL" : std::to_string(scene.effect));
  line(std::to_string(scene.duration));
  line(Cp1251(KitText{"Ликотон", "Likoton"}.In(language)));
  line(scene.name);
  line("NUL");
  line(std::string("sound\\") + scene.music + ".wav");
  line("1");
  line("0");
  line("0");
  line("NUL");
  int id = 101;
  for (const SceneObject& object : scene.objects)
    line(std::string("collag\\") + object.name + ".scr, " + std::to_string(id++));
  return s;
}

// A path that runs through the points and back, `steps` steps per leg.
std::vector<std::array<int, 3>> ThereAndBack(QPoint from, QPoint to, int steps) {
  std::vector<std::array<int, 3>> path;
  for (int i = 0; i <= steps; ++i)
    path.push_back({from.x() + (to.x() - from.x()) * i / steps, from.y() + (to.y() - from.y()) * i / steps, 0});
  for (int i = steps - 1; i > 0; --i)
    path.push_back(path[std::size_t(i)]);
  return path;
}

void Lamp(QPainter& g, int frame, QColor colour, double size) {
  const double glow = frame == 0 ? 0.25 : frame == 2 ? 1.0 : 0.6;
  const QPointF c(size / 2, size / 2);
  QRadialGradient halo(c, size / 2);
  QColor inner = colour;
  inner.setAlphaF(float(0.9 * glow));
  QColor outer = colour;
  outer.setAlpha(0);
  halo.setColorAt(0.0, inner);
  halo.setColorAt(1.0, outer);
  g.setPen(Qt::NoPen);
  g.setBrush(halo);
  g.drawEllipse(c, size / 2, size / 2);
  g.setPen(QPen(SteelShadow, 1.2));
  QRadialGradient bulb(c - QPointF(size * 0.08, size * 0.08), size * 0.22);
  bulb.setColorAt(0.0, colour.lighter(100 + int(70 * glow)));
  bulb.setColorAt(1.0, colour.darker(250 - int(100 * glow)));
  g.setBrush(bulb);
  g.drawEllipse(c, size * 0.2, size * 0.2);
}

void RecordingLamp(QPainter& g, int frame) { Lamp(g, frame, QColor(230, 50, 40), 30); }
void PilotLamp(QPainter& g, int frame) { Lamp(g, frame, QColor(80, 230, 120), 18); }

void MagnifyingGlass(QPainter& g, int) {
  g.setPen(QPen(QColor(20, 14, 8), 7, Qt::SolidLine, Qt::RoundCap));
  g.drawLine(QPointF(35, 35), QPointF(50, 50));
  g.setPen(QPen(QColor(120, 60, 30), 4, Qt::SolidLine, Qt::RoundCap));
  g.drawLine(QPointF(36, 36), QPointF(49, 49));
  QLinearGradient rim(QPointF(5, 5), QPointF(39, 39));
  rim.setColorAt(0.0, BrassLight);
  rim.setColorAt(1.0, BrassDark);
  g.setPen(QPen(QBrush(rim), 4.0));
  g.setBrush(QColor(210, 230, 240, 60)); // see-through: the glass takes the transparent colour
  g.drawEllipse(QPointF(22, 22), 17, 17);
  g.setPen(QPen(QColor(255, 255, 250, 220), 2.0, Qt::SolidLine, Qt::RoundCap));
  g.drawArc(QRectF(11, 11, 22, 22), 100 * 16, 70 * 16);
}

void FingerprintCard(QPainter& g, int) {
  g.setPen(QPen(QColor(120, 110, 90), 1));
  g.setBrush(QColor(246, 240, 222));
  g.drawRect(QRectF(2.5, 2.5, 65, 51));
  g.setPen(QPen(QColor(80, 90, 120), 0.8));
  g.drawLine(QPointF(6, 12), QPointF(64, 12));
  g.setPen(QPen(QColor(40, 40, 60, 210), 1.0));
  g.setBrush(Qt::NoBrush);
  for (int finger = 0; finger < 3; ++finger)
    for (int ring = 1; ring <= 5; ++ring)
      g.drawEllipse(QPointF(16 + finger * 19, 33), ring * 1.4, ring * 2.0);
}

void CaseFile(QPainter& g, int) {
  QPainterPath folder;
  folder.moveTo(8, 16);
  folder.lineTo(40, 16);
  folder.lineTo(46, 10);
  folder.lineTo(78, 10);
  folder.lineTo(84, 16);
  folder.lineTo(104, 16);
  folder.lineTo(100, 56);
  folder.lineTo(4, 56);
  folder.closeSubpath();
  g.setPen(QPen(QColor(90, 64, 30), 1.2));
  g.setBrush(QColor(206, 170, 110));
  g.drawPath(folder.translated(2, 2));
  g.setBrush(QColor(226, 192, 128));
  g.drawPath(folder);
  g.fillRect(QRectF(30, 30, 46, 14), QColor(246, 238, 214));
  g.setPen(QPen(QColor(150, 40, 36), 1.6));
  g.drawRect(QRectF(30, 30, 46, 14));
  g.drawLine(QPointF(36, 37), QPointF(70, 37));
}

// A glow that runs down the console's vent slits beside the monitor.
constexpr QRect VentScanArea(616, 58, 20, 78);
void ScanLight(QPainter& g, int) {
  QLinearGradient glow(QPointF(0, 0), QPointF(VentScanArea.width(), 0));
  glow.setColorAt(0.0, QColor(120, 240, 220, 40));
  glow.setColorAt(0.5, QColor(150, 255, 230, 240));
  glow.setColorAt(1.0, QColor(120, 240, 220, 40));
  g.fillRect(QRectF(0, 0, VentScanArea.width(), 4), glow);
}

// A note pinned to the console, in the column right of the editor's windows.
void Memo(QPainter& g, int) {
  g.setPen(QPen(QColor(160, 140, 60), 1));
  g.setBrush(QColor(250, 236, 140));
  g.drawRect(QRectF(2.5, 5.5, 22, 32));
  g.setPen(QPen(QColor(120, 110, 80), 1.0));
  for (int i = 0; i < 4; ++i)
    g.drawLine(QPointF(6, 15 + i * 6), QPointF(21 - (i % 2) * 5, 15 + i * 6));
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(190, 40, 36));
  g.drawEllipse(QPointF(13.5, 7.5), 3, 3);
}

void Badge(QPainter& g, int) {
  QPainterPath shield;
  shield.moveTo(3, 3);
  shield.lineTo(23, 3);
  shield.lineTo(23, 15);
  shield.quadTo(23, 24, 13, 28);
  shield.quadTo(3, 24, 3, 15);
  shield.closeSubpath();
  QLinearGradient brass(QPointF(3, 3), QPointF(23, 28));
  brass.setColorAt(0.0, BrassLight);
  brass.setColorAt(1.0, BrassDark);
  g.setPen(QPen(BrassDark, 1.0));
  g.setBrush(brass);
  g.drawPath(shield);
  g.setBrush(QColor(246, 226, 150));
  g.drawEllipse(QPointF(13, 13), 5, 5);
}

// A path that waits `wait` steps at `at`, shrinks to `percent` over `ticks`, waits `after` steps more for
// the shrinking to end, and then removes the object.
std::vector<std::array<int, 3>> ShrinkAway(QPoint at, int wait, int ticks, int percent, int after) {
  std::vector<std::array<int, 3>> path(std::size_t(wait), {at.x(), at.y(), 0});
  path.push_back({ticks, percent, 5});
  path.insert(path.end(), std::size_t(after), {at.x(), at.y(), 0});
  path.push_back({at.x(), at.y(), 4});
  return path;
}

Scene TitleScene() {
  Scene scene{"titul", "The title scene: the line-up wall with the viewer of the title pictures", 9, 1200, "titul", {}};
  scene.objects.push_back({.name = "tlamp",
                           .what = "A recording lamp that blinks on the wall",
                           .place = {584, 18, 30, 30},
                           .paint = RecordingLamp,
                           .frames = 4,
                           .framePeriod = 5});
  scene.objects.push_back({.name = "tlens",
                           .what = "A magnifying glass that moves to and fro over the desk, between the other objects",
                           .place = {274, 282, 54, 54},
                           .paint = MagnifyingGlass,
                           .stepPeriod = 3,
                           .path = ThereAndBack({274, 282}, {390, 276}, 24)});
  // Ten ticks a step: it lies there for about four seconds, then shrinks in two.
  scene.objects.push_back({.name = "tprint",
                           .what = "A fingerprint card that shrinks away and removes itself",
                           .place = {452, 270, 70, 56},
                           .paint = FingerprintCard,
                           .stepPeriod = 10,
                           .path = ShrinkAway({452, 270}, 6, 30, 4, 4)});
  scene.objects.push_back({.name = "tfile",
                           .what = "The case file, with a hint and the hand cursor",
                           .place = {150, 276, 110, 60},
                           .paint = CaseFile,
                           .hint = {"Щёлкните мышью, чтобы начать работу", "Click to start work"},
                           .handCursor = true,
                           .transparent = false});
  return scene;
}

Scene MasterScene() {
  Scene scene{"master", "The menu scene: the console around the editor's windows", -1, 1000, "master", {}};
  scene.objects.push_back({.name = "mled",
                           .what = "A pilot lamp that blinks on the console",
                           .place = {617, 16, 18, 18},
                           .paint = PilotLamp,
                           .frames = 4,
                           .framePeriod = 6});
  // Every object sits in the column right of the picker, clear of the editor's windows.
  std::vector<std::array<int, 3>> scan;
  for (int y = VentScanArea.top(); y <= VentScanArea.bottom() - 4; y += 4)
    scan.push_back({VentScanArea.left(), y, 0});
  scene.objects.push_back({.name = "mscan",
                           .what = "A glow that runs down the vent slits",
                           .place = {VentScanArea.left(), VentScanArea.top(), VentScanArea.width(), 4},
                           .paint = ScanLight,
                           .stepPeriod = 1,
                           .path = scan});
  scene.objects.push_back({.name = "mmemo",
                           .what = "A note on the console that shrinks away and removes itself",
                           .place = {610, 276, 28, 40},
                           .paint = Memo,
                           .stepPeriod = 10,
                           .path = ShrinkAway({610, 276}, 5, 24, 5, 3)});
  scene.objects.push_back(
      {.name = "mbadge",
       .what = "A badge whose hint tells how the editor works, with the hand cursor",
       .place = {612, 200, 26, 30},
       .paint = Badge,
       .hint = {"Выберите категорию и дважды щёлкните рисунок", "Choose a category and double-click a drawing"},
       .handCursor = true,
       .transparent = false});
  return scene;
}
} // namespace

std::vector<KitBitmapFile> KitSceneBitmaps() {
  std::vector<KitBitmapFile> files;
  const std::pair<Scene, QImage> scenes[] = {{TitleScene(), TitleBackground()}, {MasterScene(), MasterBackground()}};
  for (const auto& [scene, background] : scenes) {
    files.push_back({std::string("collag/") + scene.name + ".bmp", KitPictureFromImage(background)});
    for (const SceneObject& object : scene.objects)
      files.push_back({std::string("collag/") + object.name + ".bmp", ObjectStrip(object, background)});
  }
  const int eyes[] = {3, 22, 41, 60};
  for (int k = 0; k < 4; ++k)
    files.push_back({"collag/eyes" + std::to_string(k + 1) + ".bmp", TitlePicture(eyes[k])});
  return files;
}

std::vector<KitTextFile> KitSceneScripts(TLanguage language) {
  std::vector<KitTextFile> files;
  for (const Scene& scene : {TitleScene(), MasterScene()}) {
    files.push_back({std::string("collag/") + scene.name + ".scr", SceneScript(scene, language)});
    for (const SceneObject& object : scene.objects)
      files.push_back({std::string("collag/") + object.name + ".scr", ObjectScript(object, language)});
  }
  return files;
}
