// @file Composing kit portraits, scaling them into reference pictures and tracing their hot spots.
#include "portrait.h"

#include "catalogue.h"
#include "images/le.h"
#include "palette.h"

#include <algorithm>
#include <cmath>
#include <queue>

namespace {
// Turns chosen kit drawings into a portrait, a smaller reference picture and the clickable
// outlines of its parts. The drawings are painted by category onto a canvas that records which
// category owns each pixel; scaling averages the greys and turns the owners into a set of bits per
// picture pixel. Tracing takes each category's bits, closes them into solid shapes, follows their
// outlines and joins these into one polygon. Encoding writes the polygons as bytes. The masks and
// labels all have the picture's size, row by row.
constexpr int PictureWidth = ReferencePictureWidth;
constexpr int PictureHeight = ReferencePictureHeight;

// Reads the red channel as the grey level, which relies on the palette being grey. An index beyond
// the palette counts as 0, black.
int LevelOf(const TDib8& image, BYTE index) { return index < image.colors.size() ? image.colors[index].rgbRed : 0; }

// A binary mask over the picture.
struct Mask {
  std::vector<std::uint8_t> bits = std::vector<std::uint8_t>(std::size_t(PictureWidth) * PictureHeight, 0);
  // Outside the picture the answer is false, so callers may ask about neighbours without checking
  // the border.
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < PictureWidth && y < PictureHeight && bits[std::size_t(y) * PictureWidth + x] != 0;
  }
  // Unlike At, this does not check its coordinates; callers must stay inside the picture.
  void Set(int x, int y, bool on) { bits[std::size_t(y) * PictureWidth + x] = on ? 1 : 0; }
};

// A pixel is set if any pixel in the square around it is, 5 by 5 for radius 2. The result goes to
// a new mask, as writing into the input would let freshly set pixels spread further.
Mask Dilate(const Mask& in, int radius) {
  Mask out;
  for (int y = 0; y < PictureHeight; ++y)
    for (int x = 0; x < PictureWidth; ++x) {
      bool on = false;
      for (int dy = -radius; dy <= radius && !on; ++dy)
        for (int dx = -radius; dx <= radius && !on; ++dx)
          on = in.At(x + dx, y + dy);
      out.Set(x, y, on);
    }
  return out;
}

// The counterpart of Dilate: a pixel stays only if the whole square around it is set.
Mask Erode(const Mask& in, int radius) {
  Mask out;
  for (int y = 0; y < PictureHeight; ++y)
    for (int x = 0; x < PictureWidth; ++x) {
      bool on = true;
      for (int dy = -radius; dy <= radius && on; ++dy)
        for (int dx = -radius; dx <= radius && on; ++dx) {
          const int sx = x + dx, sy = y + dy;
          // Outside the picture counts as set, so that erosion does not eat parts at its border.
          if (sx >= 0 && sy >= 0 && sx < PictureWidth && sy < PictureHeight) on = in.At(sx, sy);
        }
      out.Set(x, y, on);
    }
  return out;
}

// Sets every pixel that the outside cannot reach (4-connected), so that traced outlines have no holes.
void FillHoles(Mask& mask) {
  Mask outside;
  std::queue<std::pair<int, int>> queue;
  // A pixel is marked when it is queued, not when it is taken out, so none enters the queue twice.
  auto visit = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= PictureWidth || y >= PictureHeight || mask.At(x, y) || outside.At(x, y)) return;
    outside.Set(x, y, true);
    queue.push({x, y});
  };
  // The flood starts from all four borders, because a shape that touches the border can split the
  // outside into separate areas.
  for (int x = 0; x < PictureWidth; ++x) {
    visit(x, 0);
    visit(x, PictureHeight - 1);
  }
  for (int y = 0; y < PictureHeight; ++y) {
    visit(0, y);
    visit(PictureWidth - 1, y);
  }
  while (!queue.empty()) {
    const auto [x, y] = queue.front();
    queue.pop();
    visit(x + 1, y);
    visit(x - 1, y);
    visit(x, y + 1);
    visit(x, y - 1);
  }
  for (int y = 0; y < PictureHeight; ++y)
    for (int x = 0; x < PictureWidth; ++x)
      if (!outside.At(x, y)) mask.Set(x, y, true);
}

