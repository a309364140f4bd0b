// @file The face that every drawing is designed on: where its features sit on the 272 x 345 canvas,
// and small helpers shared by the drawings of the categories.
#pragma once

#include "art/ink.h"
#include "art/random.h"
#include "catalogue.h"

#include <QPointF>
#include <cmath>
#include <vector>

// Canvas coordinates of the common face.
inline constexpr double FaceX = 143.0;      // vertical centre line
inline constexpr double BrowY = 132.0;      // eyebrows
inline constexpr double EyeY = 150.0;       // eye line
inline constexpr double NoseTopY = 140.0;   // the bridge starts between the eyes
inline constexpr double NoseBaseY = 206.0;  // under the nostrils
inline constexpr double MouthY = 219.0;     // the parting line of the lips
inline constexpr double ChinY = 261.0;      // bottom of the chin
inline constexpr double FaceTopY = 141.0;   // the face oval begins here; above it the hair's drawing
inline constexpr double TempleHalf = 69.0;  // half-width of the head where hair and face oval meet
inline constexpr double NeckStartY = 252.0; // neck lines start under the jaw

// A drawing board at the category's default position and natural size.
inline InkBoard BoardFor(int category) {
  const TPartCategory& c = PartCategories[std::size_t(category)];
  return InkBoard(c.width, c.height, c.defaultX, c.defaultY);
}

// A point given by its distance `out` from the centre line towards `side` (-1 left, +1 right) and y.
inline QPointF Side(double side, double out, double y) { return {FaceX + side * out, y}; }

// Points of one side mirrored to the other side.
inline std::vector<QPointF> Mirrored(const std::vector<QPointF>& points) {
  std::vector<QPointF> result;
  for (const QPointF& p : points)
    result.push_back(MirrorPoint(p));
  return result;
}

// A closed outline through points of the right half, continued through their mirror images on the left
// half (the points run from the top of the centre line down the right side to the bottom).
inline QPainterPath SymmetricOutline(const std::vector<QPointF>& rightHalf) {
  std::vector<QPointF> points = rightHalf;
  for (auto it = rightHalf.rbegin() + 1; it != rightHalf.rend() - 1; ++it)
    points.push_back(MirrorPoint(*it));
  return SmoothCurve(points, true);
}

inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }

// The outline that every head of hair stays inside and every hat covers wherever it sits on the head:
// right half, from the top of the centre line down.
inline QPainterPath CrownEnvelope() {
  return SymmetricOutline({Side(1.0, 0.0, 28.5), Side(1.0, 28.0, 31.0), Side(1.0, 50.0, 38.5), Side(1.0, 66.0, 50.0),
                           Side(1.0, 76.0, 64.0), Side(1.0, 81.0, 80.0), Side(1.0, 84.0, 94.0), Side(1.0, 92.0, 110.0),
                           Side(1.0, 94.0, 130.0), Side(1.0, 94.0, 170.0), Side(1.0, 130.0, 200.0),
                           Side(1.0, 130.0, 340.0), Side(1.0, 0.0, 345.0)});
}
