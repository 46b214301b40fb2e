#include "ui/qt/RunWindow.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <memory>

#include "ui/StartProgram.h"
#include "ui/qt/ApplicationIcon.h"
#include "ui/qt/ControlWidgets.h"
#include "ui/qt/Fonts.h"
#include "ui/qt/MainWindow.h"

namespace orvel::qt {

namespace {

// The end signals only write a byte; the event loop reads it and does the
// work.
int signalSockets[2] = {-1, -1};

void NoteTermination(int) {
  char byte = 1;
  [[maybe_unused]] ssize_t written = ::write(signalSockets[0], &byte, 1);
}

}  // namespace

int RunWindow(int argc, char** argv) {
  QApplication application(argc, argv);
  // Desktops find the entry, and with it the icon, by this name.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
  InstallFontSubstitutes();
  // Messages and dialogs speak in the design's Gothic, as the system's own
  // text did, so no second sans-serif family is loaded beside it.
  QApplication::setFont(FontOf({kGothic, kDefaultPoints, false}));

  auto state = std::make_unique<CalculatorState>();
  SettingsFile settings(SettingsFile::DefaultLocation());
  MainWindow window(*state, settings);

  // Ending without the dialog (a signal, the end of the session) still
  // keeps what the user asked to keep: the families WRITEDT1..3 tick are
  // saved quietly, as the dialog's OK would.
  // A file that could not be saved ends the program with status 1.
  auto endQuietly = [&window] { QApplication::exit(window.SaveQuietly() ? 0 : 1); };
  std::unique_ptr<QSocketNotifier> termination;
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) == 0) {
    termination = std::make_unique<QSocketNotifier>(signalSockets[1], QSocketNotifier::Read);
    QObject::connect(termination.get(), &QSocketNotifier::activated, [&] {
      termination->setEnabled(false);
      endQuietly();
    });
    struct sigaction action {};
    action.sa_handler = NoteTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // SIGTERM from the system or a user; SIGHUP when the terminal the
    // window was started from closes; SIGINT for Ctrl-C typed there. A
    // signal the window was started ignoring (nohup, a background job)
    // stays ignored.
    sigaction(SIGTERM, &action, nullptr);
    for (int signal : {SIGHUP, SIGINT}) {
      struct sigaction inherited {};
      if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler != SIG_IGN)
        sigaction(signal, &action, nullptr);
    }
  }
  QObject::connect(&application, &QGuiApplication::commitDataRequest, [&](QSessionManager&) { window.SaveQuietly(); });

  StartProgram(*state, window, settings);
  return application.exec();
}

}  // namespace orvel::qt