// 4-connected components: a label per pixel (0 = none), and the count.
int LabelComponents(const Mask& mask, std::vector<int>& labels) {
  labels.assign(std::size_t(PictureWidth) * PictureHeight, 0);
  int count = 0;
  for (int y0 = 0; y0 < PictureHeight; ++y0)
    for (int x0 = 0; x0 < PictureWidth; ++x0) {
      if (!mask.At(x0, y0) || labels[std::size_t(y0) * PictureWidth + x0] != 0) continue;
      ++count;
      std::queue<std::pair<int, int>> queue;
      queue.push({x0, y0});
      labels[std::size_t(y0) * PictureWidth + x0] = count;
      while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop();
        const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (const auto& n : next) {
          // At also rejects neighbours outside the picture, so this test has to come before the
          // label is indexed.
          if (!mask.At(n[0], n[1])) continue;
          int& label = labels[std::size_t(n[1]) * PictureWidth + n[0]];
          if (label == 0) {
            label = count;
            queue.push({n[0], n[1]});
          }
        }
      }
    }
  return count;
}

using Polygon = std::vector<THotSpotVertex>;

// The outline of one component along pixel edges, clockwise on screen, with a vertex at every turn.
// Pixels that touch only at a corner are kept apart (the tracer turns right there).
Polygon TraceComponent(const std::vector<int>& labels, int label) {
  auto inside = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < PictureWidth && y < PictureHeight &&
           labels[std::size_t(y) * PictureWidth + x] == label;
  };
  // Takes the first pixel of the component in row order. Nothing of the component lies above it or
  // to its left, so its upper left corner is on the outline and the walk can set off to the right
  // along its top edge.
  int startX = -1, startY = -1;
  for (int y = 0; y < PictureHeight && startX < 0; ++y)
    for (int x = 0; x < PictureWidth; ++x)
      if (inside(x, y)) {
        startX = x;
        startY = y;
        break;
      }
  Polygon polygon;
  if (startX < 0) return polygon;
  // Directions clockwise: right, down, left, up.
  const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
  // The cell in quadrant (qx, qy) of a corner.
  auto cell = [&](int cx, int cy, int qx, int qy) { return inside(cx + (qx < 0 ? -1 : 0), cy + (qy < 0 ? -1 : 0)); };
  // Positions are pixel corners, not pixels, so they run up to the picture's width and height. A
  // single pixel at (5, 7) gives (5, 7), (6, 7), (6, 8), (5, 8).
  int x = startX, y = startY, d = 0;
  polygon.push_back({std::int16_t(x), std::int16_t(y)});
  // Four directions at each corner is the most a walk can pass without repeating itself, so the
  // loop ends in any case.
  const std::size_t limit = std::size_t(PictureWidth + 1) * (PictureHeight + 1) * 4;
  for (std::size_t steps = 0; steps < limit; ++steps) {
    x += dx[d];
    y += dy[d];
    // With y growing downwards, heading right puts down on the right-hand side. The component is
    // kept on that side all the way.
    const int rx = -dy[d], ry = dx[d]; // the right-hand side
    const bool aheadRight = cell(x, y, dx[d] + rx, dy[d] + ry);
    const bool aheadLeft = cell(x, y, dx[d] - rx, dy[d] - ry);
    int turn = d;
    // With no pixel ahead on the right the shape ends, so the walk turns right; with pixels ahead
    // on both sides it turns left; with one on the right only it goes straight on.
    if (!aheadRight)
      turn = (d + 1) % 4;
    else if (aheadLeft)
      turn = (d + 3) % 4;
    // The start is already in the polygon, so the walk stops before adding it again.
    if (x == startX && y == startY && turn == 0) break;
    if (turn != d) polygon.push_back({std::int16_t(x), std::int16_t(y)});
    d = turn;
  }
  return polygon;
}

double DistanceToSegment(THotSpotVertex p, THotSpotVertex a, THotSpotVertex b) {
  const double vx = b.x - a.x, vy = b.y - a.y, wx = p.x - a.x, wy = p.y - a.y;
  const double length = vx * vx + vy * vy;
  // When a and b coincide, t is 0 and the result is the distance to that point, with no division
  // by zero.
  const double t = length > 0.0 ? std::clamp((wx * vx + wy * vy) / length, 0.0, 1.0) : 0.0;
  return std::hypot(wx - t * vx, wy - t * vy);
}

