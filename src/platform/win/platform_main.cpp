// @file The entry into the platform: Qt's application object and the display options.
#include "platform/win/platform_main.h"

#include "platform/win/desktop.h"

#include <QApplication>

#include <charconv>
#include <memory>
#include <string_view>

int DisplayScaleOption(const std::vector<std::string>& arguments) {
  int scale = 0;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view value;
    if (arguments[i] == "--scale" && i + 1 < arguments.size())
      value = arguments[i + 1];
    else if (arguments[i].rfind("--scale=", 0) == 0)
      value = std::string_view(arguments[i]).substr(8);
    else
      continue;
    int parsed = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    if (error == std::errc() && end == value.data() + value.size() && parsed >= 1 && parsed <= 16) scale = parsed;
  }
  return scale;
}

namespace {

// A display server to connect to, or a Qt platform chosen that needs none.
bool HasGraphicalSession() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) return true;
  return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

} // namespace

DWORD GetWinFlags() { return HasGraphicalSession() ? WF_ENHANCED : 0; }

int PlatformMain(int argc, char** argv, int (*program)(const std::vector<std::string>& arguments)) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--replay") qputenv("QT_QPA_PLATFORM", "offscreen");
  const bool graphical = HasGraphicalSession();
  // Qt's widgets cannot start without a display; the program then only reports that and ends.
  const std::unique_ptr<QCoreApplication> qt =
      graphical ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("likoton"));
  if (graphical) {
    QGuiApplication::setDesktopFileName(QStringLiteral("likoton"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
  }
  std::vector<std::string> arguments;
  for (const QString& argument : QCoreApplication::arguments())
    arguments.push_back(argument.toStdString());
  if (const int scale = DisplayScaleOption(arguments)) SetDisplayScale(scale);
  const int result = program(arguments);
  // The host's Qt windows and timers go before Qt's application object does.
  ResetDesktop();
  Desktop().host.reset();
  return result;
}

int RequestedDisplayScale() { return Desktop().requestedScale; }
