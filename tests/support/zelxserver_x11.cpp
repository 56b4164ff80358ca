// Gives a GL or end-to-end test process its own X server: a private Xvfb
// (1024 x 768, 24 bits) started before the first test and stopped after the
// last, so cases that CTest runs side by side never share a display, a window
// list or a pointer. Started when ZEL_TEST_XVFB is set (CTest sets it) or when
// there is no DISPLAY; otherwise the tests use the display they were given.
// Xvfb picks a free display number itself (-displayfd), only clients holding
// the cookie of a private authority file may connect, and the server dies
// with the test process, even when that is killed (PR_SET_PDEATHSIG).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// Writes an authority file with one MIT-MAGIC-COOKIE-1 entry that matches
// every display (family FamilyWild, empty address and display number).
bool writeCookieFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  auto field = [f](const void* data, unsigned len) {
    const unsigned char size[2] = {(unsigned char)(len >> 8), (unsigned char)len};
    std::fwrite(size, 1, 2, f);
    if (len) std::fwrite(data, 1, len, f);
  };
  const unsigned char family[2] = {0xff, 0xff};
  std::fwrite(family, 1, 2, f);
  field(nullptr, 0);  // address
  field(nullptr, 0);  // display number
  field("MIT-MAGIC-COOKIE-1", 18);
  std::random_device rd;
  unsigned char cookie[16];
  for (unsigned char& c : cookie) c = (unsigned char)rd();
  field(cookie, sizeof cookie);
  return std::fclose(f) == 0;
}

// Reads the display number Xvfb writes on `fd` once it accepts clients; -1 on failure.
int readDisplayNumber(int fd, int timeoutMs) {
  std::string text;
  pollfd p{fd, POLLIN, 0};
  while (text.find('\n') == std::string::npos && poll(&p, 1, timeoutMs) > 0) {
    char buf[32];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, (size_t)n);
  }
  return text.find('\n') == std::string::npos ? -1 : std::atoi(text.c_str());
}

class PrivateXServer : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!std::getenv("ZEL_TEST_XVFB") && std::getenv("DISPLAY")) return;
    char authPattern[] = "/tmp/zelxauth.XXXXXX";
    int authFd = mkstemp(authPattern);
    if (authFd < 0) fail("cannot make the authority file");
    close(authFd);
    auth_ = authPattern;
    if (!writeCookieFile(auth_)) fail("cannot write the authority file");
    start();
  }
  // The server outlives the tests: GLUT and Xlib still talk to it while the
  // process exits, and it ends with the process (PR_SET_PDEATHSIG).
  void TearDown() override {
    if (!auth_.empty()) unlink(auth_.c_str());
  }

 private:
  void start() {
    int fds[2];
    if (pipe(fds) != 0) fail("no pipe");
    // Everything the child needs is made before the fork: it only calls
    // async-signal-safe functions until exec.
    const std::string fd = std::to_string(fds[1]);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) fail("cannot fork");
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(1);  // the test process is already gone
      close(fds[0]);
      int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, 1);
      dup2(devNull, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-noreset", "-nolisten",
             "tcp", "-auth", auth_.c_str(), (char*)nullptr);
      _exit(127);
    }
    close(fds[1]);
    const int display = readDisplayNumber(fds[0], 20000);
    close(fds[0]);
    if (display < 0) fail("Xvfb did not start (is it installed?)");
    setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
    setenv("XAUTHORITY", auth_.c_str(), 1);
  }
  [[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "private X server: %s\n", why);
    if (pid_ > 0) kill(pid_, SIGTERM);
    TearDown();
    std::exit(1);
  }

  pid_t pid_ = -1;
  std::string auth_;
};

// Registered before main: the test programs use GoogleTest's own main.
::testing::Environment* const privateXServer = ::testing::AddGlobalTestEnvironment(new PrivateXServer);

}  // namespace
