// @file Headwear over the hair: flat cap, beret, knitted hat, baseball cap, fedora, military cap,
// headscarf, hood, helmet, fur hat with ear flaps and bowler, each sitting on the top of the head.
#include "face.h"
#include "parts.h"

#include <algorithm>

namespace {
// Turns a number into one hat picture: the remainder picks one of eleven kinds, and values drawn
// from r_ vary its tone and proportions. DrawHeadwear builds a HatDrawing, whose Draw sets the
// shared tone_, runs the one method for that kind and finishes the board. That method lays its
// shapes from back to front, and where a brim or edge crosses the forehead it ends with Shadow.
// All of them work on the same board_ and r_, so the order of calls decides both what lies on top
// and which random value goes where. The enumerators are cast from a number, so reordering them
// changes which hat a number gives.
enum class Hat { FlatCap, Beret, Knitted, Baseball, Fedora, Military, Headscarf, Hood, Helmet, FurHat, Bowler };

// One object serves one hat. Draw keeps adding to the same board_ and moves r_ on, so a second
// Draw would neither start afresh nor repeat the first.
class HatDrawing {
public:
  explicit HatDrawing(int number) : number_(number), r_(11, number), board_(BoardFor(11)) {}

  TDib8 Draw() {
    // This is the first value taken from r_ for each kind of hat. Drawing it later would shift the
    // values that the hat methods get for y, tilt and the folds.
    tone_ = r_.Uniform(0.12, 0.4);
    // Numbers count from 1: 1 gives FlatCap, 11 gives Bowler and 12 is FlatCap again with other
    // random values. 0 gives -1, which matches no case, so the board is finished with no hat on
    // it.
    switch (Hat((number_ - 1) % 11)) {
    case Hat::FlatCap:
      FlatCap();
      break;
    case Hat::Beret:
      Beret();
      break;
    case Hat::Knitted:
      Knitted();
      break;
    case Hat::Baseball:
      Baseball();
      break;
    case Hat::Fedora:
      Fedora();
      break;
    case Hat::Military:
      Military();
      break;
    case Hat::Headscarf:
      Headscarf();
      break;
    case Hat::Hood:
      Hood();
      break;
    case Hat::Helmet:
      Helmet();
      break;
    case Hat::FurHat:
      FurHat();
      break;
    case Hat::Bowler:
      Bowler();
      break;
    }
    return board_.Finish();
  }

private:
  // A filled, shaded, outlined piece of the hat.
  void Piece(const QPainterPath& area, double tone, double line = 1.6) {
    // Cover has to come before the tone and the line, which belong on top of it. Hats with
    // overlapping pieces depend on this order, piece after piece.
    board_.Cover(area);
    board_.Tone(area, tone, 1.5);
    QPainterPath shadow;
    // The side away from the light starts 20 to the right of the middle and gets a second tone on
    // top of the first. The strip ends at y 200, below the lowest point of each hat here. A shape
    // that stays within 20 of the middle gets no second tone.
    shadow.addRect(FaceX + 20.0, 0.0, 120.0, 200.0);
    board_.Tone(area.intersected(shadow), 0.12, 14.0, area);
    board_.Stroke(area, line, 1.0, {0.0, 0.0, 1.0, 0.5});
  }
  // Callers pass the height at which the brim's lower edge ends in the middle, so the band starts
  // right beneath it. The points run along the top and back along the bottom, which keeps the
  // closed curve from crossing itself. With y 98 the band goes from 99 to 107 in the middle, and
  // its lower ends are 4 further in than its upper ones.
  void Shadow(double y, double half) {
    // The brim's shadow on the forehead.
    QPainterPath band =
        SmoothCurve({Side(-1.0, half, y), Side(1.0, 0.0, y + 1.0), Side(1.0, half, y), Side(1.0, half - 4.0, y + 7.0),
                     Side(1.0, 0.0, y + 9.0), Side(-1.0, half - 4.0, y + 7.0)},
                    true);
    board_.Tone(band, 0.25, 4.0);
  }

