// The window's tests run in-process on Qt's offscreen platform, so they need
// no display. The environment is set here rather than by CTest, which lost
// the second of two variables on this machine.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <cstdlib>

#include "ui/qt/Fonts.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QString runtime = QDir::tempPath() + QStringLiteral("/orvel-window-tests-runtime");
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  setenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit().constData(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  orvel::qt::InstallFontSubstitutes();
  return RUN_ALL_TESTS();
}
