// Saves a picture of one X window (its id from xdotool) as PNG; used by
// scripts/screenshot.sh, where no screenshot program is installed.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: grab_window WINDOW-ID FILE.png\n");
    return 2;
  }
  QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(QString::fromLocal8Bit(argv[1]).toULongLong());
  return picture.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
