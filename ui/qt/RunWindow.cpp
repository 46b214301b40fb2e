#include "ui/qt/RunWindow.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "ui/StartProgram.h"
#include "ui/WindowPlatform.h"
#include "ui/qt/ApplicationIcon.h"
#include "ui/qt/ControlWidgets.h"
#include "ui/qt/Fonts.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/Translations.h"

namespace orvel::qt {

namespace {

// The end signals only write their number; the event loop reads it and does
// the work.
int signalSockets[2] = {-1, -1};

void NoteTermination(int signal) {
  char byte = static_cast<char>(signal);
  [[maybe_unused]] ssize_t written = ::write(signalSockets[0], &byte, 1);
}

// Ends the program by the signal, as if it had not been caught: nothing is
// written, and whoever sent it sees the program ended by it.
[[noreturn]] void EndBySignal(int signal) {
  ::signal(signal, SIG_DFL);
  ::raise(signal);
  ::_exit(128 + signal);
}

// Whether one of Qt's platform plugins is installed where Qt looks for it.
bool PlatformPluginInstalled(std::initializer_list<const char*> files) {
  QStringList folders;
  for (const QString& folder : qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts))
    folders << folder;
  folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
  for (const QString& folder : folders)
    for (const char* file : files)
      if (QFileInfo::exists(folder + QStringLiteral("/platforms/") + QLatin1String(file))) return true;
  return false;
}

// Qt reports that it found no client buffer integration by the name we
// gave it on purpose; those two lines are not for the user, every other
// message is.
bool quietAboutBufferIntegration = false;
QtMessageHandler previousHandler = nullptr;

void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (quietAboutBufferIntegration && type == QtWarningMsg && context.category &&
      std::string_view(context.category) == "qt.qpa.wayland" &&
      (message.startsWith(QLatin1String("Failed to load client buffer integration")) ||
       message.startsWith(QLatin1String("Available client buffer integrations"))))
    return;
  if (previousHandler) previousHandler(type, context, message);
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

bool PrepareWindowPlatform(int& argc, char** argv) {
  PlatformProbe probe;
  // -platform NAME or -platform=NAME; Qt takes it before QT_QPA_PLATFORM.
  int platformArgument = 0, platformLength = 0;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "-platform" && i + 1 < argc) {
      probe.requested = argv[i + 1];
      platformArgument = i, platformLength = 2;
    } else if (arg.starts_with("-platform=")) {
      probe.requested = std::string(arg.substr(std::strlen("-platform=")));
      platformArgument = i, platformLength = 1;
    }
  }
  if (platformLength == 0) probe.requested = Environment("QT_QPA_PLATFORM");
  probe.waylandDisplay = Environment("WAYLAND_DISPLAY");
  if (probe.waylandDisplay.empty() && Environment("XDG_SESSION_TYPE") == "wayland") probe.waylandDisplay = "wayland-0";
  probe.waylandReachable = WaylandReachable(probe.waylandDisplay, Environment("XDG_RUNTIME_DIR"));
  probe.waylandPlugin = PlatformPluginInstalled({"libqwayland-generic.so", "libqwayland-egl.so"});
  probe.x11Display = Environment("DISPLAY");
  probe.xcbPlugin = PlatformPluginInstalled({"libqxcb.so"});

  // The X server is asked only when X11 may be the one: on a Wayland
  // desktop that starts, connecting would keep (or even start) an Xwayland
  // client for nothing, unless the user named xcb.
  PlatformChoice choice = ChooseWindowPlatform(probe);
  if (choice.platform.empty() || probe.requested.find("xcb") != std::string::npos) {
    probe.x11Reachable = X11Accepts(probe.x11Display);
    choice = ChooseWindowPlatform(probe);
  }
  if (choice.platform.empty()) {
    std::fprintf(stderr, "orvel: ウィンドウを開けません (%s)。端末の電卓で始めます。\n", choice.problem.c_str());
    return false;
  }
  if (platformLength > 0) {
    for (int i = platformArgument; i + platformLength <= argc; ++i) argv[i] = argv[i + platformLength];
    argc -= platformLength;
  }
  setenv("QT_QPA_PLATFORM", choice.platform.c_str(), 1);
  // The window's title bar on Wayland: the compositor's where it draws one,
  // Qt's own elsewhere (ui/WindowPlatform.h). A window without one could be
  // neither moved nor closed, and would not show the answer in its caption.
  if (std::string_view(choice.platform).starts_with("wayland") &&
      LeaveBufferIntegrationUnloaded(WaylandDecoratesWindows(probe.waylandDisplay),
                                     std::getenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION") != nullptr,
                                     std::atoi(Environment("QT_WAYLAND_DISABLE_WINDOWDECORATION").c_str()) != 0)) {
    setenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none", 1);
    quietAboutBufferIntegration = true;
  }
  return true;
}

