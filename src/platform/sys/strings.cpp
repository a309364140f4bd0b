// @file String tables of modules.
#include "platform/sys/strings.h"

#include "platform/gdi/cp1251.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace {

std::map<HINSTANCE, std::map<UINT, std::string>>& Tables() {
  // Built at the first call, so a table can be registered even while other static objects are
  // still being initialised.
  static std::map<HINSTANCE, std::map<UINT, std::string>> tables;
  return tables;
}

} // namespace

void RegisterStringTable(HINSTANCE instance, std::span<const TStringResource> table) {
  if (table.empty()) {
    Tables().erase(instance);
    return;
  }
  std::map<UINT, std::string> strings;
  for (const TStringResource& resource : table) {
    const QString text = QString::fromUtf8(resource.text.data(), qsizetype(resource.text.size()));
    // When an id occurs twice in the table, the later text wins. The view points into `text`, so
    // the conversion has to finish within this pass of the loop.
    strings[resource.id] =
        Utf16ToCp1251(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())));
  }
  Tables()[instance] = std::move(strings);
}

int LoadString(HINSTANCE instance, UINT id, char* buffer, int bufferMax) {
  if (!buffer || bufferMax <= 0) return 0;
  // Emptied before the lookups, so both early returns below leave a terminated string.
  buffer[0] = '\0';
  const auto table = Tables().find(instance);
  if (table == Tables().end()) return 0;
  const auto string = table->second.find(id);
  if (string == table->second.end()) return 0;
  // One place is kept for the terminator: with bufferMax 4, "Hello" becomes "Hel" and 3 is
  // returned.
  const std::size_t length = std::min(string->second.size(), std::size_t(bufferMax - 1));
  std::memcpy(buffer, string->second.data(), length);
  buffer[length] = '\0';
  return int(length);
}
