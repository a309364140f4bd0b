// @file The frame's own pictures: the caption strip with its name plate, the bottom panel with the tray
// that two sliding doors close, the doors' opening frames, and the sheet of first-row button faces.
#include "art/theme.h"
#include "interface.h"

#include <QPainterPath>
#include <cmath>

namespace {
using namespace KitTheme;

// The picture of size w x h that lies at (x, y) of the image.
TDib8 Crop(const TDib8& image, int x, int y, int w, int h) {
  TDib8 result{w, h, image.colors, {}};
  result.pixels.reserve(std::size_t(w) * std::size_t(h));
  for (int row = y; row < y + h; ++row)
    for (int column = x; column < x + w; ++column)
      result.pixels.push_back(image.pixels[std::size_t(row) * std::size_t(image.width) + std::size_t(column)]);
  return result;
}

// Fine vertical ridges, as on a knurled grip: what a hand can take hold of to drag.
void Knurl(QPainter& painter, const QRectF& area) {
  painter.save();
  painter.setClipRect(area);
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (int x = int(area.left()); x < int(area.right()); x += 3) {
    painter.setPen(SteelEdge);
    painter.drawLine(x, int(area.top()), x, int(area.bottom()));
    painter.setPen(SteelShadow);
    painter.drawLine(x + 1, int(area.top()), x + 1, int(area.bottom()));
  }
  painter.restore();
}

// A round well for a caption knob of 22 x 22 at (x, y).
void KnobWell(QPainter& painter, int x, int y) {
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(SteelShadow);
  painter.drawRoundedRect(QRectF(x - 2, y - 2, 26, 26), 6, 6);
  painter.restore();
  KitBevel(painter, QRectF(x - 3, y - 3, 28, 28), 1, false);
}

QImage Caption() {
  QImage image = KitCanvas(640, 43);
  QPainter painter;
  KitBeginPainting(painter, image);
  KitSteelPlate(painter, QRectF(0, 0, 640, 43), 101, 2);
  // A rail along the lower edge, where the scene begins.
  painter.fillRect(QRectF(0, 37, 640, 6), SteelDark);
  painter.fillRect(QRectF(0, 37, 640, 1), SteelEdge);
  painter.fillRect(QRectF(0, 42, 640, 1), SteelShadow);
  // The drag area: a knurled grip band around the name plate, which sits in a fine brass line.
  const QRectF drag(51, 5, 537, 23);
  painter.fillRect(drag, SteelLight);
  Knurl(painter, drag);
  KitBevel(painter, drag, 1, true);
  painter.fillRect(QRectF(54, 8, 533, 19), BrassDark);
  painter.fillRect(QRectF(54, 8, 533, 1), BrassLight);
  painter.fillRect(QRectF(54, 8, 1, 19), BrassLight);
  painter.fillRect(QRect(55, 9, 531, 17), Plate);
  KnobWell(painter, 25, 6);
  KnobWell(painter, 593, 6);
  KitScrew(painter, QPointF(10, 17), 4, 30);
  KitScrew(painter, QPointF(630, 17), 4, 120);
  painter.end();
  return image;
}

constexpr int SeamX = KitCoverLeft + KitCoverWidth / 2;
const QRectF Tray(KitCoverLeft, KitCoverTop, KitCoverWidth, KitCoverHeight);

// A button socket: a flat dark recess that the button's own picture fills.
void Socket(QPainter& painter, const QRectF& rect) {
  painter.fillRect(rect.adjusted(-2, -2, 2, 2), SteelShadow);
  KitBevel(painter, rect.adjusted(-3, -3, 3, 3), 1, false);
}

// The open panel: the tray with the hint plate and the button rail, the sockets of the music and
// effects switches at the sides.
QImage OpenPanel() {
  QImage image = KitCanvas(640, 92);
  QPainter painter;
  KitBeginPainting(painter, image);
  KitSteelPlate(painter, QRectF(0, 0, 640, 92), 202, 2);
  painter.fillRect(QRectF(0, 0, 640, 1), SteelEdge);
  KitRecess(painter, Tray.adjusted(0, 0, 0, 6), 4);
  KitNamePlate(painter, QRect(122, 420 - KitBottomTop, 401, 17));
  // The rail on which the first-row buttons sit (105..535, 441..475 in the frame).
  painter.fillRect(QRectF(103, 51, 434, 38), SteelShadow);
  KitBevel(painter, QRectF(102, 50, 436, 40), 1, false);
  Socket(painter, QRectF(0, 32, 69, 35));
  Socket(painter, QRectF(571, 32, 67, 35));
  for (const QPointF& screw : {QPointF(8, 10), QPointF(632, 10), QPointF(8, 82), QPointF(632, 82), QPointF(84, 80),
                               QPointF(556, 80), QPointF(84, 12), QPointF(556, 12)})
    KitScrew(painter, screw, 3.5, screw.x() * 1.7);
  // Vents above the side switches.
  for (int i = 0; i < 5; ++i) {
    painter.fillRect(QRectF(12 + i * 10, 14, 5, 12), SteelShadow);
    painter.fillRect(QRectF(583 + i * 10, 14, 5, 12), SteelShadow);
    painter.fillRect(QRectF(12 + i * 10, 26, 5, 1), SteelEdge);
    painter.fillRect(QRectF(583 + i * 10, 26, 5, 1), SteelEdge);
  }
  painter.end();
  return image;
}

// The two doors of the tray, each slid `offset` pixels towards its side, clipped to the tray.
void Doors(QPainter& painter, double offset) {
  painter.save();
  painter.setClipRect(Tray);
  for (int side = 0; side < 2; ++side) {
    const double left = side == 0 ? KitCoverLeft - offset : SeamX + offset;
    const QRectF door(left, KitCoverTop, KitCoverWidth / 2, KitCoverHeight);
    KitSteelPlate(painter, door, 303 + std::uint64_t(side), 2);
    // Grooves across each door.
    for (int g = 0; g < 3; ++g) {
      const double y = KitCoverTop + 16 + g * 20;
      const double inner = side == 0 ? door.right() - 44 : door.left() + 10;
      painter.fillRect(QRectF(inner, y, 34, 2), SteelShadow);
      painter.fillRect(QRectF(inner, y + 2, 34, 1), SteelEdge);
      const double outer = side == 0 ? door.left() + 14 : door.right() - 164;
      painter.fillRect(QRectF(outer, y, 150, 2), SteelShadow);
      painter.fillRect(QRectF(outer, y + 2, 150, 1), SteelEdge);
    }
    // The badge over the seam, split between the doors.
    painter.save();
    painter.setClipRect(door.intersected(Tray));
    const QPointF centre(SeamX + (side == 0 ? -offset : offset), KitCoverTop + KitCoverHeight / 2.0);
    QRadialGradient brass(centre - QPointF(8, 8), 34);
    brass.setColorAt(0.0, BrassLight);
    brass.setColorAt(1.0, BrassDark);
    painter.setPen(QPen(BrassDark, 1.5));
    painter.setBrush(brass);
    painter.drawEllipse(centre, 26, 26);
    QPainterPath star;
    for (int k = 0; k < 12; ++k) {
      const double a = -M_PI / 2 + k * M_PI / 6;
      const double r = (k % 2 == 0) ? 19 : 9;
      const QPointF p = centre + QPointF(std::cos(a) * r, std::sin(a) * r);
      if (k == 0)
        star.moveTo(p);
      else
        star.lineTo(p);
    }
    star.closeSubpath();
    painter.setPen(QPen(BrassDark, 1.2));
    painter.setBrush(QColor(246, 226, 150));
    painter.drawPath(star);
    painter.setBrush(BrassDark);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(centre, 4, 4);
    painter.restore();
  }
  // The seam's shadow while the doors touch or part.
  painter.fillRect(QRectF(SeamX - offset - 1, KitCoverTop, 2 * offset + 2, KitCoverHeight), QColor(0, 0, 0, 60));
  painter.restore();
}

// The panel with the doors `open` (0 closed, 1 fully open) of the way apart.
QImage PanelWithDoors(double open) {
  QImage image = OpenPanel();
  if (open < 1.0) {
    QPainter painter;
    KitBeginPainting(painter, image);
    Doors(painter, std::round(KitCoverWidth / 2.0 * open));
    painter.end();
  }
  return image;
}

// The sheet of first-row button faces: every picture at the place the button table cuts it from.
enum class Icon { None, Close, Minimise, Music, Effects };

void IconPath(QPainter& painter, Icon icon, const QRectF& r, bool lit) {
  painter.save();
  const QColor ink = lit ? QColor(120, 40, 10) : Ink;
  const QPointF c = r.center();
  painter.setPen(QPen(ink, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(ink);
  switch (icon) {
  case Icon::None:
    break;
  case Icon::Close:
    painter.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
    painter.drawLine(c + QPointF(4, -4), c + QPointF(-4, 4));
    break;
  case Icon::Minimise:
    painter.drawLine(c + QPointF(-4, 3.5), c + QPointF(4, 3.5));
    break;
  case Icon::Music: {
    // Two quavers joined by a beam.
    painter.setPen(QPen(ink, 2.0));
    painter.drawLine(c + QPointF(-3, 7), c + QPointF(-3, -8));
    painter.drawLine(c + QPointF(8, 5), c + QPointF(8, -10));
    painter.setPen(QPen(ink, 4.0));
    painter.drawLine(c + QPointF(-3, -8), c + QPointF(8, -10));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(c + QPointF(-7, 7.5), 4.5, 3.3);
    painter.drawEllipse(c + QPointF(4, 5.5), 4.5, 3.3);
    break;
  }
  case Icon::Effects: {
    // A loudspeaker with sound waves.
    QPainterPath speaker;
    speaker.moveTo(c + QPointF(-13, -4));
    speaker.lineTo(c + QPointF(-8, -4));
    speaker.lineTo(c + QPointF(-1, -10));
    speaker.lineTo(c + QPointF(-1, 10));
    speaker.lineTo(c + QPointF(-8, 4));
    speaker.lineTo(c + QPointF(-13, 4));
    speaker.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.drawPath(speaker);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink, 2.0, Qt::SolidLine, Qt::RoundCap));
    for (int k = 1; k <= 3; ++k) {
      const double radius = 4.0 * k;
      painter.drawArc(QRectF(c.x() + 1 - radius, c.y() - radius, 2 * radius, 2 * radius), -45 * 16, 90 * 16);
    }
    break;
  }
  }
  painter.restore();
}

void Face(QPainter& painter, int x, int y, int w, int h, KitFaceState state, Icon icon) {
  const QRectF rect(x, y, w, h);
  painter.fillRect(rect, SteelShadow);
  const bool round = icon == Icon::Close || icon == Icon::Minimise;
  KitBrassFace(painter, rect, state, round ? w / 2.0 : 4.0);
  // The program writes its small captions on the faces without icons, in the dark caption colour and
  // without smoothing: a face of one exact palette colour is not dithered, so the letters stand clear.
  if (icon == Icon::None) {
    const QColor plate = state == KitFaceState::On   ? QColor(250, 222, 140)
                         : state == KitFaceState::Up ? QColor(232, 204, 126)
                                                     : QColor(206, 172, 92);
    const int inset = state == KitFaceState::Up ? 4 : 3;
    painter.fillRect(rect.adjusted(inset, inset, -inset, -inset), NearestKitColor(plate));
  }
  const QRectF inner = rect.adjusted(0, state == KitFaceState::Up ? 0 : 1, 0, state == KitFaceState::Up ? 0 : 1);
  IconPath(painter, icon, inner, state == KitFaceState::On);
}

QImage ButtonSheet() {
  QImage image = KitCanvas(640, 73, SteelShadow);
  QPainter painter;
  KitBeginPainting(painter, image);
  struct Picture {
    int w, h;
    Icon icon;
    int upX, upY, downX, downY, onX, onY; // on: -1 for a push button
  };
  const Picture pictures[] = {
      {22, 22, Icon::Close, 580, 0, 580, 25, -1, -1},    {22, 22, Icon::Minimise, 609, 0, 609, 25, -1, -1},
      {56, 34, Icon::None, 72, 0, 72, 36, 441, 0},       {64, 34, Icon::None, 0, 0, 0, 36, 509, 0},
      {58, 34, Icon::None, 316, 0, 316, 37, 378, 0},     {67, 35, Icon::Music, 238, 0, 238, 37, 461, 37},
      {69, 35, Icon::Effects, 155, 0, 155, 37, 378, 37},
  };
  for (const Picture& p : pictures) {
    Face(painter, p.upX, p.upY, p.w, p.h, KitFaceState::Up, p.icon);
    Face(painter, p.downX, p.downY, p.w, p.h, KitFaceState::Down, p.icon);
    if (p.onX >= 0) Face(painter, p.onX, p.onY, p.w, p.h, KitFaceState::On, p.icon);
  }
  painter.end();
  return image;
}
} // namespace