int RunWindow(int argc, char** argv) {
  if (quietAboutBufferIntegration) previousHandler = qInstallMessageHandler(FilterMessages);
  QApplication application(argc, argv);
  ReleaseX11Check();
  // Desktops find the entry, and with it the icon, by this name.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
  InstallFontSubstitutes();
  InstallToolkitTranslations();
  // Messages and dialogs speak in the design's Gothic, as the system's own
  // text did, so no second sans-serif family is loaded beside it.
  QApplication::setFont(FontOf({kGothic, kDefaultPoints, false}));

  auto state = std::make_unique<CalculatorState>();
  SettingsFile settings(SettingsFile::DefaultLocation());
  MainWindow window(*state, settings);

  // Ending without the dialog (a signal, the end of the session) still
  // keeps what the user asked to keep: the families WRITEDT1..3 tick are
  // saved quietly, as the dialog's OK would; a file that could not be saved
  // ends the program with status 1. Until the start has read the data files
  // the stores are empty and saving them would empty the files: a signal
  // then ends the program at once and writes nothing.
  bool looping = false;
  // The exit flow waits in one of its boxes: closed, the flow goes on with
  // the user's choices and ends the program itself.
  auto closeBoxes = [] {
    while (QWidget* box = QApplication::activeModalWidget()) {
      box->close();
      if (QApplication::activeModalWidget() == box) break;
    }
  };
  auto endQuietly = [&](int signal) {
    if (!state->DataFilesRead) EndBySignal(signal);
    const SignalEnd end = window.SaveQuietly();
    if (end == SignalEnd::Deferred) return closeBoxes();
    const int status = end == SignalEnd::Saved ? 0 : 1;
    if (looping) {
      QApplication::exit(status);
      return;
    }
    // A message box of the start was waiting: there is no event loop yet to
    // leave, and the start's next box would wait again, so the program ends
    // here, its files saved.
    std::fflush(nullptr);
    ::_exit(status);
  };
  std::unique_ptr<QSocketNotifier> termination;
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) == 0) {
    termination = std::make_unique<QSocketNotifier>(signalSockets[1], QSocketNotifier::Read);
    QObject::connect(termination.get(), &QSocketNotifier::activated, [&] {
      char signal = SIGTERM;
      if (::read(signalSockets[1], &signal, 1) != 1) signal = SIGTERM;
      termination->setEnabled(false);
      endQuietly(signal);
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
  QObject::connect(&application, &QGuiApplication::commitDataRequest, [&](QSessionManager&) {
    if (state->DataFilesRead && window.SaveQuietly() == SignalEnd::Deferred) closeBoxes();
  });

  StartProgram(*state, window, settings);
  looping = true;
  const int status = application.exec();
  // An exit flow a signal finished: a file it could not save ends with 1.
  return state->ExitFlow.endRequested && !state->ExitFlow.saved ? 1 : status;
}

}  // namespace orvel::qt
