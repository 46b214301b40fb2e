// The terminal calculator on a terminal: the built program run on a
// pseudo-terminal, typed at as a user types.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "PipeInPlace.h"
#include "TempFolder.h"

namespace {

class TerminalSession {
 public:
  // Starts the program on a new pseudo-terminal, with the history kept
  // under `stateHome`.
  TerminalSession(const std::filesystem::path& stateHome, const char* arguments) {
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
      setenv("ORVEL_INI", "/nonexistent/ORVEL.INI", 1);
      setenv("TERM", "xterm", 1);
      execl("/bin/sh", "sh", "-c", (std::string("exec '" ORVEL_BINARY "' ") + arguments).c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~TerminalSession() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // Reads until `text` has appeared in what the program wrote since the
  // last call; false when it does not come (the program hangs or ended).
  bool WaitFor(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      size_t found = seen_.find(text);
      if (found != std::string::npos) {
        seen_.erase(0, found + text.size());
        return true;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      char buffer[4096];
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      seen_.append(buffer, static_cast<size_t>(n));
    }
  }
  // Types the keys of one line and Enter, then waits for the result and the next prompt.
  bool Enter(const std::string& keys, const std::string& result) {
    // Keys typed while the terminal is still in line mode would be handled
    // by the terminal first (echoed, a tab kept as text): the editor gets
    // them only once it holds the terminal.
    if (!WaitForEditor()) return false;
    Type(keys + "\r");
    return WaitFor(result + "\r\n") && WaitFor("計算式> ");
  }
  void Type(const std::string& keys) { ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
  // Waits until the line editor holds the terminal in character mode, that
  // is until it reads keys one by one for the line after the prompt.
  bool WaitForEditor() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      termios mode{};
      if (tcgetattr(master_, &mode) == 0 && !(mode.c_lflag & ICANON)) return true;
      poll(nullptr, 0, 5);
    }
    return false;
  }
  // Ctrl-D at an empty prompt ends the input; the exit status, or -1 when
  // the program does not end within 20 s.
  int Finish() {
    if (!WaitForEditor()) return -1;
    Type("\x04");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) {
        char buffer[4096];
        if (read(master_, buffer, sizeof buffer) <= 0) poll(nullptr, 0, 50);
      }
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  bool exited_ = false;
  std::string seen_;
};

class TerminalInteractive : public orvel::testing::TempFolderTest {
 protected:
  TerminalInteractive() : TempFolderTest("orvel-tty") {}
};

}  // namespace

TEST_F(TerminalInteractive, CompletesNamesAndKeepsTheHistoryAcrossRuns) {
  const std::string prompt = "計算式> ";
  {
    TerminalSession run(folder_, "--define 'QQF(X)=X+1'");
    ASSERT_TRUE(run.WaitFor(prompt));
    ASSERT_TRUE(run.Enter("ZZTOP=5", "5."));
    // A variable, a user function and a built-in function, each from its first letters.
    ASSERT_TRUE(run.Enter("zzt\t*2", "10."));
    ASSERT_TRUE(run.Enter("QQ\t3)", "4."));
    ASSERT_TRUE(run.Enter("pno\t0)", "0.5"));
    EXPECT_EQ(run.Finish(), 0);
  }
  std::ifstream file(folder_ / "orvel" / "history");
  std::stringstream history;
  history << file.rdbuf();
  EXPECT_NE(history.str().find("ZZTOP=5"), std::string::npos);

  // The next run brings the last line back with the up arrow; a second up
  // arrow reaches the line before.
  TerminalSession next(folder_, "--define 'QQF(X)=X+1'");
  ASSERT_TRUE(next.WaitFor(prompt));
  ASSERT_TRUE(next.Enter("\x1b[A\x1b[A", "4."));
  EXPECT_EQ(next.Finish(), 0);
}

// A Ctrl-D typed between two lines, while the terminal is still in line
// mode, reaches the editor as a NUL. It must not turn the next Ctrl-D into a
// character on the line, or no Ctrl-D would ever end the input.
TEST_F(TerminalInteractive, CtrlDEndsTheInputAfterAKeyTypedBetweenLines) {
  TerminalSession run(folder_, "");
  ASSERT_TRUE(run.WaitFor("計算式> "));
  ASSERT_TRUE(run.WaitForEditor());
  run.Type(std::string(1, '\0'));
  EXPECT_EQ(run.Finish(), 0);
}

// The history file is opened as the data files are: a pipe in its place
// (which would block the start for good) and a file past the bound are
// neither read nor written over, and the calculator works as ever.
TEST_F(TerminalInteractive, AHistoryThatIsNoRegularFileWithinTheBoundIsLeftAlone) {
  const std::filesystem::path history = folder_ / "orvel" / "history";
  std::filesystem::create_directories(history.parent_path());
  {
    orvel::testing::PipeInPlace pipe(history, "_HiStOrY_V2_\nPIPED=1\n");
    ASSERT_TRUE(pipe.Made());
    TerminalSession run(folder_, "");
    ASSERT_TRUE(run.WaitFor("計算式> "));
    ASSERT_TRUE(run.Enter("1+1", "2."));
    EXPECT_EQ(run.Finish(), 0);
    EXPECT_TRUE(pipe.StillAPipe());
  }
  std::filesystem::remove(history);
  { std::ofstream(history) << "_HiStOrY_V2_\nHUGE=1\n"; }
  const uintmax_t size = (8u << 20) + 1;
  std::filesystem::resize_file(history, size);
  {
    TerminalSession run(folder_, "");
    ASSERT_TRUE(run.WaitFor("計算式> "));
    ASSERT_TRUE(run.Enter("2+2", "4."));
    EXPECT_EQ(run.Finish(), 0);
  }
  EXPECT_EQ(std::filesystem::file_size(history), size);
}
