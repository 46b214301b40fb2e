#include "storage/WavePlayer.h"

#include "storage/SharedLibrary.h"

#include <netdb.h>
#include <poll.h>
#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>
#include <sndfile.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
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
// How long connecting and opening the stream may take in all, and how much
// longer than the sound itself (after what the device still has to play)
// writing and playing it out may take. A server
// that accepts the connection but never answers (stopped, or hung) costs the
// read-out this much per word, not the library's own half a minute.
constexpr std::chrono::milliseconds kSetUpLimit{1000};
constexpr std::chrono::milliseconds kPlayingMargin{1000};
constexpr pa_usec_t kLongestDeviceLeadMicroseconds = 2'000'000;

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

// The server to hand to the player, chosen only once it has answered: left
// to find a server itself, the library goes through every place it knows of
// and may try to start one. PULSE_SERVER when set, else the session's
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

// The functions of the sound libraries that the player calls. They are
// looked up when the first sound is played: linked in, the libraries (and
// the dozens they pull in) would be set up at every start of the program,
// though most runs never speak.
#define ORVEL_SOUND_FUNCTIONS(PULSE, SNDFILE)                                                    \
  PULSE(pa_mainloop_new) PULSE(pa_mainloop_free) PULSE(pa_mainloop_get_api)                      \
  PULSE(pa_mainloop_prepare) PULSE(pa_mainloop_poll) PULSE(pa_mainloop_dispatch)                 \
  PULSE(pa_context_new) PULSE(pa_context_connect) PULSE(pa_context_get_state)                    \
  PULSE(pa_context_disconnect) PULSE(pa_context_unref) PULSE(pa_stream_new)                      \
  PULSE(pa_stream_connect_playback) PULSE(pa_stream_get_state) PULSE(pa_stream_disconnect)      \
  PULSE(pa_stream_unref) PULSE(pa_stream_update_timing_info) PULSE(pa_stream_get_timing_info)   \
  PULSE(pa_stream_writable_size) PULSE(pa_stream_write) PULSE(pa_stream_drain)                   \
  PULSE(pa_operation_cancel) PULSE(pa_operation_unref) PULSE(pa_usec_to_bytes)                   \
  PULSE(pa_sample_spec_valid)                                                                    \
  SNDFILE(sf_open) SNDFILE(sf_close) SNDFILE(sf_readf_short)

struct SoundFunctions {
  SoundFunctions() {
#define ORVEL_FIND_PULSE(name) pulse.Find(name, #name);
#define ORVEL_FIND_SNDFILE(name) sndfile.Find(name, #name);
    ORVEL_SOUND_FUNCTIONS(ORVEL_FIND_PULSE, ORVEL_FIND_SNDFILE)
#undef ORVEL_FIND_PULSE
#undef ORVEL_FIND_SNDFILE
  }
  // Empty when everything was found; else what is missing first.
  const std::string& Problem() const { return pulse.Problem().empty() ? sndfile.Problem() : pulse.Problem(); }

  SharedLibrary pulse{"libpulse.so.0"};
  SharedLibrary sndfile{"libsndfile.so.1"};
#define ORVEL_DECLARE(name) decltype(&::name) name = nullptr;
  ORVEL_SOUND_FUNCTIONS(ORVEL_DECLARE, ORVEL_DECLARE)
#undef ORVEL_DECLARE
};

// Loaded once for the whole process, on the first sound.
const SoundFunctions& LoadedSoundFunctions() {
  static const SoundFunctions functions;
  return functions;
}

struct SoundFileCloser {
  decltype(&::sf_close) close;
  void operator()(SNDFILE* file) const { close(file); }
};

using Clock = std::chrono::steady_clock;

// What a step of the conversation with the server has come to so far.
enum class Progress { Waiting, Done, Failed };

// One playback on the server: the event loop, the connection and the
// stream, all driven by this thread alone and all given back on every way
// out, so that nothing is left running or waiting after a failure.
class Playback {
 public:
  explicit Playback(const SoundFunctions& api) : api_(api), loop_(api_.pa_mainloop_new()) {}
  ~Playback() {
    if (request_) {
      api_.pa_operation_cancel(request_);
      api_.pa_operation_unref(request_);
    }
    if (stream_) {
      if (api_.pa_stream_get_state(stream_) == PA_STREAM_READY) api_.pa_stream_disconnect(stream_);
      api_.pa_stream_unref(stream_);
    }
    if (context_) {
      api_.pa_context_disconnect(context_);
      api_.pa_context_unref(context_);
    }
    if (loop_) api_.pa_mainloop_free(loop_);
  }
  Playback(const Playback&) = delete;
  Playback& operator=(const Playback&) = delete;

