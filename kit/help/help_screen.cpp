// @file The help screen's art and scripts: a steel frame with the title plate along its top, a
// column of three animated page buttons at its left, and the page area in the help background
// colour, where the program draws the text view inside a black frame.
#include "help/help_screen.h"

#include "art/theme.h"
#include "help/help_compile.h"
#include "palette.h"
#include "platform/gdi/gdi.h"
#include "platform/sys/files.h"
#include "shell/startup.h"

#include <QFontDatabase>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <map>

namespace {
using namespace KitTheme;

// The help screen's client area (its window of 556 x 347 less the one-pixel border).
constexpr int ScreenWidth = 554, ScreenHeight = 345;
// The title label lies over (23, 0)-(556, 24); the page frame runs from (80, 26) to the client's
// right and bottom less 3, and the text view fills it.
constexpr int TitleLeft = 23, TitleBottom = 24;
constexpr int PageLeft = 80, PageTop = 26;
constexpr int PageRight = ScreenWidth - 3, PageBottom = ScreenHeight - 3;
// The close button at the top left, cut from its own sheet: up at (0, 0), down at (Close, 0).
constexpr int CloseX = 2, CloseY = 2, Close = 20;
// The page buttons: 60 x 60, twelve frames side by side in each strip. The icon changes every
// three frames; a light runs once round the rim in the twelve, so the open page's button is the one
// that flashes, while any frame it stops on reads as a resting button with a glint.
constexpr int PageButtonX = 10, PageButtonSize = 60, PageButtonFrames = 12, IconFrames = 3;
constexpr int PageButtonY[3] = {40, 136, 232};
const KitText PageButtonCaption[3] = {{"Портрет", "Portrait"}, {"Кнопки", "Buttons"}, {"Эталоны", "Faces"}};

// The category buttons: 35 pixels wide, 44 apart.
constexpr int CategoryButton = 35, CategoryPitch = 44;

const QColor PageColour(172, 208, 176);
const QColor CaptionInk(44, 30, 20); // palette index 67, the button captions' colour

QFont KitFont(const char* file, int pixels) {
  static std::map<std::string, QString> families;
  auto found = families.find(file);
  if (found == families.end()) {
    const auto bytes = ReadWholeFile(file, std::size_t{64} << 20);
    const int id = bytes ? QFontDatabase::addApplicationFontFromData(
                               QByteArray(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size())))
                         : -1;
    const QStringList names = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    found = families.emplace(file, names.isEmpty() ? QString("serif") : names.first()).first;
  }
  QFont font(found->second);
  font.setPixelSize(pixels);
  font.setStyleStrategy(QFont::NoSubpixelAntialias);
  return font;
}

// ---- The page buttons' icons, ink on an ivory disc ----

void InkPen(QPainter& painter, double width) {
  painter.setPen(QPen(Ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
}

// A face outline with its features; `variant` 0 plain, 1 glasses, 2 beard, 3 hat.
void LittleFace(QPainter& painter, QPointF c, double scale, int variant) {
  InkPen(painter, 1.6);
  painter.drawEllipse(c, 9 * scale, 12 * scale);
  // Hair over the forehead.
  QPainterPath hair;
  hair.moveTo(c + QPointF(-9, -3) * scale);
  hair.cubicTo(c + QPointF(-9, -15) * scale, c + QPointF(9, -15) * scale, c + QPointF(9, -3) * scale);
  hair.cubicTo(c + QPointF(4, -9) * scale, c + QPointF(-4, -9) * scale, c + QPointF(-9, -3) * scale);
  painter.setBrush(Ink);
  painter.drawPath(hair);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Ink);
  painter.drawEllipse(c + QPointF(-3.6, -1.5) * scale, 1.3 * scale, 1.3 * scale);
  painter.drawEllipse(c + QPointF(3.6, -1.5) * scale, 1.3 * scale, 1.3 * scale);
  InkPen(painter, 1.2);
  painter.drawLine(c + QPointF(0, 0) * scale, c + QPointF(-1, 4) * scale);
  painter.drawArc(QRectF(c + QPointF(-3.5, 4) * scale, QSizeF(7, 3.5) * scale), 200 * 16, 140 * 16);
  switch (variant) {
  case 1:
    InkPen(painter, 1.1);
    painter.drawEllipse(c + QPointF(-3.8, -1.5) * scale, 3 * scale, 2.4 * scale);
    painter.drawEllipse(c + QPointF(3.8, -1.5) * scale, 3 * scale, 2.4 * scale);
    break;
  case 2: {
    QPainterPath beard;
    beard.moveTo(c + QPointF(-8.5, 3) * scale);
    beard.cubicTo(c + QPointF(-7, 16) * scale, c + QPointF(7, 16) * scale, c + QPointF(8.5, 3) * scale);
    beard.cubicTo(c + QPointF(4, 9) * scale, c + QPointF(-4, 9) * scale, c + QPointF(-8.5, 3) * scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Ink);
    painter.drawPath(beard);
    break;
  }
  case 3: {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Ink);
    painter.drawRoundedRect(QRectF(c + QPointF(-8, -17) * scale, QSizeF(16, 8) * scale), 3, 3);
    painter.drawRect(QRectF(c + QPointF(-12, -10) * scale, QSizeF(24, 2.2) * scale));
    break;
  }
  default:
    break;
  }
}

