// @file The portrait file.
#include "editor/portrait_file.h"

#include "editor/portrait_compose.h"
#include "images/draw.h"
#include "images/le.h"
#include "platform/sys/files.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Turns a portrait into file bytes and back. Reading checks the magic, lays the file's bytes over
// the records already in memory, then loads a drawing for the present categories that the file
// reached. Writing corrects drawing numbers in a copy, encodes that, and hands the copy to the
// caller after the file is written. PutRecord and GetRecord must keep the same field order.
constexpr std::array<std::uint8_t, PortraitMagicBytes> Magic = {'P', 'O', 'R', '1'};

void PutRecord(std::vector<std::uint8_t>& out, const PARTDEF& part) {
  for (const std::int16_t field : {part.x, part.y, part.width, part.height, part.priority, part.drawing}) {
    PutU16(out, std::uint16_t(field));
  }
}

PARTDEF GetRecord(std::span<const std::uint8_t> bytes) {
  // The offsets follow PutRecord: x at byte 0, drawing at byte 10. Negative values survive the
  // unsigned writing, as -1 becomes 0xFFFF and is read back as -1.
  return {GetI16(bytes, 0), GetI16(bytes, 2), GetI16(bytes, 4), GetI16(bytes, 6), GetI16(bytes, 8), GetI16(bytes, 10)};
}

} // namespace

int DecodePortraitRecords(std::span<const std::uint8_t> file, TPortrait& parts) {
  if (!Fits(file, 0, PortraitMagicBytes) || !std::equal(Magic.begin(), Magic.end(), file.begin())) return -1;
  int reached = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::size_t offset = PortraitMagicBytes + i * PartRecordBytes;
    if (offset >= file.size()) break;
    std::vector<std::uint8_t> record;
    // The old record is encoded first so that a cut record keeps its missing bytes. In a 21-byte
    // file the second record starts at 16 and has 5 bytes: they replace x, y and the low byte of
    // width.
    PutRecord(record, parts[i]);
    const std::size_t available = std::min(PartRecordBytes, file.size() - offset);
    std::copy_n(file.begin() + std::ptrdiff_t(offset), available, record.begin());
    parts[i] = GetRecord(record);
    ++reached;
  }
  return reached;
}

std::vector<std::uint8_t> EncodePortraitFile(const TPortrait& parts) {
  std::vector<std::uint8_t> out(Magic.begin(), Magic.end());
  for (const PARTDEF& part : parts)
    PutRecord(out, part);
  return out;
}

bool DrawingNumberInRange(int category, int number) {
  return number >= 1 && number <= PartCategories[std::size_t(category)].drawingCount;
}

bool ReadPortraitFile(std::span<const std::uint8_t> file, bool check, TDrawingSource& drawings, TPortrait& parts,
                      TPartBitmaps& bitmaps, std::vector<std::string>* missing) {
  const int reached = DecodePortraitRecords(file, parts);
  if (reached < 0) return false;
  for (int category = 0; category < reached; ++category) {
    PARTDEF& part = parts[std::size_t(category)];
    if (part.priority == 0) continue;
    // Done before loading, so the corrected number is the one loaded and the one reported in
    // `missing`.
    if (check && !DrawingNumberInRange(category, part.drawing)) part.drawing = 1;
    const TPartCategory& info = PartCategories[std::size_t(category)];
    TBitmap& slot = bitmaps[std::size_t(category)];
    // A new blank takes the slot first, so a failed load shows nothing instead of the previous
    // drawing.
    slot = MakeBlankBitmap(info.width, info.height, drawings.Palette());
    const TBitmap drawing = drawings.LoadPart(category, part.drawing);
    if (drawing) {
      CopyIntoBitmap(slot, drawings.Palette(), 0, 0, info.width, info.height, drawing, 0, 0);
    } else if (missing) {
      missing->push_back(DrawingPath(drawings.BaseDir(), category, part.drawing));
    }
  }
  return true;
}

std::optional<std::vector<std::uint8_t>> ReadPortraitBytes(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const auto file = TReadOnlyFile::Open(path);
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> bytes(std::size_t(std::min<std::uint64_t>(file->Size(), PortraitFileBytes)));
  bytes.resize(file->ReadAt(0, bytes));
  return bytes;
}

bool WritePortraitFile(const std::string& path, TPortrait& parts) {
  TPortrait saved = parts;
  for (int category = 0; category < PartCategoryCount; ++category) {
    PARTDEF& part = saved[std::size_t(category)];
    if (part.priority > 0 && !DrawingNumberInRange(category, part.drawing)) part.drawing = 1;
  }
  if (!WriteFileAtomically(path, EncodePortraitFile(saved))) return false;
  parts = saved;
  return true;
}