// Douglas-Peucker on the open chain points[first..last], marking the vertices to keep.
void Simplify(const Polygon& points, std::size_t first, std::size_t last, double tolerance, std::vector<bool>& keep) {
  // No vertex lies between the ends. The ends themselves are marked by the caller.
  if (last <= first + 1) return;
  double worst = -1.0;
  std::size_t at = first;
  for (std::size_t i = first + 1; i < last; ++i) {
    const double d = DistanceToSegment(points[i], points[first], points[last]);
    if (d > worst) {
      worst = d;
      at = i;
    }
  }
  // The vertex farthest from the chord is kept and splits the chain in two. In the step (0, 0),
  // (4, 0), (4, 1), (8, 1) both inner vertices are about 0.5 off the chord, so tolerances 1.0 and
  // 0.6 remove them.
  if (worst > tolerance) {
    keep[at] = true;
    Simplify(points, first, at, tolerance, keep);
    Simplify(points, at, last, tolerance, keep);
  }
}

// A tolerance of 0 or a loop of fewer than 8 vertices comes back unchanged, so small shapes keep
// their exact outline.
Polygon SimplifyLoop(const Polygon& loop, double tolerance) {
  if (tolerance <= 0.0 || loop.size() < 8) return loop;
  // Split the loop at its first vertex and the vertex farthest from it.
  std::size_t far = 0;
  double best = -1.0;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const double d = std::hypot(loop[i].x - loop[0].x, loop[i].y - loop[0].y);
    if (d > best) {
      best = d;
      far = i;
    }
  }
  // The first vertex is repeated at the end so that the second half is an open chain too, from the
  // far vertex back to the start. The copy is left out of the result.
  Polygon closed = loop;
  closed.push_back(loop[0]);
  std::vector<bool> keep(closed.size(), false);
  keep[0] = keep[far] = keep[closed.size() - 1] = true;
  Simplify(closed, 0, far, tolerance, keep);
  Simplify(closed, far, closed.size() - 1, tolerance, keep);
  Polygon result;
  for (std::size_t i = 0; i + 1 < closed.size(); ++i)
    if (keep[i]) result.push_back(closed[i]);
  return result;
}

// Joins loops into one polygon: each further loop hangs on the polygon by a bridge of a horizontal and
// a vertical segment, walked there and back, so that the bridge contains nothing.
Polygon JoinLoops(std::vector<Polygon> loops) {
  // The loop with the most vertices becomes the base that the others are hung on.
  std::sort(loops.begin(), loops.end(), [](const Polygon& a, const Polygon& b) { return a.size() > b.size(); });
  Polygon joined = loops.empty() ? Polygon{} : loops.front();
  for (std::size_t k = 1; k < loops.size(); ++k) {
    const Polygon& loop = loops[k];
    std::size_t bestA = 0, bestB = 0;
    long best = -1;
    for (std::size_t a = 0; a < joined.size(); ++a)
      for (std::size_t b = 0; b < loop.size(); ++b) {
        // Distance along the axes, which is the length of the bridge. On a tie the first pair
        // found stays.
        const long d = std::labs(long(joined[a].x) - loop[b].x) + std::labs(long(joined[a].y) - loop[b].y);
        if (best < 0 || d < best) {
          best = d;
          bestA = a;
          bestB = b;
        }
      }
    const THotSpotVertex a = joined[bestA], b = loop[bestB];
    // From a = (10, 5) to b = (14, 9) the corner is (14, 5). The path runs a, corner, round the
    // loop from b to b, corner, a. If a and b share a row or column, the corner equals one of them
    // and is left out on that side.
    const THotSpotVertex corner{b.x, a.y};
    Polygon spliced(joined.begin(), joined.begin() + std::ptrdiff_t(bestA) + 1);
    if (!(corner.x == a.x && corner.y == a.y)) spliced.push_back(corner);
    // Runs one step beyond the loop's size to come back to b, which closes the loop before the
    // walk returns.
    for (std::size_t i = 0; i <= loop.size(); ++i)
      spliced.push_back(loop[(bestB + i) % loop.size()]);
    if (!(corner.x == b.x && corner.y == b.y)) spliced.push_back(corner);
    // Starts at bestA again, so a is in the polygon twice, once at each end of the detour.
    spliced.insert(spliced.end(), joined.begin() + std::ptrdiff_t(bestA), joined.end());
    joined = std::move(spliced);
  }
  return joined;
}