void Pencil(QPainter& painter, QPointF tip, double angle) {
  painter.save();
  painter.translate(tip);
  painter.rotate(angle);
  QPainterPath point;
  point.moveTo(0, 0);
  point.lineTo(5, -2.2);
  point.lineTo(5, 2.2);
  point.closeSubpath();
  painter.setPen(QPen(Ink, 0.8));
  painter.setBrush(IvoryShade);
  painter.drawPath(point);
  painter.setBrush(Ink);
  painter.drawEllipse(QPointF(1.2, 0), 0.9, 0.9);
  painter.setBrush(Brass);
  painter.drawRect(QRectF(5, -2.2, 14, 4.4));
  painter.setBrush(QColor(150, 60, 50));
  painter.drawRect(QRectF(19, -2.2, 3, 4.4));
  painter.restore();
}

void PageIcon(QPainter& painter, int page, int frame, QPointF c) {
  switch (page) {
  case 0: {
    // Building a portrait: the pencil works its way round the face.
    LittleFace(painter, c + QPointF(-3, 1), 1.0, 0);
    const double angle = -50.0 + 30.0 * frame;
    const double radians = angle * M_PI / 180.0;
    const QPointF tip = c + QPointF(-3, 1) + QPointF(10 * std::cos(radians), 13 * std::sin(radians));
    Pencil(painter, tip, angle - 25.0);
    break;
  }
  case 1: {
    // The buttons: a little panel whose buttons light one after another.
    const int lit = frame == 3 ? 1 : frame;
    painter.setPen(Qt::NoPen);
    painter.setBrush(SteelDark);
    painter.drawRoundedRect(QRectF(c + QPointF(-17, -9), QSizeF(34, 18)), 3, 3);
    for (int k = 0; k < 3; ++k) {
      const QRectF button(c + QPointF(-14.5 + 10.5 * k, -5 + (k == lit ? 1 : 0)), QSizeF(8, 9));
      KitBrassFace(painter, button, k == lit ? KitFaceState::On : KitFaceState::Up, 2.0);
    }
    InkPen(painter, 1.4);
    // The hand's pointer over the lit button.
    const QPointF at = c + QPointF(-10.5 + 10.5 * lit, 8);
    QPainterPath arrow;
    arrow.moveTo(at);
    arrow.lineTo(at + QPointF(0, 10));
    arrow.lineTo(at + QPointF(2.5, 7.5));
    arrow.lineTo(at + QPointF(5.5, 12));
    arrow.lineTo(at + QPointF(7, 11));
    arrow.lineTo(at + QPointF(4.5, 6.5));
    arrow.lineTo(at + QPointF(8, 6.5));
    arrow.closeSubpath();
    painter.setBrush(Qt::white);
    painter.setPen(QPen(Ink, 1.0));
    painter.drawPath(arrow);
    break;
  }
  default: {
    // The reference faces: a photograph in a frame, showing one person after another.
    painter.setPen(QPen(BrassDark, 1.5));
    painter.setBrush(QColor(250, 246, 232));
    painter.drawRect(QRectF(c + QPointF(-13, -16), QSizeF(26, 32)));
    LittleFace(painter, c + QPointF(0, 1), 0.9, frame);
    break;
  }
  }
}

