// The real rastex at its start-up question on a pseudo-terminal: the key is read without echo,
// and the terminal is as it was afterwards, whether the user answers or presses Ctrl+C.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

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

  // Starts rastex without any display, with the terminal as its controlling terminal.
  void Start() {
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, STDIN_FILENO);
      dup2(slave_, STDOUT_FILENO);
      dup2(slave_, STDERR_FILENO);
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      execl(kRastex, kRastex, static_cast<char*>(nullptr));
      _exit(127);
    }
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

  int Finish() {
    int status = 0;
    for (int i = 0; i < 1000 && waitpid(pid_, &status, WNOHANG) == 0; ++i) ReadSome(10);
    pid_ = -1;
    ReadSome(100);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

TEST_F(ProgramTerminalTest, CtrlCAtTheQuestionEndsTheRunWithZeroAndRestoresTheTerminal) {
  Start();
  ReadUntil("> ");
  ASSERT_TRUE(AwaitRawMode()) << output_;
  ASSERT_EQ(write(master_, "\x03", 1), 1);  // the terminal turns it into SIGINT
  EXPECT_EQ(Finish(), 0) << output_;
  ExpectRestored();
}

}  // namespace
}  // namespace rastex
