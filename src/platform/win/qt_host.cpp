// @file The Qt host: one frameless Qt window per top-level window of ours, showing the composed 8-bit
// frame through the hardware palette at an integer scale, and turning Qt's input, activation and window
// state into the layer's events. Time is a monotonic clock; waits wake for the next timer with a
// precise Qt timer. The windows keep their size; F11 shows the main window full screen, its frame at the
// largest scale that fits, centred on black, and the other windows at that scale over it.
#include "platform/win/qt_host.h"

#include "platform/gdi/cp1251.h"
#include "platform/gdi/dc_state.h"
#include "platform/sys/files.h"
#include "platform/win/cursor_shapes.h"
#include "platform/win/desktop.h"
#include "platform/win/screen_fit.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRasterWindow>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace {

// The program's icon is a small PNG file.
constexpr std::size_t kMaxIconFileBytes = std::size_t{16} << 20;

WPARAM KeyState(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ShiftModifier ? MK_SHIFT : 0) | (modifiers & Qt::ControlModifier ? MK_CONTROL : 0);
}

WPARAM VirtualKey(int key) {
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return WPARAM(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + WPARAM(key - Qt::Key_F1);
  switch (key) {
  case Qt::Key_Backspace:
    return VK_BACK;
  case Qt::Key_Tab:
    return VK_TAB;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    return VK_RETURN;
  case Qt::Key_Shift:
    return VK_SHIFT;
  case Qt::Key_Control:
    return VK_CONTROL;
  case Qt::Key_Escape:
    return VK_ESCAPE;
  case Qt::Key_Space:
    return VK_SPACE;
  case Qt::Key_PageUp:
    return VK_PRIOR;
  case Qt::Key_PageDown:
    return VK_NEXT;
  case Qt::Key_End:
    return VK_END;
  case Qt::Key_Home:
    return VK_HOME;
  case Qt::Key_Left:
    return VK_LEFT;
  case Qt::Key_Up:
    return VK_UP;
  case Qt::Key_Right:
    return VK_RIGHT;
  case Qt::Key_Down:
    return VK_DOWN;
  case Qt::Key_Delete:
    return VK_DELETE;
  default:
    return 0;
  }
}

QCursor QtCursor(HCURSOR cursor, int scale) {
  switch (cursor) {
  case 0:
    return QCursor(Qt::BlankCursor);
  case IDC_WAIT:
    return QCursor(Qt::WaitCursor);
  case IDC_SIZEWE:
    return QCursor(Qt::SizeHorCursor);
  case IDC_SIZENS:
    return QCursor(Qt::SizeVerCursor);
  case HANDCURS: {
    const TCursorShape& hand = HandCursorShape();
    QImage image(hand.width * scale, hand.height * scale, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const std::string_view row = hand.rows[std::size_t(y / scale)];
        const std::size_t column = std::size_t(x / scale);
        const char c = column < row.size() ? row[column] : ' ';
        image.setPixel(x, y, c == '#' ? 0xFF000000u : c == '.' ? 0xFFFFFFFFu : 0x00000000u);
      }
    return QCursor(QPixmap::fromImage(image), hand.hotX * scale, hand.hotY * scale);
  }
  default:
    return QCursor(Qt::ArrowCursor);
  }
}

class TQtHost;

// The Qt window of one top-level window.
class THostWindow : public QRasterWindow {
public:
  THostWindow(TQtHost& host, HWND hwnd) : host_(host), hwnd_(hwnd) { setFlags(Qt::Window | Qt::FramelessWindowHint); }

  HWND Handle() const { return hwnd_; }
  TPoint virtualOrigin; // our screen position of the window when it was last placed

  // Composes the part of the window that changed (window coordinates; all of it when the palette or
  // the size changed), converts the pixels that differ from what is shown and asks Qt to repaint them:
  // one rectangle for each band of changed rows, as wide as the changes in it.
  void ShowFrame(const TRect& changed, int scale, bool paletteChanged) {
    const TWindowData* data = Desktop().Find(hwnd_);
    if (!data) return;
    const int w = std::max(data->rect.Width(), 1), h = std::max(data->rect.Height(), 1);
    const bool resized = image_.width() != w * scale || image_.height() != h * scale;
    const TRect all{0, 0, w, h};
    const TRect area = resized || paletteChanged ? all : changed.Intersect(all);
    if (area.IsEmpty()) return;
    ComposeTopLevel(hwnd_, frame_, area);
    if (resized) {
      image_ = QImage(w * scale, h * scale, QImage::Format_RGB32);
      image_.fill(Qt::black);
      last_.assign(std::size_t(w) * std::size_t(h), 0);
    }
    std::array<QRgb, 256> lut;
    const auto& hardware = HardwarePalette();
    for (std::size_t i = 0; i < 256; ++i)
      lut[i] = qRgb(hardware[i].peRed, hardware[i].peGreen, hardware[i].peBlue);
    TRect band; // the changed rows above that have not been handed to Qt yet
    auto flush = [&] {
      if (!band.IsEmpty())
        update(
            QRect(band.left * scale, band.top * scale, band.Width() * scale, band.Height() * scale).translated(inset));
      band = {};
    };
    for (int y = area.top; y < area.bottom; ++y) {
      const BYTE* row = frame_.Pixels() + std::size_t(y) * std::size_t(w);
      BYTE* shown = last_.data() + std::size_t(y) * std::size_t(w);
      int left = area.left, right = area.right;
      if (!resized && !paletteChanged) {
        while (left < right && row[left] == shown[left])
          ++left;
        while (right > left && row[right - 1] == shown[right - 1])
          --right;
      }
      if (left == right) {
        flush();
        continue;
      }
      std::copy(row + left, row + right, shown + left);
      auto* out = reinterpret_cast<QRgb*>(image_.scanLine(y * scale));
      for (int x = left; x < right; ++x)
        std::fill_n(out + x * scale, scale, lut[row[x]]);
      for (int k = 1; k < scale; ++k)
        std::memcpy(reinterpret_cast<QRgb*>(image_.scanLine(y * scale + k)) + left * scale, out + left * scale,
                    std::size_t(right - left) * std::size_t(scale) * sizeof(QRgb));
      band = band.Union({left, y, right, y + 1});
    }
    flush();
  }

  // What the window shows, as large as the window.
  QImage Picture() const {
    QImage picture(size(), QImage::Format_RGB32);
    QPainter painter(&picture);
    Paint(painter, picture.rect());
    return picture;
  }

  QPoint inset; // where the frame lies in the window: the corner, except full screen

protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    for (const QRect& r : event->region())
      Paint(painter, r);
  }
  void mousePressEvent(QMouseEvent* event) override { Mouse(event, TInputEvent::Down); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { Mouse(event, TInputEvent::Down); }
  void mouseReleaseEvent(QMouseEvent* event) override { Mouse(event, TInputEvent::Up); }
  void mouseMoveEvent(QMouseEvent* event) override { Mouse(event, TInputEvent::Move); }
  void wheelEvent(QWheelEvent* event) override;
  // F11 is the host's own: it toggles full screen and does not reach the program.
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override {
    if (!event->isAutoRepeat() && event->key() != Qt::Key_F11) Key(event, TInputEvent::KeyUp);
  }
  void closeEvent(QCloseEvent* event) override {
    // The desktop's close request is the system menu's Close.
    event->ignore();
    PostMessage(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  bool event(QEvent* event) override;

private:
  // The frame where it lies, black around it.
  void Paint(QPainter& painter, const QRect& area) const {
    const QRect shown = area.intersected(QRect(inset, image_.size()));
    if (shown != area) painter.fillRect(area, Qt::black);
    if (!shown.isEmpty()) painter.drawImage(shown.topLeft(), image_, shown.translated(-inset));
  }
  // The point of our screen under a point of the window.
  TPoint ScreenPoint(const TWindowData& w, QPointF p, int scale) const {
    p -= inset;
    return {w.rect.left + int(std::floor(p.x() / scale)), w.rect.top + int(std::floor(p.y() / scale))};
  }
  void Mouse(QMouseEvent* event, TInputEvent::Kind kind);
  void Key(QKeyEvent* event, TInputEvent::Kind kind) {
    const WPARAM key = VirtualKey(event->key());
    if (!key) return;
    TInputEvent e;
    e.kind = kind;
    e.key = key;
    e.keyState = KeyState(event->modifiers());
    QueueInput(e);
  }

  TQtHost& host_;
  HWND hwnd_;
  TBitmap frame_;          // the window as composed, one byte a pixel
  QImage image_;           // the frame in the colours it shows, at the scale
  std::vector<BYTE> last_; // the frame as image_ shows it
  std::array<bool, 2> pressed_{};
  // Moving the window ourselves where the windowing system offers no move: from where the button went
  // down, following the pointer while the button is held.
  int wheelRest_ = 0; // wheel distance short of a notch
  bool manualMove_ = false;
  QPoint pressPointer_, pressWindow_, lastPointer_;

  friend class TQtHost;
};

class TQtHost : public TDisplayHost {
public:
  TQtHost() {
    clock_.start();
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
      QObject::connect(app, &QGuiApplication::applicationStateChanged,
                       [](Qt::ApplicationState state) { SetAppActive(state == Qt::ApplicationActive); });
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
      QObject::connect(app, &QGuiApplication::commitDataRequest, [](QSessionManager& manager) {
        // The desktop session ends: the main window is asked as for a close, and a refusal keeps the
        // session (and the portrait) alive. Without leave to ask, the question cannot be shown.
        const TApplication* application = GetApplicationObject();
        const TFrameWindow* main = application ? application->GetMainWindow() : nullptr;
        if (!main || !main->GetHandle() || !manager.allowsInteraction()) return;
        if (!::SendMessage(main->GetHandle(), WM_QUERYENDSESSION, 0, 0)) manager.cancel();
        manager.release();
      });
  }

  DWORD Now() override { return DWORD(clock_.elapsed()); }

  bool Wait(std::optional<DWORD> deadline) override {
    if (!QCoreApplication::instance()) return false;
    if (deadline) {
      const auto remaining = std::int32_t(*deadline - Now());
      wake_.start(std::max(0, remaining));
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    return true;
  }

  void Poll() override {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
  }

  void TopLevelChanged(HWND hwnd) override {
    TWindowData* w = Desktop().Find(hwnd);
    if (!w) return;
    THostWindow* host = HostOf(hwnd);
    if (!host) {
      if (!w->visible) return;
      host = (windows_[hwnd] = std::make_unique<THostWindow>(*this, hwnd)).get();
      host->setTitle(QString::fromStdU16String(Cp1251Title(w->title)));
      if (w->iconId) SetIcon(hwnd, w->iconId);
      host->setCursor(QtCursor(Desktop().cursor, Scale()));
      Place(*host, *w, true);
    } else {
      Place(*host, *w, false);
    }
    if (!w->visible || (!w->iconic && !TopLevelOnScreen(*w))) {
      host->hide();
    } else if (w->iconic) {
      if (host->windowState() != Qt::WindowMinimized) host->showMinimized();
    } else if (!host->isVisible() || host->windowState() == Qt::WindowMinimized) {
      if (hwnd == fullScreenWindow_)
        host->showFullScreen();
      else
        host->showNormal();
      host->requestActivate();
    }
    MarkDirty();
    // The pop-ups this window owns hide while it is minimised and come back with it.
    for (HWND h : std::vector<HWND>(Desktop().topLevels))
      if (TWindowData* popup = Desktop().Find(h); popup && popup->parent && TopLevelOf(popup->parent) == hwnd)
        TopLevelChanged(h);
  }

  void TopLevelDestroyed(HWND hwnd) override {
    if (hwnd == fullScreenWindow_) fullScreenWindow_ = 0;
    windows_.erase(hwnd);
  }

  void Present() override {
    const TRect changed = TakeDirtyArea();
    const bool paletteChanged = HardwarePalette() != lastPalette_;
    lastPalette_ = HardwarePalette();
    const int scale = Scale();
    for (auto& [hwnd, host] : windows_) {
      TWindowData* w = Desktop().Find(hwnd);
      if (!w || !TopLevelOnScreen(*w)) continue;
      host->ShowFrame(changed.Offset(-w->rect.left, -w->rect.top), scale, paletteChanged);
    }
    // The screen surface is composed when a screen DC reads it, not here: it is the size of the host
    // screen, and most presents change a few rows of one window.
  }

  void RaiseTopLevel(HWND hwnd) override {
    if (THostWindow* host = HostOf(hwnd)) {
      host->raise();
      host->requestActivate();
    }
    // A message box or file dialog that is open stays above the program's windows: it is Qt's own
    // window, not one of ours, so it is raised with them.
    if (QWidget* dialog =
            qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::activeModalWidget() : nullptr) {
      dialog->raise();
      dialog->activateWindow();
    }
  }

  void ShowCursorShape(HCURSOR cursor) override {
    const QCursor shape = QtCursor(cursor, Scale());
    for (auto& [hwnd, host] : windows_)
      host->setCursor(shape);
  }

  void MovePointer(TPoint screen) override {
    // The window the point lies in: the capture's, else the topmost one that contains it.
    HWND top = TopLevelOf(Desktop().capture);
    if (!top)
      for (auto it = Desktop().topLevels.rbegin(); it != Desktop().topLevels.rend(); ++it)
        if (TWindowData* w = Desktop().Find(*it); w && w->visible && w->rect.Contains(screen)) {
          top = *it;
          break;
        }
    THostWindow* host = HostOf(top);
    TWindowData* w = Desktop().Find(top);
    if (!host || !w) return;
    const int scale = Scale();
    const QPoint local = host->inset + QPoint((screen.x - w->rect.left) * scale + scale / 2,
                                              (screen.y - w->rect.top) * scale + scale / 2);
    QCursor::setPos(host->screen(), host->mapToGlobal(local));
  }

  void StartSystemMove(HWND hwnd) override {
    THostWindow* host = HostOf(hwnd);
    // A window in full screen stays where it is.
    if (!host || hwnd == fullScreenWindow_) return;
    if (host->startSystemMove()) return;
    host->setPosition(host->pressWindow_ + (host->lastPointer_ - host->pressPointer_));
    host->manualMove_ = host->pressed_[0];
  }

  void CaptureChanged(HWND hwnd) override {
    for (auto& [h, host] : windows_)
      host->setMouseGrabEnabled(h == TopLevelOf(hwnd) && hwnd != 0);
  }

  // The program's icon: the icon theme's "likoton" where it is installed, else likoton.png of the
  // program's own directory, which start-up made current (the build tree has no theme).
  void SetIcon(HWND hwnd, int) override {
    THostWindow* host = HostOf(hwnd);
    if (!host) return;
    // Read through the file layer, which refuses a FIFO, device or directory at once instead of waiting on it.
    QPixmap picture;
    if (const auto bytes = ReadWholeFile("likoton.png", kMaxIconFileBytes))
      picture.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), uint(bytes->size()), "PNG");
    host->setIcon(QIcon::fromTheme(QStringLiteral("likoton"), picture.isNull() ? QIcon() : QIcon(picture)));
  }

  int Scale() override {
    if (fullScreenWindow_) return fullScreenScale_;
    const int requested = Desktop().requestedScale;
    const TSize frame = MainWindowSize();
    if (!windowScale_ || requested != scaleAskedFor_ || frame != scaleFrame_) {
      const QScreen* screen = QGuiApplication::primaryScreen();
      const QSize available = screen ? screen->availableGeometry().size() : QSize(640, 480);
      windowScale_ = WindowScale(requested, frame, {available.width(), available.height()});
      scaleAskedFor_ = requested;
      scaleFrame_ = frame;
      if (requested > windowScale_)
        std::fprintf(stderr, "%s: the display scale %d does not fit the screen (%d x %d free); using scale %d\n",
                     QCoreApplication::applicationName().toLocal8Bit().constData(), requested, available.width(),
                     available.height(), windowScale_);
    }
    return windowScale_;
  }

  // F11: the window that owns `hwnd`'s top-level window, or the one in full screen, goes in or out of it.
  void ToggleFullScreen(HWND hwnd) {
    if (fullScreenWindow_)
      SetFullScreen(fullScreenWindow_, false);
    else
      SetFullScreen(OwnerOf(TopLevelOf(hwnd)), true);
  }

  // Full screen: the host window covers its screen, showing the frame at the largest scale that fits,
  // centred on black; every other window of ours shows at that scale and keeps its place over the frame.
  // Back in the window, the scale and the places are as before. The windowing system's own changes of
  // state come here too.
  void SetFullScreen(HWND hwnd, bool on) {
    if (on == (fullScreenWindow_ != 0) || (!on && hwnd != fullScreenWindow_)) return;
    THostWindow* host = HostOf(hwnd);
    TWindowData* w = Desktop().Find(hwnd);
    if (!host || !w) return;
    TPoint origin;
    if (on) {
      const QRect screen = host->screen() ? host->screen()->geometry() : QRect(0, 0, 640, 480);
      const TFullScreenLayout layout =
          FullScreenLayout({w->rect.Width(), w->rect.Height()}, {screen.width(), screen.height()});
      normalOrigin_ = {w->rect.left, w->rect.top};
      fullScreenWindow_ = hwnd;
      fullScreenScale_ = layout.scale;
      host->inset = QPoint(layout.inset.x, layout.inset.y);
      origin = VirtualPoint(screen.topLeft() + host->inset);
      // A window of a fixed size cannot be made to cover the screen.
      host->setMinimumSize(QSize(0, 0));
      host->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
      if (!(host->windowStates() & Qt::WindowFullScreen)) host->showFullScreen();
    } else {
      fullScreenWindow_ = 0;
      host->inset = QPoint();
      origin = normalOrigin_;
      if (host->windowStates() & Qt::WindowFullScreen) host->showNormal();
    }
    const TPoint shift{origin.x - w->rect.left, origin.y - w->rect.top};
    const int scale = Scale();
    if (const QScreen* primary = QGuiApplication::primaryScreen())
      SetScreenSize(primary->geometry().width() / scale, primary->geometry().height() / scale);
    for (HWND h : Desktop().topLevels)
      if (TWindowData* data = Desktop().Find(h)) {
        data->rect = data->rect.Offset(shift.x, shift.y);
        if (THostWindow* each = HostOf(h)) {
          each->setCursor(QtCursor(Desktop().cursor, scale));
          Place(*each, *data, false, true);
        }
      }
    // Our other windows stay above it, in their order, and the active one keeps the focus: the windowing
    // system raised the window that changed.
    for (HWND h : Desktop().topLevels)
      if (THostWindow* each = HostOf(h); each && h != hwnd && each->isVisible()) each->raise();
    THostWindow* active = HostOf(TopLevelOf(Desktop().active));
    (active ? active : host)->requestActivate();
    MarkDirty();
  }

  THostWindow* HostOf(HWND hwnd) {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second.get();
  }

private:
  static std::u16string Cp1251Title(const std::string& title) { return Cp1251ToUtf16(title); }

  // The window at the top of `hwnd`'s owners.
  static HWND OwnerOf(HWND hwnd) {
    for (;;) {
      const TWindowData* w = Desktop().Find(hwnd);
      const HWND owner = w ? TopLevelOf(w->parent) : 0;
      if (!owner || owner == hwnd) return hwnd;
      hwnd = owner;
    }
  }

  static TSize MainWindowSize() {
    for (HWND h : Desktop().topLevels)
      if (TWindowData* w = Desktop().Find(h); w && !w->parent) return {w->rect.Width(), w->rect.Height()};
    return {640, 480};
  }

  // Our screen is the primary screen at the display scale, so a window's rectangle is where its host
  // window lies. Size from our rectangle, and fixed, so that maximising cannot stretch it; position: a
  // window without owner is centred on the screen the first time and its rectangle follows; any other
  // placement (every one after a change of scale) puts the host window where the rectangle says. Moves
  // that the user makes through the windowing system come back through Moved. The window in full screen
  // covers the screen, and its rectangle lies where its frame shows.
  void Place(THostWindow& host, TWindowData& w, bool first, bool rescaled = false) {
    if (host.Handle() == fullScreenWindow_) return;
    const int scale = Scale();
    const QSize size(std::max(1, w.rect.Width() * scale), std::max(1, w.rect.Height() * scale));
    host.setMinimumSize(size);
    host.setMaximumSize(size);
    // Only a change of size goes to the windowing system: a window manager may take any geometry request
    // of a minimised window (openbox does) as a reason to restore it.
    if (host.size() != size) host.resize(size);
    const TPoint origin{w.rect.left, w.rect.top};
    if (first && !HostOf(TopLevelOf(w.parent))) {
      if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        SetScreenSize(screen->geometry().width() / scale, screen->geometry().height() / scale);
        host.setPosition(area.center() - QPoint(host.width() / 2, host.height() / 2));
        Moved(host);
      }
    } else if (first || rescaled || origin.x != host.virtualOrigin.x || origin.y != host.virtualOrigin.y) {
      if (first) host.setTransientParent(HostOf(TopLevelOf(w.parent)));
      host.setPosition(ScreenOrigin() + QPoint(origin.x * scale, origin.y * scale));
      host.virtualOrigin = origin;
    }
  }

public:
  // The host window is where it is now: the window's rectangle follows.
  void Moved(THostWindow& host) {
    TWindowData* w = Desktop().Find(host.Handle());
    if (!w || host.Handle() == fullScreenWindow_) return;
    const TPoint origin = VirtualPoint(host.position());
    host.virtualOrigin = origin;
    if (origin.x == w->rect.left && origin.y == w->rect.top) return;
    w->rect = w->rect.Offset(origin.x - w->rect.left, origin.y - w->rect.top);
    MarkDirty();
  }

private:
  static QPoint ScreenOrigin() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().topLeft() : QPoint();
  }

  // The point of our screen at a point of the desktop.
  TPoint VirtualPoint(QPoint desktop) {
    const int scale = Scale();
    const QPoint p = desktop - ScreenOrigin();
    auto floorDiv = [scale](int v) { return v >= 0 ? v / scale : -((-v + scale - 1) / scale); };
    return {floorDiv(p.x()), floorDiv(p.y())};
  }

  QElapsedTimer clock_;
  QTimer wake_;
  std::map<HWND, std::unique_ptr<THostWindow>> windows_;
  std::array<PALETTEENTRY, 256> lastPalette_{};
  // The window's scale, and the request and main window size it was worked out for.
  int windowScale_ = 0, scaleAskedFor_ = 0;
  TSize scaleFrame_;
  HWND fullScreenWindow_ = 0; // the window in full screen (0: none)
  int fullScreenScale_ = 1;
  TPoint normalOrigin_; // where that window lies out of full screen
};