// The groove round the disc, and a light in it at `angle` degrees (clockwise from the right), with a
// tail that fades behind it; a negative angle leaves the groove dark.
void RimLight(QPainter& painter, QPointF c, double angle) {
  constexpr double Radius = 26.5;
  const QRectF ring(c - QPointF(Radius, Radius), QSizeF(2 * Radius, 2 * Radius));
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(SteelShadow, 4.5));
  painter.drawEllipse(ring);
  if (angle < 0.0) return;
  // Qt's angles run anticlockwise in sixteenths of a degree: the tail lies before the head.
  const struct {
    QColor colour;
    double from, span, width;
  } pieces[] = {{BrassDark, 110.0, 110.0, 3.0},
                {Brass, 70.0, 70.0, 3.4},
                {Glow, 38.0, 38.0, 3.8},
                {QColor(255, 252, 236), 16.0, 16.0, 4.2}};
  for (const auto& piece : pieces) {
    painter.setPen(QPen(piece.colour, piece.width, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(ring, int(std::lround(-(angle - piece.from) * 16.0)), int(std::lround(-piece.span * 16.0)));
  }
}

// One picture of a page button: the brass face, the ivory disc and the icon's `iconFrame`; with a
// light in the rim at `light` degrees, none when it is negative.
void PageButtonFace(QPainter& painter, const QRectF& face, int page, int iconFrame, double light) {
  KitBrassFace(painter, face, KitFaceState::Up, 6.0);
  const QPointF c = face.center();
  RimLight(painter, c, light);
  painter.setPen(QPen(BrassDark, 1.2));
  painter.setBrush(Ivory);
  painter.drawEllipse(c, 23, 23);
  painter.save();
  QPainterPath disc;
  disc.addEllipse(c, 22.4, 22.4);
  painter.setClipPath(disc);
  PageIcon(painter, page, iconFrame, c);
  painter.restore();
}

QImage PageButtonStrip(int page) {
  QImage image = KitCanvas(PageButtonSize * PageButtonFrames, PageButtonSize, SteelShadow);
  QPainter painter;
  KitBeginPainting(painter, image);
  for (int frame = 0; frame < PageButtonFrames; ++frame)
    PageButtonFace(painter, QRectF(frame * PageButtonSize, 0, PageButtonSize, PageButtonSize), page, frame / IconFrames,
                   270.0 + frame * 360.0 / PageButtonFrames);
  painter.end();
  return image;
}

// The picture of a page button whose page has not been opened: at rest, without the light.
QImage PageButtonRest(int page) {
  QImage image = KitCanvas(PageButtonSize, PageButtonSize, SteelShadow);
  QPainter painter;
  KitBeginPainting(painter, image);
  PageButtonFace(painter, QRectF(0, 0, PageButtonSize, PageButtonSize), page, 0, -1.0);
  painter.end();
  return image;
}

void CloseFace(QPainter& painter, const QRectF& rect, KitFaceState state) {
  painter.fillRect(rect, SteelShadow);
  KitBrassFace(painter, rect, state, rect.width() / 2.0);
  const QPointF c = rect.center() + QPointF(0, state == KitFaceState::Down ? 1 : 0);
  painter.setPen(QPen(Ink, 2.2, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(c + QPointF(-3.5, -3.5), c + QPointF(3.5, 3.5));
  painter.drawLine(c + QPointF(3.5, -3.5), c + QPointF(-3.5, 3.5));
}

QImage CloseSheet() {
  QImage image = KitCanvas(2 * Close, Close, SteelShadow);
  QPainter painter;
  KitBeginPainting(painter, image);
  CloseFace(painter, QRectF(0, 0, Close, Close), KitFaceState::Up);
  CloseFace(painter, QRectF(Close, 0, Close, Close), KitFaceState::Down);
  painter.end();
  return image;
}

QImage Background(const char* fontBold, TLanguage language) {
  QImage image = KitCanvas(ScreenWidth, ScreenHeight);
  QPainter painter;
  KitBeginPainting(painter, image);
  KitSteelPlate(painter, QRectF(0, 0, ScreenWidth, ScreenHeight), 301, 2);
  // The title plate (the program writes the title over it) in its brass line, and the close
  // button's well.
  KitNamePlate(painter, QRect(TitleLeft + 2, 1, ScreenWidth - TitleLeft - 4, TitleBottom - 2));
  painter.setPen(Qt::NoPen);
  painter.setBrush(SteelShadow);
  painter.drawEllipse(QRectF(CloseX - 1, CloseY - 1, Close + 2, Close + 2));
  // The page area, in the help page's own colour.
  painter.fillRect(QRectF(PageLeft, PageTop, PageRight - PageLeft + 1, PageBottom - PageTop + 1), PageColour);
  KitBevel(painter, QRectF(PageLeft - 2, PageTop - 2, PageRight - PageLeft + 5, PageBottom - PageTop + 5), 1, false);
  // The page buttons sit in recesses with their names engraved beneath.
  painter.setFont(KitFont(fontBold, 12));
  for (int k = 0; k < 3; ++k) {
    const int y = PageButtonY[k];
    KitRecess(painter, QRectF(PageButtonX - 3, y - 3, PageButtonSize + 6, PageButtonSize + 6), 7.0);
    const QRectF label(2, y + PageButtonSize + 4, PageLeft - 6, 16);
    painter.setPen(SteelShadow);
    const QString caption = QString::fromUtf8(PageButtonCaption[k].In(language));
    painter.drawText(label.translated(0, 1), Qt::AlignCenter, caption);
    painter.setPen(Ivory);
    painter.drawText(label, Qt::AlignCenter, caption);
  }
  KitScrew(painter, QPointF(16, ScreenHeight - 14), 4.5, 30);
  KitScrew(painter, QPointF(PageLeft - 18, ScreenHeight - 14), 4.5, 110);
  painter.end();
  return image;
}

// The picture of one of the frame's buttons, cut from the button sheet, with its caption written on
// it as the program writes it.
QImage ButtonPicture(const TDib8& sheet, int x, int y, int w, int h, const char* caption, const char* fontBold) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int row = 0; row < h; ++row)
    for (int column = 0; column < w; ++column) {
      const RGBQUAD c =
          sheet.colors[sheet.pixels[std::size_t(y + row) * std::size_t(sheet.width) + std::size_t(x + column)]];
      image.setPixel(column, row, qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue));
    }
  if (caption != nullptr) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(KitFont(fontBold, 12));
    painter.setPen(CaptionInk);
    painter.drawText(QRect(0, 0, w, h), Qt::AlignCenter, QString::fromUtf8(caption));
  }
  return image;
}

