// The window's tests run in-process on Qt's offscreen platform, so they need
// no display. The environment is set here rather than by CTest, which lost
// the second of two variables on this machine.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ui/qt/Fonts.h"

namespace {

// --window-scale=dpi144: fonts at 144 logical dpi with Qt's scaling off (an
// Xft.dpi setting); --window-scale=factor1.5: Qt's fractional scaling.
void TakeWindowScale(int& argc, char** argv) {
  constexpr std::string_view kOption = "--window-scale=";
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (!arg.starts_with(kOption)) continue;
    std::string scale(arg.substr(kOption.size()));
    if (scale.starts_with("dpi")) {
      setenv("QT_FONT_DPI", scale.substr(3).c_str(), 1);
      setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    } else if (scale.starts_with("factor")) {
      setenv("QT_SCALE_FACTOR", scale.substr(6).c_str(), 1);
    }
    for (int j = i; j < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    --i;
  }
}

}  // namespace

int main(int argc, char** argv) {
  TakeWindowScale(argc, argv);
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
