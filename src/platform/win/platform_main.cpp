// @file The entry into the platform: Qt's application object and the display options.
#include "platform/win/platform_main.h"

#include "platform/win/desktop.h"

#include <QApplication>

#include <charconv>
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

int PlatformMain(int argc, char** argv, int (*program)(const std::vector<std::string>& arguments)) {
  QApplication application(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("likoton"));
  QGuiApplication::setDesktopFileName(QStringLiteral("likoton"));
  QGuiApplication::setQuitOnLastWindowClosed(false);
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
