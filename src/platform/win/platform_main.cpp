// @file The entry into the platform: Qt's application object and the display options.
#include "platform/win/platform_main.h"

#include "platform/win/desktop.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

#include <charconv>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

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

bool CanOpenX11Display() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool opened = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return opened;
}

// Qt's Wayland platform plugin, where Qt looks for plugins.
bool HasWaylandPlugin() {
  QStringList directories =
      QString::fromLocal8Bit(qgetenv("QT_PLUGIN_PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
  directories << QLibraryInfo::path(QLibraryInfo::PluginsPath);
  for (const QString& directory : directories)
    if (!QDir(directory + QStringLiteral("/platforms"))
             .entryList({QStringLiteral("libqwayland*.so")}, QDir::Files)
             .isEmpty())
      return true;
  return false;
}

// The compositor's socket: WAYLAND_DISPLAY itself when it is a path, else in XDG_RUNTIME_DIR.
bool CanOpenWaylandDisplay(const QByteArray& display) {
  const QByteArray path = display.startsWith('/') ? display : qgetenv("XDG_RUNTIME_DIR") + "/" + display;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (std::size_t(path.size()) >= sizeof address.sun_path) return false;
  std::copy(path.begin(), path.end(), address.sun_path);
  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descriptor < 0) return false;
  const bool connected = ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(descriptor);
  return connected;
}

// Why no window can be shown, or empty when one can or when Qt is left to choose (a list of platforms, or
// both DISPLAY and WAYLAND_DISPLAY set). Checked before Qt starts, which would abort instead.
std::string SessionProblem() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  const QByteArray x11 = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY");
  bool useX11 = false, useWayland = false;
  if (!platform.isEmpty()) {
    if (platform.contains(';')) return {};
    useX11 = platform.startsWith("xcb");
    useWayland = platform.startsWith("wayland");
    if (!useX11 && !useWayland) return {}; // a platform without a display server, such as offscreen
  } else if (x11.isEmpty() && wayland.isEmpty()) {
    return "no graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set";
  } else if (!x11.isEmpty() && !wayland.isEmpty()) {
    return {};
  } else {
    useX11 = !x11.isEmpty();
    useWayland = !wayland.isEmpty();
  }
  if (useX11) {
    if (x11.isEmpty()) return "no X display: DISPLAY is not set";
    if (!CanOpenX11Display()) return "cannot open the X display '" + x11.toStdString() + "'";
  }
  if (useWayland) {
    if (wayland.isEmpty()) return "no Wayland display: WAYLAND_DISPLAY is not set";
    if (!HasWaylandPlugin())
      return "WAYLAND_DISPLAY is set, but Qt's Wayland platform plugin is not installed (package qt6-wayland)";
    if (!CanOpenWaylandDisplay(wayland)) return "cannot open the Wayland display '" + wayland.toStdString() + "'";
  }
  return {};
}

QtMessageHandler PreviousMessageHandler = nullptr;

void WithoutRuntimeDirectoryWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  PreviousMessageHandler(type, context, message);
}

} // namespace

void QuietenQtRuntimeDirectoryWarning() {
  if (!PreviousMessageHandler) PreviousMessageHandler = qInstallMessageHandler(WithoutRuntimeDirectoryWarning);
}

int PlatformMain(int argc, char** argv, int (*program)(const std::vector<std::string>& arguments)) {
  // One heap for every thread: the few threads here (the music's reading, Qt's, the sound server's) each
  // made an arena of their own, a few hundred KB resident, to save a lock they hardly contend for.
  mallopt(M_ARENA_MAX, 1);
  QuietenQtRuntimeDirectoryWarning();
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--replay" || std::string_view(argv[i]).starts_with("--replay="))
      qputenv("QT_QPA_PLATFORM", "offscreen");
  // Without a display that can be opened Qt's widgets would abort: say what is missing and end.
  if (const std::string problem = SessionProblem(); !problem.empty()) {
    std::fprintf(stderr, "%s: %s\n", QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toLocal8Bit().constData(),
                 problem.c_str());
    return 1;
  }
  const auto qt = std::make_unique<QApplication>(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("likoton"));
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