  void FlatCap() {
    // y is the height of the hat's lower edge, and the pieces below are placed from it so that
    // they move together. With y 84 the crown ends at 80 in the middle, the peak runs from 76 to
    // 98 over it, and the shadow starts at 98.
    const double y = r_.Uniform(84.0, 92.0);
    const QPainterPath crown = SymmetricOutline({Side(1.0, 0.0, 26.5), Side(1.0, 32.0, 27.5), Side(1.0, 56.0, 35.0),
                                                 Side(1.0, 74.0, 48.0), Side(1.0, 84.0, 64.0), Side(1.0, 89.0, y - 4.0),
                                                 Side(1.0, 74.0, y), Side(1.0, 0.0, y - 4.0)});
    Piece(crown, tone_);
    Piece(SymmetricOutline({Side(1.0, 0.0, y - 8.0), Side(1.0, 58.0, y - 4.0), Side(1.0, 66.0, y + 4.0),
                            Side(1.0, 40.0, y + 12.0), Side(1.0, 0.0, y + 14.0)}),
          tone_ + 0.12);
    Shadow(y + 14.0, 40.0);
    // The seam of the crown, the button on top.
    board_.Stroke(SmoothCurve({Side(-1.0, 64.0, 50.0), Side(1.0, 0.0, 40.0), Side(1.0, 64.0, 50.0)}), 0.8, 0.5,
                  {0.2, 0.2, 0.1, 0.0});
    Tweed(crown);
  }
  // The seed is made from the number and not taken from r_, so the hatching uses up none of the
  // hat's random values.
  void Tweed(const QPainterPath& area) { board_.Hatch(area, 35.0, 3.0, 0.45, 0.3, 900u + number_); }

  void Beret() {
    // The tilt moves a single point on one side, so the beret hangs over there: 104 to 112 from
    // the middle, against 86 on the other side. The band and the shadow stay where they are.
    const double tilt = r_.Uniform(6.0, 14.0);
    QPainterPath body = SmoothCurve({Side(-1.0, 78.0, 78.0), Side(-1.0, 86.0, 60.0), Side(-1.0, 60.0, 32.0),
                                     Side(1.0, 10.0, 26.5), Side(1.0, 76.0, 38.0), Side(1.0, 98.0 + tilt, 62.0),
                                     Side(1.0, 88.0, 80.0), Side(1.0, 40.0, 86.0), Side(-1.0, 30.0, 86.0)},
                                    true);
    Piece(body, tone_ + 0.15);
    QPainterPath band =
        SmoothCurve({Side(-1.0, 74.0, 80.0), Side(-1.0, 30.0, 89.0), Side(1.0, 30.0, 89.0), Side(1.0, 74.0, 82.0),
                     Side(1.0, 72.0, 88.0), Side(1.0, 30.0, 96.0), Side(-1.0, 30.0, 96.0), Side(-1.0, 74.0, 86.0)},
                    true);
    Piece(band, tone_ + 0.25, 1.2);
    QPainterPath stalk(Side(1.0, 4.0, 27.0));
    stalk.lineTo(Side(1.0, 10.0, 26.5));
    board_.Stroke(stalk, 2.0, 1.0, {0.1, 0.3, 0.5, 0.0});
    Shadow(96.0, 36.0);
  }

  void Knitted() {
    const double y = r_.Uniform(86.0, 92.0);
    QPainterPath crown = SymmetricOutline({Side(1.0, 0.0, 27.0), Side(1.0, 36.0, 29.0), Side(1.0, 60.0, 37.0),
                                           Side(1.0, 78.0, 54.0), Side(1.0, 87.0, y - 12.0), Side(1.0, 0.0, y - 14.0)});
    Piece(crown, tone_);
    QPainterPath cuff = SymmetricOutline(
        {Side(1.0, 0.0, y - 16.0), Side(1.0, 87.0, y - 14.0), Side(1.0, 89.0, y), Side(1.0, 0.0, y + 2.0)});
    Piece(cuff, tone_ + 0.1, 1.4);
    // The clip joins crown and cuff, so each rib runs unbroken from one to the other. The ribs
    // start and end a little outside the knitting, at y + 4 against the cuff's y + 2, and the clip
    // trims them to its edge.
    board_.SetClip(crown.united(cuff));
    // The 33 ribs fan out from the top: neighbours are 3.24 apart there and 5.4 apart at the foot.
    // The outermost, i = 16, goes from 51.84 to 86.4 from the middle, just inside the cuff's 89.
    for (int i = -16; i <= 16; ++i) {
      QPainterPath rib(QPointF(FaceX + i * 5.4 * 0.6, 27.0));
      rib.quadTo(QPointF(FaceX + i * 5.4 * 0.95, 58.0), QPointF(FaceX + i * 5.4, y + 4.0));
      board_.Stroke(rib, 0.8, 0.45, {0.0, 0.0, 1.0, 0.0});
    }
    // The clip must go before the pompom, whose top at 26.5 stands above the crown's 27, and
    // before the shadow, which starts below the cuff.
    board_.ClearClip();
    // A pompom.
    QPainterPath pom;
    pom.addEllipse(QPointF(FaceX, 32.5), 9.0, 6.0);
    board_.Cover(pom);
    board_.Tone(pom, tone_, 1.0);
    board_.Stipple(pom, 60, 0.6, 0.8, 950u + number_);
    board_.Stroke(pom, 0.8, 0.7, {0.0, 0.0, 1.0, 0.3});
    Shadow(y + 2.0, 40.0);
  }