bool THostWindow::event(QEvent* event) {
  switch (event->type()) {
  case QEvent::FocusIn:
    ActivateTopLevel(hwnd_, WA_ACTIVE);
    break;
  case QEvent::WindowStateChange: {
    const bool minimised = windowState() & Qt::WindowMinimized;
    if (minimised != IsIconic(hwnd_)) SetIconicFromHost(hwnd_, minimised);
    // The windowing system may take the window in or out of full screen itself.
    if (!minimised) host_.SetFullScreen(hwnd_, windowStates() & Qt::WindowFullScreen);
    break;
  }
  case QEvent::Expose:
    MarkDirty();
    break;
  case QEvent::Move:
    host_.Moved(*this);
    break;
  default:
    break;
  }
  return QRasterWindow::event(event);
}

void THostWindow::Mouse(QMouseEvent* event, TInputEvent::Kind kind) {
  lastPointer_ = event->globalPosition().toPoint();
  if (kind == TInputEvent::Down && event->button() == Qt::LeftButton) {
    pressPointer_ = lastPointer_;
    pressWindow_ = position();
  }
  if (manualMove_) {
    // The move takes the button's release, as the system's move does.
    setPosition(pressWindow_ + (lastPointer_ - pressPointer_));
    if (kind == TInputEvent::Up) {
      manualMove_ = false;
      pressed_[0] = false;
      Desktop().buttons &= ~MK_LBUTTON;
    }
    return;
  }
  int button = 0;
  if (kind != TInputEvent::Move) {
    if (event->button() == Qt::LeftButton)
      button = 0;
    else if (event->button() == Qt::RightButton)
      button = 1;
    else
      return;
    // Qt reports a second press both as a press and as a double click: one press is enough.
    if (kind == TInputEvent::Down && pressed_[std::size_t(button)]) return;
    pressed_[std::size_t(button)] = kind == TInputEvent::Down;
  }
  TWindowData* w = Desktop().Find(hwnd_);
  if (!w) return;
  TInputEvent e;
  e.kind = kind;
  e.topLevel = hwnd_;
  e.button = button;
  e.keyState = KeyState(event->modifiers());
  e.screen = ScreenPoint(*w, event->position(), host_.Scale());
  if (event->timestamp() != 0) e.hostTime = DWORD(event->timestamp()); // 0: made by Qt, not seen by the system
  QueueInput(e);
}

void THostWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_F11) {
    Key(event, TInputEvent::KeyDown);
  } else if (!event->isAutoRepeat()) {
    host_.ToggleFullScreen(hwnd_);
  }
}

void THostWindow::wheelEvent(QWheelEvent* event) {
  // Whole notches only: a touchpad's small steps add up until they make one.
  wheelRest_ += event->angleDelta().y();
  const int distance = wheelRest_ / WHEEL_DELTA * WHEEL_DELTA;
  wheelRest_ -= distance;
  TWindowData* w = Desktop().Find(hwnd_);
  if (distance == 0 || !w) return;
  TInputEvent e;
  e.kind = TInputEvent::Wheel;
  e.topLevel = hwnd_;
  e.wheel = distance;
  e.keyState = KeyState(event->modifiers());
  e.screen = ScreenPoint(*w, event->position(), host_.Scale());
  QueueInput(e);
}

} // namespace

std::unique_ptr<TDisplayHost> MakeQtHost() { return std::make_unique<TQtHost>(); }

// The host window of a top-level window, for the end-to-end tests of the Qt side.
QWindow* HostWindowOf(HWND hwnd) {
  auto* host = dynamic_cast<TQtHost*>(&Desktop().Host());
  return host ? host->HostOf(TopLevelOf(hwnd)) : nullptr;
}

QImage HostImageOf(HWND hwnd) {
  auto* host = dynamic_cast<TQtHost*>(&Desktop().Host());
  const THostWindow* window = host ? host->HostOf(TopLevelOf(hwnd)) : nullptr;
  return window ? window->Picture() : QImage();
}

void SetDisplayScale(int scale) { Desktop().requestedScale = std::max(0, scale); }
int DisplayScale() { return Desktop().Host().Scale(); }