std::vector<KitBitmapFile> KitPanelBitmaps() {
  std::vector<KitBitmapFile> files;
  files.push_back({"interfac/caption.bmp", KitPictureFromImage(Caption())});
  const TDib8 open = KitPictureFromImage(PanelWithDoors(1.0));
  const TDib8 closed = KitPictureFromImage(PanelWithDoors(0.0));
  // The doors ease open: slow at the start and the end.
  TDib8 cover{KitCoverWidth, KitCoverHeight * KitCoverFrames, open.colors, {}};
  for (int k = 0; k < KitCoverFrames; ++k) {
    const double t = (1.0 - std::cos(M_PI * k / (KitCoverFrames - 1))) / 2.0;
    const TDib8 frame = k == 0 ? closed : k == KitCoverFrames - 1 ? open : KitPictureFromImage(PanelWithDoors(t));
    const TDib8 band = Crop(frame, KitCoverLeft, KitCoverTop, KitCoverWidth, KitCoverHeight);
    cover.pixels.insert(cover.pixels.end(), band.pixels.begin(), band.pixels.end());
  }
  files.push_back({"interfac/bottom0.bmp", closed});
  files.push_back({"interfac/bottom.bmp", open});
  files.push_back({"interfac/covermv.bmp", std::move(cover)});
  files.push_back({"interfac/king_btn.bmp", KitPictureFromImage(ButtonSheet())});
  return files;
}