  void Baseball() {
    // The crown ends at y - 6 in the middle and the peak starts at y - 8, so the peak overlaps it
    // by 2 and leaves no gap.
    const double y = r_.Uniform(86.0, 92.0);
    Piece(SymmetricOutline({Side(1.0, 0.0, 26.5), Side(1.0, 34.0, 27.5), Side(1.0, 58.0, 36.0), Side(1.0, 76.0, 50.0),
                            Side(1.0, 85.0, 66.0), Side(1.0, 89.0, y - 2.0), Side(1.0, 0.0, y - 6.0)}),
          tone_);
    Piece(SymmetricOutline({Side(1.0, 0.0, y - 8.0), Side(1.0, 46.0, y - 6.0), Side(1.0, 56.0, y + 4.0),
                            Side(1.0, 30.0, y + 14.0), Side(1.0, 0.0, y + 16.0)}),
          tone_ + 0.2);
    // The seams spread as they come down: the one for 24 starts 7.2 from the middle and ends 31.2
    // from it, while the one for 0 runs straight down.
    for (double x : {-24.0, 0.0, 24.0}) {
      QPainterPath seam(QPointF(FaceX + x * 0.3, 27.0));
      seam.quadTo(QPointF(FaceX + x * 1.0, 50.0), QPointF(FaceX + x * 1.3, y - 6.0));
      board_.Stroke(seam, 0.8, 0.6, {0.1, 0.1, 0.1, 0.0});
    }
    QPainterPath button;
    button.addEllipse(QPointF(FaceX, 28.5), 3.5, 2.0);
    board_.Fill(button, 0.7);
    Shadow(y + 16.0, 30.0);
  }

  void Fedora() {
    const double y = r_.Uniform(78.0, 86.0);
    // The brim goes first, so that the crown drawn next hides its back edge. Its ends turn up,
    // from y - 6 at 84 out to y - 14 at 108.
    Piece(SymmetricOutline({Side(1.0, 0.0, y - 4.0), Side(1.0, 84.0, y - 6.0), Side(1.0, 108.0, y - 14.0),
                            Side(1.0, 102.0, y + 2.0), Side(1.0, 70.0, y + 8.0), Side(1.0, 0.0, y + 10.0)}),
          tone_ + 0.1);
    QPainterPath crown =
        SymmetricOutline({Side(1.0, 0.0, 27.0), Side(1.0, 16.0, 27.5), Side(1.0, 40.0, 26.5), Side(1.0, 66.0, 34.0),
                          Side(1.0, 80.0, 52.0), Side(1.0, 83.0, y - 2.0), Side(1.0, 0.0, y)});
    Piece(crown, tone_);
    // The band shares its lower edge with the crown and must follow it. Its tone is the darkest
    // here, up to 0.75 when tone_ is 0.4.
    QPainterPath band = SymmetricOutline(
        {Side(1.0, 0.0, y - 14.0), Side(1.0, 82.0, y - 14.0), Side(1.0, 83.0, y - 2.0), Side(1.0, 0.0, y)});
    Piece(band, tone_ + 0.35, 1.0);
    board_.Stroke(SmoothCurve({Side(1.0, 0.0, 30.0), Side(1.0, 2.0, 48.0)}), 1.0, 0.6,
                  {0.3, 0.3, 0.1, 0.0}); // the dent
    Shadow(y + 10.0, 50.0);
  }

