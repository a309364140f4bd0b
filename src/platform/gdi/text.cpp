// @file Fonts and text: glyphs rasterised by Qt without anti-aliasing and drawn as palette indices.
#include "platform/gdi/cp1251.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/sys/files.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <ft2build.h>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>
#include FT_FREETYPE_H

namespace {

QString ToQString(std::string_view cp1251) {
  const std::u16string text = Cp1251ToUtf16(cp1251);
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// A face without a name, or the stock system font's, resolves to this one.
constexpr const char* kDefaultFace = "Arial";
// Font files are read whole; the largest of the Cyrillic faces is a few megabytes.
constexpr std::size_t kMaxFontFileBytes = std::size_t{64} << 20;
// Cell height of the stock system font and of fonts that ask for height 0.
constexpr int kDefaultCellHeight = 16;
// Text taller than this shows nothing more on the screen; from about 16000 pixels on, Qt's font metrics
// overflow, so a damaged label's or help file's height is held below them.
constexpr int kMaxPixelSize = 4096;
// The first estimate of the character height that fills a cell is within two pixels of it for every
// scalable face; a face whose cell does not follow its size ends the search after this many steps
// instead of making the font system load one size after another.
constexpr int kMaxSizeSteps = 8;

QFont MakeQFont(const LOGFONT& lf, int pixelSize) {
  QFont font(lf.lfFaceName.empty() ? QString(kDefaultFace) : ToQString(lf.lfFaceName));
  font.setPixelSize(std::max(1, pixelSize));
  font.setWeight(QFont::Weight(std::clamp(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight, 1, 1000)));
  font.setItalic(lf.lfItalic);
  font.setUnderline(lf.lfUnderline);
  font.setKerning(false);
  font.setStyleStrategy(QFont::NoAntialias);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

int CellHeight(const QFont& font) {
  const QFontMetrics metrics(font);
  return metrics.ascent() + metrics.descent();
}

// The character height in pixels that a description asks for.
int PixelSizeOf(const LOGFONT& lf) {
  const int requested = lf.lfHeight;
  if (requested < 0) return requested < -kMaxPixelSize ? kMaxPixelSize : -requested;
  // A cell height: the largest character height whose cell fits in it.
  const int cell = requested == 0 ? kDefaultCellHeight : std::min(requested, kMaxPixelSize);
  const int cellAtCell = std::max(1, CellHeight(MakeQFont(lf, cell)));
  int pixelSize = int(std::clamp(std::int64_t{cell} * cell / cellAtCell, std::int64_t{1}, std::int64_t{kMaxPixelSize}));
  for (int step = 0; step < kMaxSizeSteps && pixelSize > 1 && CellHeight(MakeQFont(lf, pixelSize)) > cell; ++step)
    --pixelSize;
  for (int step = 0;
       step < kMaxSizeSteps && pixelSize < kMaxPixelSize && CellHeight(MakeQFont(lf, pixelSize + 1)) <= cell; ++step)
    ++pixelSize;
  return pixelSize;
}

struct TResolvedFont {
  QFont font;
  int ascent = 0, descent = 0;
};

// Fonts resolved so far, by description. A label makes its font each time it is drawn and a help page
// one for each run, so each description's size search, and the font system's loading of its face, is
// done once. Bounded by its number of fonts; emptied when full and whenever the fonts that faces resolve
// to change.
using TFontKey = std::tuple<std::string, int, int, bool, bool>;
std::map<TFontKey, TResolvedFont>& ResolvedFonts() {
  static std::map<TFontKey, TResolvedFont> fonts;
  return fonts;
}
constexpr std::size_t kMaxResolvedFonts = 1024;

const TResolvedFont& Resolve(const LOGFONT& lf) {
  auto& fonts = ResolvedFonts();
  TFontKey key{lf.lfFaceName, lf.lfHeight, lf.lfWeight, lf.lfItalic, lf.lfUnderline};
  if (const auto found = fonts.find(key); found != fonts.end()) return found->second;
  if (fonts.size() >= kMaxResolvedFonts) fonts.clear();
  TResolvedFont resolved{MakeQFont(lf, PixelSizeOf(lf))};
  const QFontMetrics metrics(resolved.font);
  resolved.ascent = metrics.ascent();
  resolved.descent = metrics.descent();
  return fonts.emplace(std::move(key), std::move(resolved)).first->second;
}

// A font file registered under a face. The font system gets the file at the first text use, not at
// registration: starting it (fontconfig and every font of the system) is most of the cost of the first
// text, and the program registers its fonts before its first frame, which draws none.
struct TRegisteredFont {
  QString face;
  int id = -1; // the font system's, once it has the file
  QString family;
  // Open while the font system has the file: it opens the face through this very file, mapping the pages
  // it reads, so the file is neither read whole nor found again by its name.
  std::unique_ptr<TReadOnlyFile> file;
};
std::map<std::string, TRegisteredFont>& RegisteredFonts() {
  static std::map<std::string, TRegisteredFont> fonts;
  return fonts;
}
// The files not yet handed to the font system, in the order of their registration.
std::vector<std::string>& PendingFonts() {
  static std::vector<std::string> pending;
  return pending;
}

void ClearTextCaches();

// A font file, opened through the file layer, which refuses a FIFO, device or directory at once instead of
// waiting on it; null when it cannot be opened or is larger than a font file can be.
std::unique_ptr<TReadOnlyFile> OpenFontFile(const std::string& path) {
  auto file = TReadOnlyFile::Open(path);
  return file && file->Size() <= kMaxFontFileBytes ? std::move(file) : nullptr;
}

// FreeType's reads of a font file: a read of `count` bytes at `offset`, or with no count a seek, which
// answers 0 when it is within the file.
unsigned long ReadForFreeType(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  const auto& file = *static_cast<const TReadOnlyFile*>(stream->descriptor.pointer);
  if (count == 0) return offset <= file.Size() ? 0 : 1;
  return file.ReadAt(offset, {buffer, count});
}

// Whether `file` holds a face with a family name, as FreeType (which the font system reads fonts with) opens
// it; FreeType reads only the tables that say so.
bool HoldsNamedFace(const TReadOnlyFile& file) {
  // Made once and kept: starting FreeType is most of the cost of the check.
  static const FT_Library library = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  if (!library) return false;
  FT_StreamRec stream{};
  stream.size = static_cast<unsigned long>(file.Size());
  stream.descriptor.pointer = const_cast<TReadOnlyFile*>(&file);
  stream.read = ReadForFreeType;
  FT_Open_Args open{};
  open.flags = FT_OPEN_STREAM;
  open.stream = &stream;
  FT_Face face = nullptr;
  const bool named = FT_Open_Face(library, &open, 0, &face) == 0 && face->family_name;
  if (face) FT_Done_Face(face);
  return named;
}

// Hands the registered files to the font system, each face resolving to its file's family from then on; a
// file whose faces the font system cannot load leaves its face unresolved.
void MakeRegisteredFontsAvailable() {
  auto& pending = PendingFonts();
  if (pending.empty()) return;
  auto& fonts = RegisteredFonts();
  for (const std::string& path : pending) {
    TRegisteredFont& font = fonts.at(path);
    font.file = OpenFontFile(path);
    font.id = font.file ? QFontDatabase::addApplicationFont(QString::fromStdString(font.file->ReopenPath())) : -1;
    const QStringList families = font.id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(font.id);
    if (families.isEmpty()) {
      if (font.id >= 0) QFontDatabase::removeApplicationFont(font.id);
      fonts.erase(path);
      continue;
    }
    font.family = families.front();
    QFont::insertSubstitution(font.face, font.family);
  }
  pending.clear();
  ClearTextCaches();
}

} // namespace

// The Qt font behind a TFont, resolved at first use (Qt needs its application by then).
struct TFontData {
  LOGFONT description;
  std::optional<QFont> font;
  int ascent = 0, descent = 0;

  const QFont& Resolved() {
    MakeRegisteredFontsAvailable();
    if (font) return *font;
    const TResolvedFont& resolved = Resolve(description);
    font = resolved.font;
    ascent = resolved.ascent;
    descent = resolved.descent;
    return *font;
  }
};

TFont::TFont(const LOGFONT& logFont) : data_(std::make_shared<TFontData>()) { data_->description = logFont; }

const LOGFONT& TFont::Description() const {
  static const LOGFONT none;
  return data_ ? data_->description : none;
}

namespace {

TFontData& FontOf(const TDCState& s) {
  if (s.font) return *s.font.Data();
  static TFontData systemFont = [] {
    TFontData f;
    f.description.lfHeight = kDefaultCellHeight;
    f.description.lfWeight = FW_BOLD;
    f.description.lfFaceName = kDefaultFace;
    return f;
  }();
  return systemFont;
}

// Glyph masks by font, text and the part of the text's box that can show: captions and help pages draw
// the same texts at every paint, and rendering them is most of the cost of drawing text. Bounded by its
// size in bytes; emptied when full and whenever the fonts that faces resolve to change.
struct TMaskCache {
  QHash<QString, QImage> masks;
  std::size_t bytes = 0;
  void Clear() {
    masks.clear();
    bytes = 0;
  }
};
TMaskCache& MaskCache() {
  static TMaskCache cache;
  return cache;
}
constexpr std::size_t kMaskCacheBytes = std::size_t{8} << 20;

// Sizes and masks follow the fonts that faces resolve to.
void ClearTextCaches() {
  ResolvedFonts().clear();
  MaskCache().Clear();
}

// The mask of `string` for the part `box` of its text box, in coordinates whose origin is the cell's top left.
const QImage& GlyphMask(const QFont& font, int ascent, const QString& string, const TRect& box) {
  QString key = font.key();
  key += QChar(0);
  key += string;
  key += QChar(0);
  key += QString::number(box.left) + ',' + QString::number(box.top) + ',' + QString::number(box.right) + ',' +
         QString::number(box.bottom);
  TMaskCache& cache = MaskCache();
  if (const auto found = cache.masks.constFind(key); found != cache.masks.constEnd()) return *found;
  QImage mask(box.Width(), box.Height(), QImage::Format_Grayscale8);
  mask.fill(0);
  {
    QPainter painter(&mask);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPoint(-box.left, -box.top + ascent), string);
  }
  const auto bytes = std::size_t(mask.sizeInBytes());
  if (cache.bytes + bytes > kMaskCacheBytes) cache.Clear();
  cache.bytes += bytes;
  return *cache.masks.insert(key, mask);
}

} // namespace

bool AddFontResource(const std::string& fontFilePath, const std::string& faceName) {
  if (RegisteredFonts().count(fontFilePath)) return true;
  const auto file = OpenFontFile(fontFilePath);
  if (!file || !HoldsNamedFace(*file)) return false;
  RegisteredFonts()[fontFilePath] = {ToQString(faceName), -1, {}, nullptr};
  PendingFonts().push_back(fontFilePath);
  return true;
}

bool RemoveFontResource(const std::string& fontFilePath) {
  auto& fonts = RegisteredFonts();
  const auto it = fonts.find(fontFilePath);
  if (it == fonts.end()) return false;
  const TRegisteredFont removed = std::move(it->second);
  fonts.erase(it);
  if (removed.id < 0) {
    std::erase(PendingFonts(), fontFilePath);
    return true;
  }
  QFontDatabase::removeApplicationFont(removed.id);
  // The face keeps its family while another registered file still gives it.
  const bool faceStillGiven = std::any_of(fonts.begin(), fonts.end(), [&](const auto& entry) {
    return entry.second.face == removed.face && entry.second.family == removed.family;
  });
  if (!faceStillGiven) QFont::removeSubstitutions(removed.face);
  ClearTextCaches();
  return true;
}

TSize TDC::GetTextExtent(std::string_view text) const {
  TFontData& f = FontOf(State());
  const QFontMetrics metrics(f.Resolved());
  return {metrics.horizontalAdvance(ToQString(text)), f.ascent + f.descent};
}

bool TDC::TextOut(int x, int y, std::string_view text) {
  TDCState& d = State();
  if (!d.target) return false;
  x = Coord(x), y = Coord(y);
  TFontData& f = FontOf(d);
  const QFont& font = f.Resolved();
  const QString string = ToQString(text);
  const int width = Coord(QFontMetrics(font).horizontalAdvance(string)), height = f.ascent + f.descent;
  const TRect drawable = d.DrawableInTarget();
  const TRect cell = TRect{x, y, x + width, y + height}.Offset(d.origin.x, d.origin.y);
  TRect touched;
  if (d.bkMode == OPAQUE) {
    touched = cell.Intersect(drawable);
    const BYTE background = ColorIndex(d.bkColor);
    d.ForEachPart(touched, [&](const TRect& part) {
      for (int row = part.top; row < part.bottom; ++row)
        std::fill_n(d.target.Pixels() + std::size_t(row) * std::size_t(d.target.Width()) + part.left, part.Width(),
                    background);
    });
  }
  // Glyphs may reach past the cell (italic overhang, bearings), so the mask covers a margin around
  // it, and only the part that can show.
  const int marginX = height + 2, marginY = height / 2 + 2;
  const TRect visible =
      TRect{cell.left - marginX, cell.top - marginY, cell.right + marginX, cell.bottom + marginY}.Intersect(drawable);
  if (!string.isEmpty() && !visible.IsEmpty()) {
    const QImage& mask = GlyphMask(font, f.ascent, string, visible.Offset(-cell.left, -cell.top));
    const BYTE ink = ColorIndex(d.textColor);
    for (int row = visible.top; row < visible.bottom; ++row) {
      const uchar* bits = mask.constScanLine(row - visible.top);
      BYTE* out = d.target.Pixels() + std::size_t(row) * std::size_t(d.target.Width());
      int first = visible.right, last = visible.left - 1;
      for (int col = visible.left; col < visible.right; ++col) {
        if (bits[col - visible.left] < 128 || !(d.region.empty() || d.MayTouch({col, row}))) continue;
        out[col] = ink;
        first = std::min(first, col);
        last = col;
      }
      if (first <= last) touched = touched.Union({first, row, last + 1, row + 1});
    }
  }
  d.Changed(touched);
  return true;
}
