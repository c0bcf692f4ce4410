// The real rastex at its start-up question on a pseudo-terminal: the key is read without echo,
// and the terminal is as it was afterwards, however the run ends while the question waits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "x_server.h"

namespace rastex {
namespace {

constexpr const char* kRastex = RASTEX_BINARY_DIR "/apps/rastex";

class ProgramTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kRastex)) << kRastex << " is not built";
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
      GTEST_SKIP() << "no pseudo-terminal available";
    }
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }

  // Starts rastex with the terminal as its controlling terminal, without any display unless
  // `with_display` (then on the one $DISPLAY names).
  void Start(bool with_display = false) {
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, STDIN_FILENO);
      dup2(slave_, STDOUT_FILENO);
      dup2(slave_, STDERR_FILENO);
      if (!with_display) unsetenv("DISPLAY");
      // The X, D-Bus and driver libraries keep what they allocate when the connection breaks;
      // under the sanitizers that is no finding of ours. A fault's signal is the program's to
      // handle here, not the sanitizer's report.
      const char* asan = getenv("ASAN_OPTIONS");
      std::string options = std::string(asan ? asan : "") +
                            ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0";
      if (with_display) options += ":detect_leaks=0";
      setenv("ASAN_OPTIONS", options.c_str(), 1);
      unsetenv("WAYLAND_DISPLAY");
      const rlimit no_core{0, 0};  // SIGQUIT would leave a core file in the working directory
      setrlimit(RLIMIT_CORE, &no_core);
      execl(kRastex, kRastex, static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  // The terminal's settings as `stty -g` prints them.
  std::string SttySettings() {
    const std::string command = std::string("stty -g < ") + ttyname(slave_);
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "(stty failed)";
    std::string out;
    char buffer[512];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    return out;
  }

  // Reads the terminal until `text` has appeared (or a few seconds passed).
  std::string ReadUntil(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (output_.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
      ReadSome(100);
    }
    return output_;
  }

  void ReadSome(int timeout_ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return;
    char buffer[512];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) output_.append(buffer, static_cast<size_t>(n));
  }

  bool AwaitRawMode() {
    for (int i = 0; i < 500; ++i) {
      termios now{};
      tcgetattr(slave_, &now);
      if ((now.c_lflag & (ECHO | ICANON)) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // The exit code, or minus the signal that ended the run.
  int Finish() {
    int status = 0;
    for (int i = 0; i < 1000 && waitpid(pid_, &status, WNOHANG) == 0; ++i) ReadSome(10);
    pid_ = -1;
    ReadSome(100);
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
  }

  void ExpectRestored() {
    termios after{};
    ASSERT_EQ(tcgetattr(slave_, &after), 0);
    EXPECT_EQ(after.c_lflag, before_.c_lflag);
    EXPECT_EQ(after.c_cc[VMIN], before_.c_cc[VMIN]);
    EXPECT_EQ(after.c_cc[VTIME], before_.c_cc[VTIME]);
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  termios before_{};
  std::string output_;
};

TEST_F(ProgramTerminalTest, AnsweredQuestionLeavesTheTerminalAsItWas) {
  Start();
  ReadUntil("> ");
  ASSERT_TRUE(AwaitRawMode()) << output_;
  ASSERT_EQ(write(master_, "j", 1), 1);
  EXPECT_EQ(Finish(), 1);  // no display: graphics cannot start
  const size_t prompt = output_.find("> ");
  ASSERT_NE(prompt, std::string::npos) << output_;
  // No echo: what follows the prompt is the program's own message, not the "j".
  EXPECT_EQ(output_.substr(prompt + 2, 12), "Grafikkarte ") << output_;
  ExpectRestored();
}

// Keys typed ahead at the question (a "y" the question refuses, then the "j" meant for it) do not
// reach the shell's next command line.
TEST_F(ProgramTerminalTest, TypedAheadKeysAreNotLeftForTheShell) {
  Start();
  ReadUntil("> ");
  ASSERT_TRUE(AwaitRawMode()) << output_;
  ASSERT_EQ(write(master_, "yj", 2), 2);
  EXPECT_EQ(Finish(), 1);  // "y" is no "j": 16 colours, and no display for them
  ExpectRestored();
  // What the terminal still holds, read as the shell's line editor reads it: key by key.
  termios now{};
  ASSERT_EQ(tcgetattr(slave_, &now), 0);
  termios peek = now;
  peek.c_lflag &= static_cast<tcflag_t>(~ICANON);
  peek.c_cc[VMIN] = 0;
  peek.c_cc[VTIME] = 0;
  ASSERT_EQ(tcsetattr(slave_, TCSANOW, &peek), 0);
  char left[16];
  const ssize_t n = read(slave_, left, sizeof left);
  tcsetattr(slave_, TCSANOW, &now);
  EXPECT_LE(n, 0) << "left for the shell: " << std::string(left, n > 0 ? n : 0);
}

TEST_F(ProgramTerminalTest, CtrlCAtTheQuestionEndsTheRunWithZeroAndRestoresTheTerminal) {
  Start();
  ReadUntil("> ");
  ASSERT_TRUE(AwaitRawMode()) << output_;
  ASSERT_EQ(write(master_, "\x03", 1), 1);  // the terminal turns it into SIGINT
  EXPECT_EQ(Finish(), 0) << output_;
  ExpectRestored();
}

// Every way out while the question waits that a process can notice: the terminal's settings
// afterwards are what they were before, to the last flag.
struct WayOut {
  const char* name;
  int signal;        // sent to rastex; 0: the X server is killed instead
  int expected_end;  // exit code, or minus the signal that ends the run
};

void PrintTo(const WayOut& way, std::ostream* os) { *os << way.name; }

class ProgramTerminalWayOutTest : public ProgramTerminalTest,
                                  public ::testing::WithParamInterface<WayOut> {};

TEST_P(ProgramTerminalWayOutTest, TheTerminalIsAsItWasAfterwards) {
  const WayOut& way = GetParam();
  std::unique_ptr<testing::XServer> x;
  if (way.signal == 0) {
    x = std::make_unique<testing::XServer>(640, 480, testing::XServer::WindowManager::kNone);
    if (!x->ok()) {
      GTEST_SKIP() << "no X server for this test: " << x->error();
    }
  }
  const std::string before = SttySettings();
  Start(x != nullptr);
  ReadUntil("> ");
  ASSERT_TRUE(AwaitRawMode()) << output_;
  ASSERT_NE(SttySettings(), before);  // the question is waiting in raw mode
  if (x != nullptr) {
    x.reset();  // the server goes, and with it the program's display connection
  } else {
    ASSERT_EQ(kill(pid_, way.signal), 0);
  }
  EXPECT_EQ(Finish(), way.expected_end) << output_;
  EXPECT_EQ(SttySettings(), before) << output_;
  if (way.signal == 0) {
    EXPECT_NE(output_.find("Verbindung zur Anzeige"), std::string::npos) << output_;
  }
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, ProgramTerminalWayOutTest,
    ::testing::Values(WayOut{"Hangup", SIGHUP, -SIGHUP}, WayOut{"Quit", SIGQUIT, -SIGQUIT},
                      WayOut{"Terminate", SIGTERM, 0}, WayOut{"Abort", SIGABRT, -SIGABRT},
                      WayOut{"Segfault", SIGSEGV, -SIGSEGV}, WayOut{"BusError", SIGBUS, -SIGBUS},
                      WayOut{"FloatingPoint", SIGFPE, -SIGFPE}, WayOut{"User1", SIGUSR1, -SIGUSR1},
                      WayOut{"Alarm", SIGALRM, -SIGALRM}, WayOut{"CpuLimit", SIGXCPU, -SIGXCPU},
                      WayOut{"XServerKilled", 0, 1}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

// A stop gives the terminal back to the shell as it was; going on takes raw mode up again for
// the question, which still reads one key without echo. The kernel ignores a stop signal in a
// process group that no shell looks after, so a small shell stands in: the session leader with
// rastex as its foreground job.
TEST_F(ProgramTerminalTest, StoppedAtTheQuestionTheTerminalIsTheShellsUntilItGoesOn) {
  const std::string before = SttySettings();
  int job_pid[2];
  ASSERT_EQ(pipe(job_pid), 0);
  pid_ = fork();
  if (pid_ == 0) {
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    const pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      sigset_t ttou, old;
      sigemptyset(&ttou);
      sigaddset(&ttou, SIGTTOU);
      sigprocmask(SIG_BLOCK, &ttou, &old);
      tcsetpgrp(slave_, getpgrp());
      sigprocmask(SIG_SETMASK, &old, nullptr);
      dup2(slave_, STDIN_FILENO);
      dup2(slave_, STDOUT_FILENO);
      dup2(slave_, STDERR_FILENO);
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      execl(kRastex, kRastex, static_cast<char*>(nullptr));
      _exit(127);
    }
    [[maybe_unused]] const ssize_t n = write(job_pid[1], &job, sizeof job);
    int status = 0;
    while (waitpid(job, &status, 0) == -1 && errno == EINTR) {
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 100);
  }
  pid_t job = -1;
  ASSERT_EQ(read(job_pid[0], &job, sizeof job), static_cast<ssize_t>(sizeof job));
  close(job_pid[0]);
  close(job_pid[1]);
  const auto state = [&] {  // the one-letter state in /proc/PID/stat
    FILE* f = std::fopen(("/proc/" + std::to_string(job) + "/stat").c_str(), "r");
    if (f == nullptr) return '?';
    char text[512] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    const std::string line(text, n);
    const size_t paren = line.rfind(')');
    return paren != std::string::npos && paren + 2 < line.size() ? line[paren + 2] : '?';
  };
  ReadUntil("> ");
  ASSERT_TRUE(AwaitRawMode()) << output_;
  ASSERT_EQ(kill(job, SIGTSTP), 0);
  for (int i = 0; i < 500 && state() != 'T'; ++i) ReadSome(10);
  ASSERT_EQ(state(), 'T') << "rastex did not stop";
  EXPECT_EQ(SttySettings(), before);
  ASSERT_EQ(kill(job, SIGCONT), 0);
  ASSERT_TRUE(AwaitRawMode()) << output_;
  ASSERT_EQ(write(master_, "j", 1), 1);
  EXPECT_EQ(Finish(), 1);  // no display: graphics cannot start
  const size_t prompt = output_.find("> ");
  ASSERT_NE(prompt, std::string::npos) << output_;
  EXPECT_EQ(output_.substr(prompt + 2, 12), "Grafikkarte ") << output_;  // no echo of the "j"
  EXPECT_EQ(SttySettings(), before);
}

}  // namespace
}  // namespace rastex