  void Military() {
    const double y = r_.Uniform(84.0, 92.0);
    // Crown, band and peak each overlap the one before, by 4 in the middle, so their order
    // matters. The peak keeps a tone of 0.55 whatever tone_ is.
    Piece(SymmetricOutline({Side(1.0, 0.0, 26.0), Side(1.0, 70.0, 30.0), Side(1.0, 104.0, 44.0), Side(1.0, 90.0, 58.0),
                            Side(1.0, 76.0, y - 14.0), Side(1.0, 0.0, y - 12.0)}),
          tone_);
    Piece(SymmetricOutline(
              {Side(1.0, 0.0, y - 16.0), Side(1.0, 75.0, y - 16.0), Side(1.0, 76.0, y - 2.0), Side(1.0, 0.0, y)}),
          tone_ + 0.3, 1.4);
    Piece(SymmetricOutline({Side(1.0, 0.0, y - 4.0), Side(1.0, 56.0, y - 2.0), Side(1.0, 60.0, y + 6.0),
                            Side(1.0, 30.0, y + 12.0), Side(1.0, 0.0, y + 13.0)}),
          0.55);
    // Badge.
    QPainterPath badge;
    badge.addEllipse(QPointF(FaceX, y - 24.0), 7.0, 8.0);
    board_.Cover(badge);
    board_.Stroke(badge, 1.2, 1.0, {0.0, 0.0, 1.0, 0.0});
    QPainterPath star;
    // Ten points 36 degrees apart alternate between radius 5 and 2.2, which makes a star of five
    // points. The start at -90 degrees points up because y grows downwards: the first point is at
    // y - 29. The outer radius of 5 stays inside the badge, whose radii are 7 and 8.
    for (int i = 0; i < 10; ++i) {
      const double a = -M_PI / 2 + i * M_PI / 5;
      const double rr = i % 2 == 0 ? 5.0 : 2.2;
      const QPointF q(FaceX + rr * std::cos(a), y - 24.0 + rr * std::sin(a));
      if (i == 0)
        star.moveTo(q);
      else
        star.lineTo(q);
    }
    star.closeSubpath();
    board_.Fill(star, 0.6);
    Shadow(y + 13.0, 34.0);
  }

  void Headscarf() {
    // The outline goes down the outside of one side, back up along the face, across the forehead
    // and round the other side the same way. The face is therefore outside the area, and the clip
    // below keeps folds and dots off it.
    const QPainterPath scarf =
        SmoothCurve({Side(1.0, 0.0, 26.5), Side(1.0, 58.0, 32.0), Side(1.0, 87.0, 66.0), Side(1.0, 92.0, 120.0),
                     Side(1.0, 86.0, 164.0), Side(1.0, 74.0, 161.0), Side(1.0, 76.0, 120.0), Side(1.0, 66.0, 94.0),
                     Side(1.0, 30.0, 82.0), Side(-1.0, 30.0, 82.0), Side(-1.0, 66.0, 94.0), Side(-1.0, 76.0, 120.0),
                     Side(-1.0, 74.0, 161.0), Side(-1.0, 86.0, 164.0), Side(-1.0, 92.0, 120.0), Side(-1.0, 87.0, 66.0),
                     Side(-1.0, 58.0, 32.0)},
                    true);
    Piece(scarf, tone_ * 0.6);
    // A pattern of dots and the folds of the cloth.
    board_.SetClip(scarf);
    for (int i = 0; i < 7; ++i) {
      const double x = r_.Uniform(-80.0, 80.0);
      QPainterPath fold(QPointF(FaceX + x * 0.5, 34.0));
      // Each fold spreads as it falls: for x = 80 it starts 40 from the middle and ends 88 from
      // it. Folds near the middle run on down to 130, and the clip cuts them where the cloth ends
      // above the face.
      fold.quadTo(QPointF(FaceX + x, 80.0), QPointF(FaceX + x * 1.1, 130.0));
      board_.Stroke(fold, 0.9, 0.45, {0.3, 0.3, 0.1, 0.0});
    }
    board_.Stipple(scarf, 140, 1.1, 0.55, 970u + number_);
    board_.ClearClip();
    // This repeats the edge over the forehead as a heavier line. It comes after ClearClip, as the
    // clip would keep only the half of the line that lies on the cloth.
    board_.Stroke(
        SmoothCurve({Side(-1.0, 66.0, 94.0), Side(-1.0, 30.0, 82.0), Side(1.0, 30.0, 82.0), Side(1.0, 66.0, 94.0)}),
        2.0, 1.0, {0.1, 0.1, 0.3, 0.4});
  }

