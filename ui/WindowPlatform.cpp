#include "ui/WindowPlatform.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orvel {

namespace {

// Qt's platform names may carry options after a colon ("wayland:foo").
std::string_view BaseName(std::string_view platform) { return platform.substr(0, platform.find(':')); }

enum class Verdict { Starts, CannotStart, Unknown };

Verdict Check(const PlatformProbe& probe, std::string_view platform) {
  std::string_view base = BaseName(platform);
  if (base == "xcb") return probe.xcbPlugin && probe.x11Reachable ? Verdict::Starts : Verdict::CannotStart;
  if (base.starts_with("wayland"))
    return probe.waylandPlugin && probe.waylandReachable ? Verdict::Starts : Verdict::CannotStart;
  // offscreen, vnc, eglfs and the like: nothing to check from here.
  return Verdict::Unknown;
}

std::string WhyNot(const PlatformProbe& probe) {
  std::string why;
  if (!probe.waylandDisplay.empty()) {
    why = probe.waylandPlugin ? "Wayland の画面 " + probe.waylandDisplay + " に接続できません"
                              : "Qt の Wayland プラグイン (qt6-wayland) がありません";
    why += "。";
  }
  if (probe.x11Display.empty()) why += "DISPLAY がありません";
  else if (!probe.xcbPlugin) why += "Qt の X11 プラグインがありません";
  else why += "X の画面 " + probe.x11Display + " に接続できません";
  return why;
}

}  // namespace

