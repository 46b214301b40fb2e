/*
 * Tests how ChooseWindowPlatform picks a Qt platform plugin from a PlatformProbe, and how
 * WaylandReachable, X11Reachable and X11Accepts judge whether a display can be reached. The choice
 * tests build probes with Desktop, change single fields, and check either the platform named or,
 * when none can start, the problem text. The socket test binds a listening Unix socket in a
 * temporary folder, so reachability is checked both while it listens and after it closes.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "TempFolder.h"
#include "ui/WindowPlatform.h"

using orvel::ChooseWindowPlatform;
using orvel::PlatformProbe;

namespace {

// Builds a probe whose Wayland display is always wayland-0 and whose xcb plugin is always present,
// so only reachability and the Wayland plugin vary. X11's display is named only when x11 is true:
// Desktop(true, false, false) leaves x11Display empty.
PlatformProbe Desktop(bool wayland, bool waylandPlugin, bool x11) {
  PlatformProbe probe;
  probe.waylandDisplay = "wayland-0";
  probe.waylandReachable = wayland;
  probe.waylandPlugin = waylandPlugin;
  if (x11) probe.x11Display = ":0";
  probe.x11Reachable = x11;
  probe.xcbPlugin = true;
  return probe;
}

}  // namespace

// Qt would end the process (status 134) where none of its platforms starts;
// the choice falls back to X11 and otherwise names the reason.
TEST(WindowPlatform, FallsBackToX11AndOtherwiseSaysWhy) {
  EXPECT_EQ(ChooseWindowPlatform(Desktop(true, true, true)).platform, "wayland");
  EXPECT_EQ(ChooseWindowPlatform(Desktop(true, false, true)).platform, "xcb");  // no qt6-wayland
  EXPECT_EQ(ChooseWindowPlatform(Desktop(false, true, true)).platform, "xcb");  // the compositor has gone

  // Neither platform can start here, so the problem text is expected to name both the missing
  // Wayland plugin and DISPLAY.
  auto none = ChooseWindowPlatform(Desktop(true, false, false));
  EXPECT_EQ(none.platform, "");
  EXPECT_NE(none.problem.find("qt6-wayland"), std::string::npos) << none.problem;
  EXPECT_NE(none.problem.find("DISPLAY"), std::string::npos) << none.problem;
  none = ChooseWindowPlatform(Desktop(false, true, false));
  EXPECT_EQ(none.platform, "");
  EXPECT_NE(none.problem.find("wayland-0"), std::string::npos) << none.problem;

  PlatformProbe x11Only = Desktop(false, true, true);
  x11Only.waylandDisplay.clear();
  EXPECT_EQ(ChooseWindowPlatform(x11Only).platform, "xcb");
}

TEST(WindowPlatform, APlatformAskedForIsTakenWhenItCanStart) {
  PlatformProbe probe = Desktop(true, true, true);
  probe.requested = "xcb";
  EXPECT_EQ(ChooseWindowPlatform(probe).platform, "xcb");
  probe.requested = "offscreen";  // nothing to check: Qt's to start
  EXPECT_EQ(ChooseWindowPlatform(probe).platform, "offscreen");
  // Of a semicolon-separated list, only the first entry is expected back.
  probe.requested = "wayland-egl;xcb";
  EXPECT_EQ(ChooseWindowPlatform(probe).platform, "wayland-egl");

  probe = Desktop(true, false, true);
  probe.requested = "wayland";
  // A requested platform that cannot start gives way to one that can. With nothing reachable, the
  // result is empty.
  EXPECT_EQ(ChooseWindowPlatform(probe).platform, "xcb");
  probe = Desktop(false, true, false);
  probe.requested = "xcb";
  EXPECT_EQ(ChooseWindowPlatform(probe).platform, "");
}

class WindowPlatformSockets : public orvel::testing::TempFolderTest {
 protected:
  WindowPlatformSockets() : TempFolderTest("orvel-platform") {}
};

TEST_F(WindowPlatformSockets, ReachableOnlyWhereASocketListens) {
  const std::string folder = folder_.string();
  const std::filesystem::path socketPath = folder_ / "wayland-test";
  int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address is zero-initialised and the copy stops one byte short of sun_path's size, so the
  // path always ends in a zero byte.
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 1), 0);

  EXPECT_TRUE(orvel::WaylandReachable("wayland-test", folder));
  // An absolute socket path works without a runtime folder, whereas a bare name needs one.
  EXPECT_TRUE(orvel::WaylandReachable(socketPath.string(), ""));
  EXPECT_FALSE(orvel::WaylandReachable("wayland-gone", folder));
  EXPECT_FALSE(orvel::WaylandReachable("wayland-test", ""));  // no XDG_RUNTIME_DIR
  EXPECT_FALSE(orvel::WaylandReachable("", folder));
  ::close(listener);
  // Closing does not remove the socket file, so this shows that reachability rests on a listener
  // accepting, not on the file existing.
  EXPECT_FALSE(orvel::WaylandReachable("wayland-test", folder));

  EXPECT_TRUE(orvel::X11Reachable("remote.example:10.0"));  // another host: X's to try
  EXPECT_FALSE(orvel::X11Reachable(""));
  EXPECT_FALSE(orvel::X11Reachable("nonsense"));
  // Both checks reject a local display number with no server behind it.
  EXPECT_FALSE(orvel::X11Reachable(":9731"));  // no server on that display
  EXPECT_FALSE(orvel::X11Accepts(":9731"));
  EXPECT_FALSE(orvel::X11Accepts(""));
}