  void Hood() {
    // Over the head and straight down the sides, closed along the bottom.
    QPainterPath outer =
        SmoothCurve({Side(-1.0, 97.0, 166.0), Side(-1.0, 98.0, 140.0), Side(-1.0, 96.0, 110.0), Side(-1.0, 88.0, 66.0),
                     Side(-1.0, 60.0, 32.0), Side(1.0, 0.0, 26.5), Side(1.0, 60.0, 32.0), Side(1.0, 88.0, 66.0),
                     Side(1.0, 96.0, 110.0), Side(1.0, 98.0, 140.0), Side(1.0, 97.0, 166.0)});
    outer.closeSubpath();
    const QPainterPath opening =
        SmoothCurve({Side(1.0, 0.0, 66.0), Side(1.0, 54.0, 76.0), Side(1.0, 74.0, 118.0), Side(1.0, 76.0, 168.0),
                     Side(-1.0, 76.0, 168.0), Side(-1.0, 74.0, 118.0), Side(-1.0, 54.0, 76.0)},
                    true);
    // The opening reaches down to 168, past the hood's bottom at 166, so the cut goes right
    // through the lower edge and leaves an arch with two sides, not a ring.
    const QPainterPath hood = outer.subtracted(opening);
    Piece(hood, tone_ + 0.05, 1.4);
    // The rolled hem round the face, and the shadow it throws inside.
    const QPainterPath hem =
        SmoothCurve({Side(-1.0, 81.0, 166.0), Side(-1.0, 80.0, 116.0), Side(-1.0, 58.0, 70.0), Side(1.0, 0.0, 60.0),
                     Side(1.0, 58.0, 70.0), Side(1.0, 80.0, 116.0), Side(1.0, 81.0, 166.0)});
    board_.Stroke(hem, 1.0, 0.8, {0.1, 0.1, 0.3, 0.3});
    // The rim is the opening less a copy that is narrower and set lower: 5 deep at the top, from
    // 66 to 71, and 4 wide at the sides. The copy also reaches further down, to 172, which keeps
    // the rim from closing along the bottom.
    QPainterPath rim = opening.subtracted(
        SmoothCurve({Side(1.0, 0.0, 71.0), Side(1.0, 51.0, 81.0), Side(1.0, 70.0, 122.0), Side(1.0, 72.0, 172.0),
                     Side(-1.0, 72.0, 172.0), Side(-1.0, 70.0, 122.0), Side(-1.0, 51.0, 81.0)},
                    true));
    board_.Cover(rim);
    board_.Tone(rim, 0.35, 2.0);
    // Soft folds of the cloth over the crown and down the sides.
    board_.SetClip(hood);
    for (int k = 0; k < 6; ++k) {
      const double side = k % 2 == 0 ? 1.0 : -1.0;
      // k / 2 is a whole-number division, so each side gets three folds, about 20, 42 and 64 out,
      // each moved by up to 4. The clip removes whatever part of them would cross the face.
      const double out = 20.0 + (k / 2) * 22.0 + r_.Uniform(-4.0, 4.0);
      board_.Stroke(SmoothCurve({Side(side, out * 0.6, 34.0), Side(side, out, 60.0 + out * 0.3),
                                 Side(side, out + 8.0, 110.0 + out * 0.3)}),
                    0.8, 0.45, {0.4, 0.4, 0.05, 0.2});
    }
    board_.ClearClip();
    board_.Stroke(SmoothCurve({Side(1.0, 0.0, 27.0), Side(1.0, 0.0, 60.0)}), 0.9, 0.5,
                  {0.2, 0.2, 0.1, 0.0}); // the seam
  }

  void Helmet() {
    const double y = r_.Uniform(86.0, 94.0);
    QPainterPath shell = SymmetricOutline({Side(1.0, 0.0, 26.5), Side(1.0, 50.0, 31.0), Side(1.0, 80.0, 56.0),
                                           Side(1.0, 87.0, y - 4.0), Side(1.0, 0.0, y - 6.0)});
    Piece(shell, tone_ * 0.5);
    // The rim overlaps the shell's lower edge and reaches 98 from the middle against the shell's
    // 87, so it must be drawn after it.
    Piece(SymmetricOutline(
              {Side(1.0, 0.0, y - 8.0), Side(1.0, 96.0, y - 6.0), Side(1.0, 98.0, y + 2.0), Side(1.0, 0.0, y + 4.0)}),
          tone_ * 0.5 + 0.1, 1.4);
    // The ridge down the middle and the shine on the lit side.
    for (double side : {-1.0, 1.0})
      board_.Stroke(SmoothCurve({Side(side, 7.0, 29.0), Side(side, 9.0, 60.0), Side(side, 10.0, y - 8.0)}), 1.0, 0.8,
                    {0.2, 0.2, 0.2, 0.3});
    Shadow(y + 4.0, 50.0);
  }

