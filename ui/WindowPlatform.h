// The platform the window starts on, chosen before Qt is asked: Qt ends the
// process when none of the platforms it tries can start (a Wayland session
// without Qt's Wayland plugin, a compositor that has gone, an X display that
// is not there). The choice falls back to X11 where there is a display, and
// otherwise says why no window can open, so that the terminal calculator
// starts instead.
#pragma once

#include <string>
#include <string_view>

namespace orvel {

// What the desktop offers, found out without starting Qt.
struct PlatformProbe {
  // The platform the user asked for (-platform, else QT_QPA_PLATFORM),
  // empty when none: Qt's own order, Wayland before X11.
  std::string requested;
  std::string waylandDisplay;  // the compositor's socket name, empty when none is named
  bool waylandReachable = false;
  bool waylandPlugin = false;
  std::string x11Display;  // DISPLAY
  bool x11Reachable = false;
  bool xcbPlugin = false;
};

struct PlatformChoice {
  std::string platform;  // for QT_QPA_PLATFORM; empty: no window can open
  std::string problem;   // why not, when empty; for the user
};

PlatformChoice ChooseWindowPlatform(const PlatformProbe& probe);

// Whether a local socket accepts a connection: the compositor's
// ($XDG_RUNTIME_DIR/$WAYLAND_DISPLAY, or the path itself), and the X
// server's for a local DISPLAY (":0", "unix:0.0"). A display on another host
// is taken as reachable.
bool WaylandReachable(std::string_view waylandDisplay, std::string_view runtimeDirectory);
bool X11Reachable(std::string_view display);

// Whether the X server of `display` lets this program in: the connection's
// first exchange, with the cookie of XAUTHORITY, as Qt will make it. A server
// that is there but refuses us (another user's display, a missing or stale
// cookie, as under sudo or an expired forwarding) makes Qt end the process,
// so it counts as unreachable. Where the X client library cannot be loaded,
// the socket alone decides.
bool X11Accepts(std::string_view display);
// The connection of an accepted check stays open until this is called, once
// the window holds its own, so that the server does not reset in between.
void ReleaseX11Check();

// Whether the compositor draws the title bars of its windows itself (it
// offers the xdg-decoration protocol, as KDE's does); false where it does
// not (weston, GNOME) or cannot be asked. Asked through the Wayland client
// library Qt's plugin connects with, loaded here only for the question.
bool WaylandDecoratesWindows(std::string_view waylandDisplay);

// How the window on Wayland gets its title bar. Where the compositor draws
// it, the window keeps to shared-memory buffers and leaves Qt's client
// buffer integration unloaded ("none": EGL and the graphics driver are tens
// of megabytes for a window that draws no OpenGL). Elsewhere Qt draws the
// title bar itself, which Qt 6.4 does only with a client buffer integration
// loaded: Qt's default stays. An integration or decoration setting the user
// made is kept; a user who switched Qt's title bar off
// (QT_WAYLAND_DISABLE_WINDOWDECORATION) needs no integration for it.
// True: name the integration "none".
bool LeaveBufferIntegrationUnloaded(bool compositorDecorates, bool integrationNamed, bool decorationsDisabled);

}  // namespace orvel
