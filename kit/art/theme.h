// @file The look of the kit's interface art, shared by every screen: a police-forensics desk of dark
// blue-grey steel, brass fittings and ivory plates, lit from the upper left. Pictures are painted in
// full colour with QPainter and mapped onto the kit palette at the end (KitPictureFromImage).
#pragma once

#include "images/bmpfile.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <cstdint>
#include <functional>

namespace KitTheme {
// Blue-grey steel of the panels, from the shadows to the lit edges.
inline const QColor SteelShadow{18, 24, 36};
inline const QColor SteelDark{38, 48, 66};
inline const QColor Steel{62, 76, 98};
inline const QColor SteelLight{108, 124, 148};
inline const QColor SteelEdge{160, 176, 198};
// Brass of the buttons and rims.
inline const QColor BrassDark{96, 66, 16};
inline const QColor Brass{190, 150, 62};
inline const QColor BrassLight{238, 212, 128};
// Ivory of the plates and the icons' ground.
inline const QColor Ivory{236, 226, 196};
inline const QColor IvoryShade{196, 184, 150};
// Ink of the icons and engravings.
inline const QColor Ink{30, 24, 20};
// The lamp of a switched-on button.
inline const QColor Glow{255, 214, 120};
// The caption and hint plates (palette index 199) and their text (index 15).
inline const QColor Plate{20, 28, 64};
} // namespace KitTheme

// A picture of the given size, filled with `color`, ready for painting.
QImage KitCanvas(int width, int height, QColor color = KitTheme::Steel);
// A painter on the picture with anti-aliasing on.
void KitBeginPainting(QPainter& painter, QImage& image);
// A strip of `frames` pictures of `width` x `height` side by side on a canvas of `color`: `paint` draws
// picture k with the origin at its top-left corner. With `scale` above 1 the strip is painted that many
// times larger (a picture to be scaled down afterwards), in the same units.
QImage KitStrip(int frames, int width, int height, QColor color, const std::function<void(QPainter&, int)>& paint,
                int scale = 1);

// A bevelled frame of `depth` pixels just inside `rect`: raised (light top-left, dark bottom-right) or
// sunken (the other way round).
void KitBevel(QPainter& painter, const QRectF& rect, int depth, bool raised);
// A steel plate filling `rect`: a soft gradient from the upper left with fine brushed streaks (`seed`
// makes them repeatable), framed by a raised bevel when `bevel` is non-zero.
void KitSteelPlate(QPainter& painter, const QRectF& rect, std::uint64_t seed, int bevel = 2);
// A recess cut into a panel: a dark inside with a shadow under its upper and left edges.
void KitRecess(QPainter& painter, const QRectF& rect, double radius = 3.0);
// A brass face (a button's) filling `rect`, raised, pressed or lit (switched on).
enum class KitFaceState { Up, Down, On };
void KitBrassFace(QPainter& painter, const QRectF& rect, KitFaceState state, double radius = 4.0);
// A domed screw head of `radius` at `centre`, its slot at `angle` degrees.
void KitScrew(QPainter& painter, QPointF centre, double radius, double angle);
// A plate in palette index 199's colour with a thin brass rim around it; the rim lies outside `rect`.
void KitNamePlate(QPainter& painter, const QRect& rect);

// The picture in the kit palette: a pixel of exactly a palette colour keeps that entry (so plates in
// the colour of index 199 join the program's labels seamlessly); every other pixel becomes the nearest
// colour after a fine ordered dither, so that gradients do not band. White, the drawings' transparent
// colour, is never chosen. Pixels whose alpha is below one half become `transparentIndex` when that is
// 0-255 (scene objects drawn with a transparent colour).
TDib8 KitPictureFromImage(const QImage& image, int transparentIndex = -1);
// The kit palette's colour nearest to `color` (never white): an area painted in it keeps one entry.
QColor NearestKitColor(QColor color);