// Checks that no set pixel is lost; the polygon may take in more than these pixels. An empty mask
// passes.
bool Covers(const Polygon& polygon, const Mask& pixels) {
  for (int y = 0; y < PictureHeight; ++y)
    for (int x = 0; x < PictureWidth; ++x)
      if (pixels.At(x, y) && !PolygonContainsPoint(polygon, x, y)) return false;
  return true;
}
} // namespace

TPortrait KitPortrait(const std::array<int, PartCategoryCount>& drawings) {
  TPortrait parts{};
  for (int c = 0; c < PartCategoryCount; ++c) {
    // A category without a drawing keeps its zeroed entry, whose priority 0 makes composing and
    // tracing skip it.
    if (drawings[std::size_t(c)] <= 0) continue;
    const TPartCategory& category = PartCategories[std::size_t(c)];
    parts[std::size_t(c)] = {category.defaultX, category.defaultY,     category.width,
                             category.height,   category.pickPriority, std::int16_t(drawings[std::size_t(c)])};
  }
  return parts;
}

KitComposition ComposeKitPortrait(const TPortrait& parts, const KitDrawingLookup& drawings) {
  constexpr int W = 272, H = 345;
  KitComposition result;
  const auto palette = KitPalette();
  result.canvas.width = W;
  result.canvas.height = H;
  result.canvas.colors.assign(palette.begin(), palette.end());
  result.canvas.pixels.assign(std::size_t(W) * H, BYTE(KitWhiteIndex));
  result.owner.assign(std::size_t(W) * H, -1);
  // The category order is the painting order: a later category paints over an earlier one.
  for (int c = 0; c < PartCategoryCount; ++c) {
    const PARTDEF& part = parts[std::size_t(c)];
    if (part.priority == 0 || part.width <= 0 || part.height <= 0) continue;
    const TDib8* drawing = drawings(c, part.drawing);
    if (drawing == nullptr || drawing->width <= 0 || drawing->height <= 0) continue;
    for (int y = 0; y < part.height; ++y) {
      const int cy = part.y + y;
      if (cy < 0 || cy >= H) continue;
      const int sy = y * drawing->height / part.height; // nearest-neighbour, as the canvas stretches
      for (int x = 0; x < part.width; ++x) {
        const int cx = part.x + x;
        if (cx < 0 || cx >= W) continue;
        const int sx = x * drawing->width / part.width;
        const std::size_t source = std::size_t(sy) * drawing->width + sx;
        // Guards against a drawing that holds fewer pixels than its width and height promise.
        if (source >= drawing->pixels.size()) continue;
        const BYTE index = drawing->pixels[source];
        // White is transparent: it leaves both the pixel beneath and its owner as they were.
        if (index == KitWhiteIndex) continue;
        result.canvas.pixels[std::size_t(cy) * W + cx] = index;
        result.owner[std::size_t(cy) * W + cx] = std::int8_t(c);
      }
    }
  }
  return result;
}