  void FurHat() {
    const double y = r_.Uniform(82.0, 90.0);
    QPainterPath flaps =
        SmoothCurve({Side(1.0, 0.0, 26.5), Side(1.0, 70.0, 32.0), Side(1.0, 96.0, 66.0), Side(1.0, 100.0, 150.0),
                     Side(1.0, 88.0, 164.0), Side(1.0, 74.0, 150.0), Side(1.0, 74.0, y + 4.0), Side(1.0, 0.0, y + 8.0),
                     Side(-1.0, 74.0, y + 4.0), Side(-1.0, 74.0, 150.0), Side(-1.0, 88.0, 164.0),
                     Side(-1.0, 100.0, 150.0), Side(-1.0, 96.0, 66.0), Side(-1.0, 70.0, 32.0)},
                    true);
    // The flaps skip Piece because Fur strokes the outline itself, after the tufts. Piece would
    // put its line beneath them.
    board_.Cover(flaps);
    board_.Tone(flaps, tone_ + 0.1, 2.0);
    Fur(flaps);
    QPainterPath crown = SymmetricOutline(
        {Side(1.0, 0.0, 40.0), Side(1.0, 60.0, 44.0), Side(1.0, 66.0, y - 18.0), Side(1.0, 0.0, y - 16.0)});
    // The front panel comes after the fur, so that its Cover lies over the tufts and the fur is
    // left as a border round it.
    Piece(crown, tone_ * 0.8, 1.2);
    Shadow(y + 8.0, 46.0);
  }
  void Fur(const QPainterPath& area) {
    const QRectF bounds = area.boundingRect();
    board_.SetClip(area);
    // The count comes from the bounding box, but the tufts all land inside the shape. A box of 200
    // by 138 asks for 4600 tufts; a shape filling half of it would get one for every 3 units of
    // area instead of 6.
    const int count = int(bounds.width() * bounds.height() / 6.0);
    // i counts tufts placed and tries counts points drawn, so a point outside the shape costs only
    // a try. The limit of 8 tries per tuft ends the loop even if the shape fills hardly any of its
    // box.
    for (int i = 0, tries = 0; i < count && tries < count * 8; ++tries) {
      const QPointF at(r_.Uniform(bounds.left(), bounds.right()), r_.Uniform(bounds.top(), bounds.bottom()));
      if (!area.contains(at)) continue;
      ++i;
      QPainterPath tuft(at);
      tuft.lineTo(at + QPointF(r_.Uniform(-2.5, 2.5), r_.Uniform(2.0, 4.5)));
      board_.Stroke(tuft, 0.7, r_.Uniform(0.4, 0.9), {0.3, 0.5, 0.1, 0.0});
    }
    board_.ClearClip();
    // The outline waits until the clip is gone, so that its full width shows on both sides of the
    // edge.
    board_.Stroke(area, 1.0, 0.8, {0.0, 0.0, 1.0, 0.5});
  }

  void Bowler() {
    const double y = r_.Uniform(80.0, 88.0);
    // The brim lies behind the dome, which is drawn over its back edge, and its ends curl up to y
    // - 14.
    Piece(SymmetricOutline({Side(1.0, 0.0, y - 6.0), Side(1.0, 84.0, y - 8.0), Side(1.0, 100.0, y - 14.0),
                            Side(1.0, 98.0, y), Side(1.0, 0.0, y + 6.0)}),
          tone_ + 0.25);
    QPainterPath dome = SymmetricOutline({Side(1.0, 0.0, 26.5), Side(1.0, 34.0, 27.5), Side(1.0, 58.0, 36.0),
                                          Side(1.0, 77.0, 52.0), Side(1.0, 82.0, y - 4.0), Side(1.0, 0.0, y - 2.0)});
    Piece(dome, tone_ + 0.2);
    QPainterPath shine;
    shine.addEllipse(QPointF(FaceX - 30.0, 44.0), 12.0, 7.0);
    Piece(SymmetricOutline(
              {Side(1.0, 0.0, y - 14.0), Side(1.0, 81.0, y - 14.0), Side(1.0, 82.0, y - 4.0), Side(1.0, 0.0, y - 2.0)}),
          0.6, 1.0);
    Shadow(y + 6.0, 50.0);
  }

  int number_;
  KitRandom r_;
  InkBoard board_;
  // Draw replaces this value before any hat method reads it.
  double tone_ = 0.2;
};
} // namespace

// Each call has its own random source and board, so nothing carries over from one hat to the next.
TDib8 DrawHeadwear(int number) {
  HatDrawing drawing(number);
  return drawing.Draw();
}
