// Saves a picture of one X window (its id from xdotool) as PNG; used by
// scripts/screenshot.sh, where no screenshot program is installed. With
// --trim it cuts a whole screen's picture (a compositor's screenshot) down
// to what stands on its plain background instead.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstring>

namespace {

// The smallest rectangle holding every pixel that differs from the one in
// the top left corner.
QRect Content(const QImage& image) {
  const QRgb background = image.pixel(0, 0);
  QRect content;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != background) content |= QRect(x, y, 1, 1);
  return content;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--trim") == 0) {
    QImage image(QString::fromLocal8Bit(argv[2]));
    if (image.isNull()) return 1;
    const QRect content = Content(image);
    return !content.isEmpty() && image.copy(content).save(QString::fromLocal8Bit(argv[3]), "PNG") ? 0 : 1;
  }
  QGuiApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: grab_window WINDOW-ID FILE.png | grab_window --trim SCREEN.png FILE.png\n");
    return 2;
  }
  QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(QString::fromLocal8Bit(argv[1]).toULongLong());
  return picture.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