QImage FromDib(const TDib8& dib) {
  QImage image(dib.width, dib.height, QImage::Format_RGB32);
  for (int row = 0; row < dib.height; ++row)
    for (int column = 0; column < dib.width; ++column) {
      const RGBQUAD c = dib.colors[dib.pixels[std::size_t(row) * std::size_t(dib.width) + std::size_t(column)]];
      image.setPixel(column, row, qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue));
    }
  return image;
}

} // namespace

std::vector<KitTextFile> KitHelpScripts() {
  std::vector<KitTextFile> files;
  char line[200];
  std::string help = "; The help screen: the drag rectangle, the background and the close button's sheet,\n"
                     "; the prefix of the pictures of the help text, the close button, the page buttons,\n"
                     "; the text rectangle, a reserved line and the help file.\n";
  std::snprintf(line, sizeof line, "%d, 0, %d, %d\n", TitleLeft, ScreenWidth, TitleBottom);
  help += line;
  help += "help\\hlpback.bmp\nhelp\\hlpclose.bmp\nhelp\\\n";
  std::snprintf(line, sizeof line, "%d, %d, %d, %d, 0, 0, %d, 0, 0, 0, 0, 0\n", CloseX, CloseY, Close, Close, Close);
  help += line;
  help += "help\\page1.scr\nhelp\\page2.scr\nhelp\\page3.scr\n";
  std::snprintf(line, sizeof line, "%d, %d, %d, %d\n", PageLeft + 1, PageTop + 1, PageRight, PageBottom);
  help += line;
  help += "NUL\nhelp\\likoton.hlp\n";
  files.push_back({"help/Help.scr", help});

  for (int k = 0; k < 3; ++k) {
    const std::string number = std::to_string(k + 1);
    std::string script = "; Page button " + number +
                         ": its strip and its picture at rest (loaded alone until the page\n"
                         "; is opened), place, size, and the frames of its animation (the last\n"
                         "; line closes the cycle and is not shown).\n";
    script += "help\\btpage" + number + ".bmp, help\\btpage" + number + "s.bmp, 0\n";
    std::snprintf(line, sizeof line, "%d, %d\n%d, %d\n", PageButtonX, PageButtonY[k], PageButtonSize, PageButtonSize);
    script += line;
    for (int frame = 0; frame <= PageButtonFrames; ++frame) {
      std::snprintf(line, sizeof line, "%d, 0\n", (frame % PageButtonFrames) * PageButtonSize);
      script += line;
    }
    files.push_back({"help/page" + std::to_string(k + 1) + ".scr", script});
  }
  return files;
}