  // Connects to the server, opens a playback stream for the samples and
  // learns how far ahead of the loudspeaker the device is.
  bool Open(const std::string& server, const pa_sample_spec& spec, Clock::time_point deadline) {
    if (!loop_) return false;
    context_ = api_.pa_context_new(api_.pa_mainloop_get_api(loop_), "ORVEL");
    if (!context_) return false;
    // Never start a server of our own: the read-out only uses one that runs.
    if (api_.pa_context_connect(context_, server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
    bool connected = RunUntil(deadline, [this] {
      switch (api_.pa_context_get_state(context_)) {
        case PA_CONTEXT_READY: return Progress::Done;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED: return Progress::Failed;
        default: return Progress::Waiting;
      }
    });
    if (!connected) return false;

    stream_ = api_.pa_stream_new(context_, "read-out", &spec, nullptr);
    if (!stream_) return false;
    pa_buffer_attr buffer;
    buffer.maxlength = static_cast<uint32_t>(-1);
    buffer.tlength = static_cast<uint32_t>(api_.pa_usec_to_bytes(kLatencyMicroseconds, &spec));
    buffer.prebuf = static_cast<uint32_t>(-1);
    buffer.minreq = static_cast<uint32_t>(-1);
    buffer.fragsize = static_cast<uint32_t>(-1);
    if (api_.pa_stream_connect_playback(stream_, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0)
      return false;
    if (!RunUntil(deadline, [this] { return StreamProgress(); })) return false;
    return Await(api_.pa_stream_update_timing_info(stream_, &TakeAnswer, &answer_), deadline);
  }

  // What the device still has to play before our first sample is heard. A
  // device that was idle may be a whole buffer ahead (two seconds at most
  // with the usual settings), and words must not be cut off for it.
  Clock::duration DeviceLead() const {
    const pa_timing_info* timing = api_.pa_stream_get_timing_info(stream_);
    if (!timing) return Clock::duration::zero();
    return std::chrono::microseconds(std::min(timing->sink_usec, kLongestDeviceLeadMicroseconds));
  }

  // Hands the whole sound to the server as fast as it takes it, then waits
  // until the last sample has been played.
  bool Play(SNDFILE* sound, int channels, Clock::time_point deadline) {
    const size_t frameBytes = static_cast<size_t>(channels) * sizeof(short);
    std::vector<short> samples(static_cast<size_t>(kFramesPerWrite) * static_cast<size_t>(channels));
    bool written = RunUntil(deadline, [&] {
      if (Progress state = StreamProgress(); state != Progress::Done) return state;
      for (;;) {
        size_t writable = api_.pa_stream_writable_size(stream_);
        if (writable == static_cast<size_t>(-1)) return Progress::Failed;
        sf_count_t room = static_cast<sf_count_t>(writable / frameBytes);
        if (room == 0) return Progress::Waiting;
        sf_count_t frames = api_.sf_readf_short(sound, samples.data(), std::min(room, kFramesPerWrite));
        if (frames <= 0) return Progress::Done;
        if (api_.pa_stream_write(stream_, samples.data(), static_cast<size_t>(frames) * frameBytes, nullptr, 0,
                            PA_SEEK_RELATIVE) < 0)
          return Progress::Failed;
      }
    });
    if (!written) return false;

    return Await(api_.pa_stream_drain(stream_, &TakeAnswer, &answer_), deadline);
  }

 private:
  static void TakeAnswer(pa_stream*, int success, void* answer) { *static_cast<int*>(answer) = success ? 1 : 0; }

  // Waits for the server's answer to a request just sent.
  // (The answer only comes while the loop runs, so it is cleared here.)
  bool Await(pa_operation* request, Clock::time_point deadline) {
    if (!request) return false;
    request_ = request;
    answer_ = -1;
    bool answered = RunUntil(deadline, [this] {
      if (answer_ >= 0) return answer_ ? Progress::Done : Progress::Failed;
      return StreamProgress() == Progress::Failed ? Progress::Failed : Progress::Waiting;
    });
    if (!answered) return false;
    api_.pa_operation_unref(request_);
    request_ = nullptr;
    return true;
  }

  Progress StreamProgress() const {
    if (api_.pa_context_get_state(context_) != PA_CONTEXT_READY) return Progress::Failed;
    switch (api_.pa_stream_get_state(stream_)) {
      case PA_STREAM_READY: return Progress::Done;
      case PA_STREAM_FAILED:
      case PA_STREAM_TERMINATED: return Progress::Failed;
      default: return Progress::Waiting;
    }
  }

  // Runs the event loop until the step is done or has failed, never waiting
  // past the deadline: the library's own limit for an answer is far too long
  // for a word of the read-out.
  template <typename Step>
  bool RunUntil(Clock::time_point deadline, Step step) {
    for (;;) {
      switch (step()) {
        case Progress::Done: return true;
        case Progress::Failed: return false;
        case Progress::Waiting: break;
      }
      auto left = std::chrono::ceil<std::chrono::microseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      int timeout = static_cast<int>(std::min<decltype(left)>(left, std::numeric_limits<int>::max()));
      if (api_.pa_mainloop_prepare(loop_, timeout) < 0 || api_.pa_mainloop_poll(loop_) < 0 || api_.pa_mainloop_dispatch(loop_) < 0)
        return false;
    }
  }

  const SoundFunctions& api_;
  pa_mainloop* loop_;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  pa_operation* request_ = nullptr;
  int answer_ = -1;
};

}  // namespace

std::string SoundLibraryProblem() { return LoadedSoundFunctions().Problem(); }

bool PlayWaveFile(const std::filesystem::path& file) {
  // Only a plain file: a pipe in its place would block the read.
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return false;
  const SoundFunctions* api = &LoadedSoundFunctions();
  if (!api->Problem().empty()) return false;
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SoundFileCloser> sound(api->sf_open(file.c_str(), SFM_READ, &info),
                                                  SoundFileCloser{api->sf_close});
  if (!sound) return false;
  if (info.channels <= 0 || info.channels > static_cast<int>(PA_CHANNELS_MAX) || info.samplerate <= 0) return false;
  pa_sample_spec spec{PA_SAMPLE_S16NE, static_cast<uint32_t>(info.samplerate),
                      static_cast<uint8_t>(info.channels)};
  if (!api->pa_sample_spec_valid(&spec)) return false;

  std::optional<std::string> server = FindSoundServer();
  if (!server) return false;
  Playback playback(*api);
  if (!playback.Open(*server, spec, Clock::now() + kSetUpLimit)) return false;
  auto length = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(static_cast<double>(std::max<sf_count_t>(info.frames, 0)) / info.samplerate));
  return playback.Play(sound.get(), info.channels, Clock::now() + playback.DeviceLead() + length + kPlayingMargin);
}

}  // namespace orvel
