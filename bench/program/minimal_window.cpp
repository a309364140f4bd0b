// @file The peer of the program's start-up and memory figures: a minimal Qt 6 program that opens a 640 x 480
// window, paints it once and ends.
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>

namespace {

class TMinimalWindow : public QRasterWindow {
protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(QRect(0, 0, 640, 480), Qt::gray);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  }
};

} // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  TMinimalWindow window;
  window.resize(640, 480);
  window.show();
  return app.exec();
}