// Averages the canvas pixels that fall on each picture pixel, blank paper included, so thin
// strokes turn lighter. A picture pixel that no part reaches stays white.
KitPicture MakeReferencePicture(const KitComposition& composition) {
  KitPicture picture;
  picture.image.width = PictureWidth;
  picture.image.height = PictureHeight;
  picture.image.colors = composition.canvas.colors;
  picture.image.pixels.assign(std::size_t(PictureWidth) * PictureHeight, BYTE(KitWhiteIndex));
  picture.parts.assign(std::size_t(PictureWidth) * PictureHeight, 0);
  std::vector<int> sum(picture.parts.size(), 0), count(picture.parts.size(), 0);
  std::vector<bool> drawn(picture.parts.size(), false);
  const int W = composition.canvas.width, H = composition.canvas.height;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const std::size_t p = std::size_t(KitPictureY(y)) * PictureWidth + KitPictureX(x);
      const std::size_t i = std::size_t(y) * W + x;
      sum[p] += LevelOf(composition.canvas, composition.canvas.pixels[i]);
      ++count[p];
      if (composition.owner[i] >= 0) {
        drawn[p] = true;
        // One picture pixel can gather several categories, so each has its own bit. The 16-bit
        // type limits this to 16 categories.
        picture.parts[p] = std::uint16_t(picture.parts[p] | (1u << composition.owner[i]));
      }
    }
  for (std::size_t p = 0; p < picture.parts.size(); ++p) {
    if (!drawn[p] || count[p] == 0) continue;
    // Half the count is added to round to the nearest level: a sum of 500 over 3 pixels gives 501
    // / 3 = 167, not 166.
    const int level = (sum[p] + count[p] / 2) / count[p];
    // The level is capped at the last grey, so a drawn pixel that averages close to white still
    // gets a grey's index.
    picture.image.pixels[p] = KitGreyIndex(std::min(level, KitGreyLevel(KitGreyCount - 1)));
  }
  return picture;
}

std::vector<KitHotSpot> TraceHotSpots(const TPortrait& parts, const KitPicture& picture) {
  std::vector<KitHotSpot> spots;
  // Goes from the last category to the first, so the parts painted on top come first in the list.
  for (int c = PartCategoryCount - 1; c >= 0; --c) {
    const PARTDEF& part = parts[std::size_t(c)];
    if (part.priority == 0) continue;
    Mask pixels;
    bool any = false;
    for (int y = 0; y < PictureHeight; ++y)
      for (int x = 0; x < PictureWidth; ++x)
        if (picture.parts[std::size_t(y) * PictureWidth + x] & (1u << c)) {
          pixels.Set(x, y, true);
          any = true;
        }
    // A part that is wholly covered by others owns no pixels and gets no spot.
    if (!any) continue;
    // Close small gaps between strokes, so that a part is one or a few solid shapes.
    Mask region = Erode(Dilate(pixels, 2), 1);
    // Must come before tracing, because TraceComponent follows just one outline per component and
    // would ignore a hole.
    FillHoles(region);
    std::vector<int> labels;
    const int count = LabelComponents(region, labels);
    std::vector<Polygon> exact;
    for (int label = 1; label <= count; ++label)
      exact.push_back(TraceComponent(labels, label));
    Polygon polygon;
    // Tries the coarsest outline first and takes the first that still contains all the part's
    // pixels. The last tolerance, 0, uses the exact loops, and its polygon is kept whatever the
    // check says.
    for (double tolerance : {1.0, 0.6, 0.0}) {
      std::vector<Polygon> loops;
      for (const Polygon& loop : exact)
        loops.push_back(SimplifyLoop(loop, tolerance));
      polygon = JoinLoops(loops);
      if (Covers(polygon, pixels)) break;
    }
    spots.push_back({KitDrawingName(c, part.drawing), std::move(polygon)});
  }
  return spots;
}

std::vector<std::uint8_t> EncodeHotSpotFile(const std::vector<KitHotSpot>& spots) {
  std::vector<std::uint8_t> file;
  PutU16(file, std::uint16_t(spots.size()));
  for (const KitHotSpot& spot : spots) {
    const std::size_t n = spot.vertices.size();
    // The size counts the bytes after the vertex count: 4 vertices and a name of 5 letters give 16
    // + 5 + 1 + 2 = 24, with the name's closing zero and the final zero word. It is a 16-bit
    // field, which limits a spot to about 16,000 vertices.
    PutU16(file, std::uint16_t(4 * n + spot.name.size() + 1 + 2));
    PutU16(file, std::uint16_t(n));
    for (const THotSpotVertex& v : spot.vertices) {
      PutU16(file, std::uint16_t(v.x));
      PutU16(file, std::uint16_t(v.y));
    }
    file.insert(file.end(), spot.name.begin(), spot.name.end());
    file.push_back(0);
    PutU16(file, 0);
  }
  return file;
}
