// A pipe (FIFO) standing where a file is expected, with a writer behind it,
// so that a test can tell code that reads it as a file from code that turns
// it away, without either hanging.
#pragma once

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

namespace orvel::testing {

// The writer waits for the first reader to open the pipe, hands it `bytes`
// and closes its end, so that a reader that opens the pipe as a file (and
// would otherwise block for good) gets the bytes and its end of file and
// returns. Code that never reads the pipe never sees the bytes: a test
// asserts their absence. The destructor opens the pipe itself to release a
// writer that nobody met.
class PipeInPlace {
 public:
  PipeInPlace(std::filesystem::path path, std::string bytes) : path_(std::move(path)) {
    made_ = ::mkfifo(path_.c_str(), 0600) == 0;
    if (!made_) return;
    writer_ = std::thread([this, bytes = std::move(bytes)] {
      // A reader that opened without blocking and closed at once leaves the
      // write to fail: an error here, not a signal to the whole test.
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
      int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return;
      (void)!::write(fd, bytes.data(), bytes.size());
      ::close(fd);
    });
  }
  ~PipeInPlace() {
    if (!made_) return;
    int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer_.join();
    if (fd >= 0) ::close(fd);
  }
  PipeInPlace(const PipeInPlace&) = delete;
  PipeInPlace& operator=(const PipeInPlace&) = delete;

  bool Made() const { return made_; }
  // Still a pipe: nothing replaced it.
  bool StillAPipe() const {
    struct stat info {};
    return ::lstat(path_.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
  }

 private:
  std::filesystem::path path_;
  bool made_ = false;
  std::thread writer_;
};

}  // namespace orvel::testing
