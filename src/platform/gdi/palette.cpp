// @file Logical palettes and the display's hardware palette.
#include "platform/gdi/gdi_internal.h"

#include <algorithm>

namespace {

// The 20 static colours of the system palette: slots 0-9 and 246-255.
constexpr std::array<PALETTEENTRY, 20> kStaticColors{{
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
}};

// The first ten colours take the lowest slots and the other ten the highest: k = 9 gives slot 9, k
// = 10 gives 246 and k = 19 gives 255.
constexpr BYTE StaticSlot(std::size_t k) { return BYTE(k < 10 ? k : 236 + k); }

std::array<PALETTEENTRY, 256> StartupHardwarePalette() {
  // Value-initialised, so the slots between the static colours, 10 to 245, start black with no
  // flags.
  std::array<PALETTEENTRY, 256> slots{};
  for (std::size_t k = 0; k < kStaticColors.size(); ++k)
    slots[StaticSlot(k)] = kStaticColors[k];
  return slots;
}

std::array<PALETTEENTRY, 256> g_hardware = StartupHardwarePalette();
std::function<void(std::uint32_t)> g_paletteChanged;

std::shared_ptr<TPaletteData> MakePaletteData(const std::vector<PALETTEENTRY>& entries) {
  auto data = std::make_shared<TPaletteData>();
  // Entries past the 256th are dropped, so an entry's index fits in a BYTE slot number.
  data->entries.assign(entries.begin(), entries.begin() + std::ptrdiff_t(std::min<std::size_t>(entries.size(), 256)));
  const std::size_t count = data->entries.size();
  data->foregroundSlot.resize(count);
  data->hardwareIndex.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const PALETTEENTRY& e = data->entries[i];
    // Entry i claims slot i, static slots included; DefaultPalette replaces these values with its
    // own.
    data->foregroundSlot[i] = BYTE(i);
    // A first mapping against the hardware palette as it stands now, so that HardwareIndex has an
    // answer before any realisation. It does not follow later changes of the hardware palette
    // until RealizePalette computes it again.
    data->hardwareIndex[i] = (e.peFlags & PC_EXPLICIT) ? ExplicitSlot(e) : NearestHardwareIndex(EntryColor(e));
  }
  return data;
}

} // namespace

// Returns -1 when the table is empty. The strict comparison keeps the earlier of two equally near
// colours.
int NearestColor(const COLORREF* table, int count, COLORREF rgb) {
  int best = -1, bestDistance = 0;
  for (int i = 0; i < count; ++i) {
    const int d = SquaredDistance(table[i], rgb);
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
      if (d == 0) break;
    }
  }
  return best;
}

COLORREF ResolveRgb(COLORREF color) {
  // A high byte of 1 marks a palette index in the low 16 bits: 0x01000005 names slot 5, while
  // 0x01000100 holds index 256, which is out of range and falls back to slot 0.
  if ((color >> 24) == 0x01) return (color & 0xFFFF) < 256 ? HardwareColor(BYTE(color)) : HardwareColor(0);
  return color & 0xFFFFFF;
}

TPalette::TPalette(const std::vector<PALETTEENTRY>& entries) {
  // An empty list leaves the palette without data, which gives it size 0 and makes NearestIndex
  // return -1.
  if (!entries.empty()) data_ = MakePaletteData(entries);
}

int TPalette::Size() const { return data_ ? int(data_->entries.size()) : 0; }

PALETTEENTRY TPalette::Entry(int index) const {
  if (!data_ || index < 0 || index >= Size()) return {};
  return data_->entries[std::size_t(index)];
}

std::vector<PALETTEENTRY> TPalette::Entries() const { return data_ ? data_->entries : std::vector<PALETTEENTRY>{}; }

int TPalette::NearestIndex(COLORREF color) const {
  if (!data_) return -1;
  const COLORREF rgb = color & 0xFFFFFF;
  int best = -1, bestDistance = 0;
  for (std::size_t i = 0; i < data_->entries.size(); ++i) {
    // Explicit entries are compared by the colour their slot shows now, so the same call can give
    // another index after the hardware palette changes.
    const int d = SquaredDistance(ShownColor(data_->entries[i]), rgb);
    if (best < 0 || d < bestDistance) {
      best = int(i);
      bestDistance = d;
      if (d == 0) break;
    }
  }
  return best;
}

BYTE TPalette::HardwareIndex(int index) const {
  if (!data_ || index < 0 || index >= Size()) return 0;
  return data_->hardwareIndex[std::size_t(index)];
}

const TPalette& DefaultPalette() {
  static const TPalette palette = [] {
    TPalette p(std::vector<PALETTEENTRY>(kStaticColors.begin(), kStaticColors.end()));
    for (std::size_t k = 0; k < kStaticColors.size(); ++k) {
      // The constructor gave entries 10 to 19 the slots of the same numbers; they belong in 246 to
      // 255, where the static colours live.
      p.Data()->foregroundSlot[k] = StaticSlot(k);
      p.Data()->hardwareIndex[k] = StaticSlot(k);
    }
    return p;
  }();
  return palette;
}

const std::array<PALETTEENTRY, 256>& HardwarePalette() { return g_hardware; }

BYTE NearestHardwareIndex(COLORREF color) {
  const COLORREF rgb = color & 0xFFFFFF;
  int best = 0, bestDistance = SquaredDistance(EntryColor(g_hardware[0]), rgb);
  // Slot 0 is the starting candidate, so there is always an answer; an exact match ends the
  // search.
  for (int i = 1; i < 256 && bestDistance != 0; ++i) {
    const int d = SquaredDistance(EntryColor(g_hardware[std::size_t(i)]), rgb);
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return BYTE(best);
}

void SetPaletteChangedHandler(std::function<void(std::uint32_t realiser)> handler) {
  g_paletteChanged = std::move(handler);
}

// Only the slots are restored: the handler is not called, and palettes keep the hardwareIndex of
// their last realisation.
void ResetHardwarePalette() { g_hardware = StartupHardwarePalette(); }

// Brings hardwareIndex up to date for each entry and returns how many slots changed colour.
// Background and explicit entries only look up a slot; foreground entries write theirs.
UINT TDC::RealizePalette() {
  TPaletteData& p = *State().palette.Data();
  UINT changed = 0;
  for (std::size_t i = 0; i < p.entries.size(); ++i) {
    const PALETTEENTRY& e = p.entries[i];
    if (e.peFlags & PC_EXPLICIT) {
      p.hardwareIndex[i] = ExplicitSlot(e);
    } else if (State().paletteBackground) {
      p.hardwareIndex[i] = NearestHardwareIndex(EntryColor(e));
    } else {
      const BYTE slot = p.foregroundSlot[i];
      PALETTEENTRY& hw = g_hardware[slot];
      // Compared before the slot is overwritten; a slot that already shows the colour is not
      // counted.
      if (EntryColor(hw) != EntryColor(e)) ++changed;
      hw = {e.peRed, e.peGreen, e.peBlue, 0};
      p.hardwareIndex[i] = slot;
    }
  }
  // Called after the loop, so the handler sees the finished hardware palette, and only when a
  // colour really changed.
  if (changed > 0 && g_paletteChanged) g_paletteChanged(State().window);
  return changed;
}