std::vector<KitBitmapFile> KitHelpBitmaps(const TDib8& buttonSheet, const std::vector<KitBitmapFile>& strips,
                                          const TDib8& referencePicture, const char* fontBold, TLanguage language) {
  std::vector<KitBitmapFile> files;
  files.push_back({"help/hlpback.bmp", KitPictureFromImage(Background(fontBold, language))});
  files.push_back({"help/hlpclose.bmp", KitPictureFromImage(CloseSheet())});
  for (int k = 0; k < 3; ++k) {
    files.push_back({"help/btpage" + std::to_string(k + 1) + ".bmp", KitPictureFromImage(PageButtonStrip(k))});
    files.push_back({"help/btpage" + std::to_string(k + 1) + "s.bmp", KitPictureFromImage(PageButtonRest(k))});
  }

  // The frame's buttons, for the page about them: up pictures at their places in the sheet.
  struct Picture {
    const char* file;
    int x, y, w, h;
    KitText caption;
  };
  const Picture pictures[] = {
      {"b_close.bmp", 580, 0, 22, 22, {nullptr, nullptr}}, {"b_min.bmp", 609, 0, 22, 22, {nullptr, nullptr}},
      {"b_help.bmp", 72, 0, 56, 34, {"Помощь", "Help"}},   {"b_save.bmp", 0, 0, 64, 34, {"Запись", "Save"}},
      {"b_load.bmp", 0, 0, 64, 34, {"Считать", "Load"}},   {"b_new.bmp", 0, 0, 64, 34, {"Новый", "New"}},
      {"b_copy.bmp", 0, 0, 64, 34, {"Копия", "Copy"}},     {"b_print.bmp", 0, 0, 64, 34, {"Печать", "Print"}},
      {"b_exit.bmp", 316, 0, 58, 34, {"Выход", "Exit"}},   {"b_music.bmp", 238, 0, 67, 35, {nullptr, nullptr}},
      {"b_sound.bmp", 155, 0, 69, 35, {nullptr, nullptr}},
  };
  for (const Picture& p : pictures)
    files.push_back(
        {std::string("help/") + p.file,
         KitPictureFromImage(ButtonPicture(buttonSheet, p.x, p.y, p.w, p.h, p.caption.In(language), fontBold))});
  // The page buttons of the help screen itself, small.
  for (int k = 0; k < 3; ++k)
    files.push_back({"help/b_page" + std::to_string(k + 1) + ".bmp", KitPictureFromImage(PageButtonRest(k))});
  // The category buttons as the frame lays them out, two rows of six and the reference-face button
  // beside them, each showing its resting picture (the first frame of its strip).
  QImage categories = KitCanvas(6 * CategoryPitch + CategoryButton, 73, SteelDark);
  QPainter painter(&categories);
  int placed = 0;
  for (const KitBitmapFile& strip : strips) {
    const QImage frame = FromDib(strip.image).copy(0, 0, CategoryButton, strip.image.height);
    const bool reference = strip.image.height > 40;
    painter.drawImage(reference ? 6 * CategoryPitch : CategoryPitch * (placed % 6), reference ? 0 : 38 * (placed / 6),
                      frame);
    if (!reference) ++placed;
  }
  painter.end();
  files.push_back({"help/b_cats.bmp", KitPictureFromImage(categories)});
  // A reference face, large.
  files.push_back({"help/etalon.bmp", KitPictureFromImage(FromDib(referencePicture))});
  return files;
}

std::optional<std::vector<std::uint8_t>> KitHelpFile(const char* fontRegular, const char* fontBold, TLanguage language,
                                                     std::string& error) {
  for (const char* font : {fontRegular, fontBold})
    if (!AddFontResource(font, std::string(ProgramFontFace))) {
      error = std::string("cannot register the font ") + font;
      return std::nullopt;
    }
  const std::string path = language == TLanguage::English ? LIKOTON_HELP_SOURCE_EN : LIKOTON_HELP_SOURCE;
  const auto source = ReadWholeFile(path, std::size_t{1} << 20);
  if (!source) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  std::string why;
  auto file = CompileHelpSource(std::string_view(reinterpret_cast<const char*>(source->data()), source->size()), why);
  if (!file) error = path + ": " + why;
  return file;
}