PlatformChoice ChooseWindowPlatform(const PlatformProbe& probe) {
  std::vector<std::string> order;
  if (!probe.requested.empty()) {
    // Qt tries a list separated by ";" in turn.
    std::string_view rest = probe.requested;
    while (!rest.empty()) {
      size_t end = rest.find(';');
      if (end != 0) order.emplace_back(rest.substr(0, end));
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  if (!probe.waylandDisplay.empty()) order.emplace_back("wayland");
  order.emplace_back("xcb");
  for (const std::string& platform : order)
    if (Check(probe, platform) != Verdict::CannotStart) return {platform, {}};
  return {{}, WhyNot(probe)};
}

namespace {

bool Connects(const std::string& path, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const size_t offset = abstract ? 1 : 0;
  if (path.empty() || path.size() + offset >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
  bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  ::close(fd);
  return connected;
}

}  // namespace

bool WaylandReachable(std::string_view waylandDisplay, std::string_view runtimeDirectory) {
  if (waylandDisplay.empty()) return false;
  if (waylandDisplay.front() == '/') return Connects(std::string(waylandDisplay), false);
  if (runtimeDirectory.empty()) return false;
  return Connects(std::string(runtimeDirectory) + "/" + std::string(waylandDisplay), false);
}

bool X11Reachable(std::string_view display) {
  size_t colon = display.rfind(':');
  if (colon == std::string_view::npos) return false;
  std::string_view host = display.substr(0, colon);
  if (!host.empty() && host != "unix") return true;
  std::string_view number = display.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) return false;
  std::string path = "/tmp/.X11-unix/X" + std::string(number);
  return Connects(path, true) || Connects(path, false);
}

namespace {
void* openCheck = nullptr;
void (*closeCheck)(void*) = nullptr;
}  // namespace

bool X11Accepts(std::string_view display) {
  ReleaseX11Check();
  if (display.empty()) return false;
  // The library Qt's X11 plugin connects with; it stays loaded, as the
  // plugin needs it next. Without it the socket alone decides. (Not both: a
  // bare connection that leaves at once is a last client leaving, and the
  // server resets while the real connection comes in.)
  void* library = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!library) return X11Reachable(display);
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  auto connect = reinterpret_cast<Connect>(::dlsym(library, "xcb_connect"));
  auto hasError = reinterpret_cast<HasError>(::dlsym(library, "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<Disconnect>(::dlsym(library, "xcb_disconnect"));
  if (!connect || !hasError || !disconnect) return X11Reachable(display);
  const std::string name(display);
  // A refusing server's reason goes straight to standard error from the
  // library; the program says it in its own one line instead. Nothing else
  // runs yet, so the error stream is borrowed for the exchange alone.
  const int error = ::dup(STDERR_FILENO);
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (error >= 0 && nowhere >= 0) ::dup2(nowhere, STDERR_FILENO);
  void* connection = connect(name.c_str(), nullptr);
  if (error >= 0 && nowhere >= 0) ::dup2(error, STDERR_FILENO);
  if (nowhere >= 0) ::close(nowhere);
  if (error >= 0) ::close(error);
  // xcb_connect never returns null: a failed connection is an error object.
  const bool accepted = connection && hasError(connection) == 0;
  if (!accepted) {
    if (connection) disconnect(connection);
    return false;
  }
  // An X server resets when its last client leaves, and refuses connections
  // while it does: on a display with no other client (a bare Xvfb) closing
  // this one now would make Qt's own connection fail. It stays open until
  // the window has connected.
  openCheck = connection;
  closeCheck = disconnect;
  return true;
}

void ReleaseX11Check() {
  if (openCheck) closeCheck(openCheck);
  openCheck = nullptr;
}

bool LeaveBufferIntegrationUnloaded(bool compositorDecorates, bool integrationNamed, bool decorationsDisabled) {
  if (integrationNamed) return false;
  return compositorDecorates || decorationsDisabled;
}

namespace {

// The few entry points of libwayland-client the question needs, declared as
// the library exports them (its headers need not be installed).
struct WaylandInterface;
struct RegistryListener {
  void (*global)(void* data, void* registry, uint32_t name, const char* interface, uint32_t version);
  void (*globalRemove)(void* data, void* registry, uint32_t name);
};

void NoteGlobal(void* data, void*, uint32_t, const char* interface, uint32_t) {
  if (interface && std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) *static_cast<bool*>(data) = true;
}
void IgnoreRemovedGlobal(void*, void*, uint32_t) {}

}  // namespace

bool WaylandDecoratesWindows(std::string_view waylandDisplay) {
  if (waylandDisplay.empty()) return false;
  void* library = ::dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
  if (!library) return false;
  using Connect = void* (*)(const char*);
  using Disconnect = void (*)(void*);
  using Roundtrip = int (*)(void*);
  using GetVersion = uint32_t (*)(void*);
  // wl_display_get_registry and wl_registry_add_listener are inline in the
  // library's headers, over these two.
  using MarshalFlags = void* (*)(void*, uint32_t, const WaylandInterface*, uint32_t, uint32_t, ...);
  using AddListener = int (*)(void*, void (**)(void), void*);
  using Destroy = void (*)(void*);
  auto connect = reinterpret_cast<Connect>(::dlsym(library, "wl_display_connect"));
  auto disconnect = reinterpret_cast<Disconnect>(::dlsym(library, "wl_display_disconnect"));
  auto roundtrip = reinterpret_cast<Roundtrip>(::dlsym(library, "wl_display_roundtrip"));
  auto version = reinterpret_cast<GetVersion>(::dlsym(library, "wl_proxy_get_version"));
  auto marshal = reinterpret_cast<MarshalFlags>(::dlsym(library, "wl_proxy_marshal_flags"));
  auto addListener = reinterpret_cast<AddListener>(::dlsym(library, "wl_proxy_add_listener"));
  auto destroy = reinterpret_cast<Destroy>(::dlsym(library, "wl_proxy_destroy"));
  auto registryInterface = static_cast<const WaylandInterface*>(::dlsym(library, "wl_registry_interface"));
  bool decorates = false;
  if (!connect || !disconnect || !roundtrip || !version || !marshal || !addListener || !destroy || !registryInterface) {
    ::dlclose(library);
    return false;
  }
  const std::string name(waylandDisplay);
  if (void* display = connect(name.c_str())) {
    constexpr uint32_t kGetRegistry = 1;  // wl_display.get_registry
    if (void* registry = marshal(display, kGetRegistry, registryInterface, version(display), 0, nullptr)) {
      static const RegistryListener listener{NoteGlobal, IgnoreRemovedGlobal};
      if (addListener(registry, reinterpret_cast<void (**)(void)>(const_cast<RegistryListener*>(&listener)),
                      &decorates) == 0)
        roundtrip(display);
      destroy(registry);
    }
    disconnect(display);
  }
  // Qt's plugin loads the same library again when it starts.
  ::dlclose(library);
  return decorates;
}

}  // namespace orvel
