#include "storage/WavePlayer.h"

#include <netdb.h>
#include <poll.h>
#include <pulse/simple.h>
#include <sndfile.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace orvel {

namespace {

// How long a TCP sound server may take to accept the connection. A local
// socket answers at once either way.
constexpr int kConnectTimeoutMilliseconds = 300;
constexpr const char* kDefaultPort = "4713";
constexpr sf_count_t kFramesPerWrite = 4096;
// The latency asked of the server: its default buffers two seconds, made for
// music; the words of a number are short sounds that follow each other.
constexpr pa_usec_t kLatencyMicroseconds = 50'000;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool LocalSocketAnswers(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  FileDescriptor fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return false;
  if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
  // A full listen queue still means a server is there.
  return errno == EAGAIN || errno == EINPROGRESS;
}

bool TcpServerAnswers(const std::string& host, const std::string& port) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return false;
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);
  for (addrinfo* a = found; a; a = a->ai_next) {
    FileDescriptor fd(socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
    if (fd.get() < 0) continue;
    if (connect(fd.get(), a->ai_addr, a->ai_addrlen) == 0) return true;
    if (errno != EINPROGRESS) continue;
    pollfd wait{fd.get(), POLLOUT, 0};
    if (poll(&wait, 1, kConnectTimeoutMilliseconds) != 1) continue;
    int failure = 0;
    socklen_t length = sizeof failure;
    if (getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &failure, &length) == 0 && failure == 0) return true;
  }
  return false;
}

// One server of a PULSE_SERVER list: "unix:/path", "/path", "tcp:host:port",
// "tcp4:", "tcp6:", "host", "[v6]:port", each perhaps after "{machine id}".
bool ServerAnswers(std::string_view server) {
  if (!server.empty() && server.front() == '{') {
    size_t close = server.find('}');
    if (close == std::string_view::npos) return false;
    server.remove_prefix(close + 1);
  }
  if (server.substr(0, 5) == "unix:") return LocalSocketAnswers(std::string(server.substr(5)));
  if (!server.empty() && server.front() == '/') return LocalSocketAnswers(std::string(server));
  for (std::string_view scheme : {"tcp:", "tcp4:", "tcp6:"}) {
    if (server.substr(0, scheme.size()) == scheme) {
      server.remove_prefix(scheme.size());
      break;
    }
  }
  std::string host, port = kDefaultPort;
  if (!server.empty() && server.front() == '[') {
    size_t close = server.find(']');
    if (close == std::string_view::npos) return false;
    host = server.substr(1, close - 1);
    if (server.substr(close + 1, 1) == ":") port = server.substr(close + 2);
  } else {
    size_t colon = server.rfind(':');
    host = server.substr(0, colon);
    if (colon != std::string_view::npos) port = server.substr(colon + 1);
  }
  return !host.empty() && TcpServerAnswers(host, port);
}

// The server to hand to the player, chosen only once it has answered: the
// player's own connection waits without a limit and, left to find a server
// itself, may try to start one. PULSE_SERVER when set, else the session's
// socket, else the system-wide one.
std::optional<std::string> FindSoundServer() {
  const char* listed = std::getenv("PULSE_SERVER");
  if (listed && *listed) {
    std::string_view list(listed);
    while (!list.empty()) {
      size_t begin = list.find_first_not_of(" \t");
      if (begin == std::string_view::npos) break;
      list.remove_prefix(begin);
      std::string_view server = list.substr(0, list.find_first_of(" \t"));
      list.remove_prefix(server.size());
      if (ServerAnswers(server)) return std::string(server);
    }
    return std::nullopt;
  }
  std::vector<std::string> sockets;
  if (const char* runtime = std::getenv("PULSE_RUNTIME_PATH"); runtime && *runtime)
    sockets.push_back(std::string(runtime) + "/native");
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    sockets.push_back(std::string(runtime) + "/pulse/native");
  sockets.push_back("/run/user/" + std::to_string(getuid()) + "/pulse/native");
  sockets.push_back("/var/run/pulse/native");
  for (const std::string& path : sockets)
    if (LocalSocketAnswers(path)) return "unix:" + path;
  return std::nullopt;
}

struct SoundFileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
struct StreamCloser {
  void operator()(pa_simple* stream) const { pa_simple_free(stream); }
};

}  // namespace

bool PlayWaveFile(const std::filesystem::path& file) {
  // Only a plain file: a pipe in its place would block the read.
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return false;
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SoundFileCloser> sound(sf_open(file.c_str(), SFM_READ, &info));
  if (!sound) return false;
  if (info.channels <= 0 || info.channels > static_cast<int>(PA_CHANNELS_MAX) || info.samplerate <= 0) return false;
  pa_sample_spec spec{PA_SAMPLE_S16NE, static_cast<uint32_t>(info.samplerate),
                      static_cast<uint8_t>(info.channels)};
  if (!pa_sample_spec_valid(&spec)) return false;

  std::optional<std::string> server = FindSoundServer();
  if (!server) return false;
  pa_buffer_attr buffer;
  buffer.maxlength = static_cast<uint32_t>(-1);
  buffer.tlength = static_cast<uint32_t>(pa_usec_to_bytes(kLatencyMicroseconds, &spec));
  buffer.prebuf = static_cast<uint32_t>(-1);
  buffer.minreq = static_cast<uint32_t>(-1);
  buffer.fragsize = static_cast<uint32_t>(-1);
  int failure = 0;
  std::unique_ptr<pa_simple, StreamCloser> stream(pa_simple_new(
      server->c_str(), "ORVEL", PA_STREAM_PLAYBACK, nullptr, "read-out", &spec, nullptr, &buffer, &failure));
  if (!stream) return false;

  std::vector<short> samples(static_cast<size_t>(kFramesPerWrite) * static_cast<size_t>(info.channels));
  for (;;) {
    sf_count_t frames = sf_readf_short(sound.get(), samples.data(), kFramesPerWrite);
    if (frames <= 0) break;
    size_t bytes = static_cast<size_t>(frames) * static_cast<size_t>(info.channels) * sizeof(short);
    if (pa_simple_write(stream.get(), samples.data(), bytes, &failure) < 0) return false;
  }
  // Returns once the server has played everything written.
  return pa_simple_drain(stream.get(), &failure) >= 0;
}

}  // namespace orvel
