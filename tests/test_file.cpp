// Guards the safe file access: readers refuse what is not a regular file
// without blocking, and a failed write never damages the file at the target.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/zelfile.h"
#include "support/zelscratch.h"

namespace fs = std::filesystem;

namespace {

class FileTest : public ::testing::Test, public ZelScratchDir {
 protected:
  FileTest() : ZelScratchDir("zelfile") {}
  void SetUp() override {
    good = (dir / "good.bin").string();
    std::ofstream(good, std::ios::binary) << "good content";
  }
  std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string good;
};

TEST_F(FileTest, CommitReplacesTheTargetAbortKeepsIt) {
  zelSafeFile sf;
  ASSERT_TRUE(zelSafeBegin(&sf, good.c_str()));
  std::fputs("partial", sf.fp);
  EXPECT_EQ(read(good), "good content");  // nothing visible before the commit
  zelSafeAbort(&sf);
  EXPECT_EQ(read(good), "good content");
  EXPECT_EQ(files(), 1);

  ASSERT_TRUE(zelSafeBegin(&sf, good.c_str()));
  std::fputs("new content", sf.fp);
  ASSERT_TRUE(zelSafeCommit(&sf));
  EXPECT_EQ(read(good), "new content");
  EXPECT_EQ(files(), 1);
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(fs::status(good).permissions(), fs::perms(0666 & ~mask));
}

TEST_F(FileTest, WritePastTheFileSizeLimitFailsAndKeepsTheTarget) {
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = {4096, old.rlim_max};
  setrlimit(RLIMIT_FSIZE, &small);
  zelSafeFile sf;
  bool begun = zelSafeBegin(&sf, good.c_str());
  std::string big(100000, 'x');
  if (begun) std::fwrite(big.data(), 1, big.size(), sf.fp);
  bool committed = begun && zelSafeCommit(&sf);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_TRUE(begun);
  EXPECT_FALSE(committed);
  EXPECT_STRNE(zelFileError(), "");
  EXPECT_EQ(read(good), "good content");
  EXPECT_EQ(files(), 1);
}

TEST_F(FileTest, TargetsThatCannotBeWrittenAreRefusedUntouched) {
  fs::create_directory(dir / "sub");
  std::string fifo = (dir / "pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string targets[] = {(dir / "missing" / "x.png").string(), (dir / "sub").string(), fifo, ""};
  for (const auto& t : targets) {
    zelSafeFile sf;
    EXPECT_FALSE(zelSafeBegin(&sf, t.c_str())) << t;
  }
  EXPECT_TRUE(fs::is_directory(dir / "sub"));
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(files(), 3);
}

TEST_F(FileTest, ReaderOpensOnlyRegularFiles) {
  std::string fifo = (dir / "pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  FILE* fp = zelOpenRead(good.c_str(), "rb");
  ASSERT_NE(fp, nullptr);
  char buf[5] = {};
  EXPECT_EQ(std::fread(buf, 1, 4, fp), 4u);
  EXPECT_STREQ(buf, "good");
  std::fclose(fp);
  for (const auto& p : {fifo, dir.string(), (dir / "missing").string()})
    EXPECT_EQ(zelOpenRead(p.c_str(), "r"), nullptr) << p;  // a FIFO would block here
}

// The temporary name of a target of any length up to the longest file name
// fits too; a target name past it is refused before anything is written.
TEST_F(FileTest, TargetNamesUpToTheLongestFileNameAreWritten) {
  struct Case {
    size_t length;
    bool written;
  } cases[] = {{244, true}, {245, true}, {250, true}, {255, true}, {256, false}};
  for (const Case& c : cases) {
    const std::string target = (dir / std::string(c.length, 'x')).string();
    zelSafeFile sf;
    const bool begun = zelSafeBegin(&sf, target.c_str());
    if (begun) std::fputs("long", sf.fp);
    EXPECT_EQ(begun && zelSafeCommit(&sf), c.written) << c.length << ": " << zelFileError();
    EXPECT_EQ(read(target), c.written ? "long" : "") << c.length;
    if (!c.written) {
      EXPECT_STREQ(zelFileError(), "File name too long");
    }
    std::error_code ec;
    fs::remove(target, ec);
    EXPECT_EQ(files(), 1) << c.length;
  }
}

// A set of files replaces its targets only once every file is complete: a
// failing second file leaves the first target as it was.
TEST_F(FileTest, FilesWrittenTogetherReplaceAllOrNone) {
  const std::string second = (dir / "second.txt").string();
  std::ofstream(second) << "old second";
  auto text = [](const char* t) { return [t](FILE* fp, std::string*) { return std::fputs(t, fp) >= 0; }; };
  std::string why;
  EXPECT_FALSE(zelWriteFilesTogether(
      {{good, text("new"), ""}, {second, [](FILE*, std::string* w) { return *w = "refused", false; }, "the second"}},
      &why));
  EXPECT_EQ(why, "the second: refused");
  EXPECT_EQ(read(good), "good content");
  EXPECT_EQ(read(second), "old second");
  EXPECT_EQ(files(), 2);
  ASSERT_TRUE(zelWriteFilesTogether({{good, text("new"), ""}, {second, text("new second"), "the second"}}, &why));
  EXPECT_EQ(read(good), "new");
  EXPECT_EQ(read(second), "new second");
}

// Runs body in a child process and returns how it ended: its exit status, or
// 1000 + the signal that ended it.
int inChild(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? 1000 + WTERMSIG(status) : WEXITSTATUS(status);
}

// A stop signal during a write removes the temporary files and still ends
// the program by that signal; the targets stay as they were.
TEST_F(FileTest, StopSignalsRemoveTheTemporaryFiles) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    int ended = inChild([&] {
      zelFileInstallSignals();
      zelSafeFile a, b;
      const std::string other = (dir / "other.bin").string();
      if (!zelSafeBegin(&a, good.c_str()) || !zelSafeBegin(&b, other.c_str())) return 2;
      std::fputs("half", a.fp);
      raise(sig);
      return 3;  // not reached: the signal ends the child
    });
    EXPECT_EQ(ended, 1000 + sig) << strsignal(sig);
    EXPECT_EQ(read(good), "good content") << strsignal(sig);
    EXPECT_EQ(files(), 1) << strsignal(sig);
  }
}

// With the file-size limit's signal at its default (which ends the program),
// a write past the limit fails like any other once the signals are installed.
TEST_F(FileTest, FileSizeLimitIsAWriteErrorNotADeath) {
  int ended = inChild([&] {
    signal(SIGXFSZ, SIG_DFL);
    zelFileInstallSignals();
    struct rlimit small = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &small);
    std::string why;
    std::string big(100000, 'x');
    bool ok = zelWriteFileSafely(
        good.c_str(), [&](FILE* fp, std::string*) { return std::fwrite(big.data(), 1, big.size(), fp) == big.size(); },
        &why);
    return ok ? 1 : why == "File too large" ? 0 : 2;
  });
  EXPECT_EQ(ended, 0) << "1: reported success, 2: another reason, 1025: killed by SIGXFSZ";
  EXPECT_EQ(read(good), "good content");
  EXPECT_EQ(files(), 1);
}

}  // namespace

// A relative path missing from the working directory is read from the data
// directory; a file in the working directory wins, absolute paths stay as they are.
TEST_F(FileTest, DataDirectoryFindsMissingRelativeFiles) {
  fs::path data = dir / "data";
  fs::create_directories(data);
  std::ofstream(data / "only-in-data.txt") << "from data";
  std::ofstream(data / "good.bin") << "shadowed";
  const fs::path cwd = fs::current_path();
  fs::current_path(dir);
  auto readVia = [](const char* p) {
    FILE* f = zelOpenRead(p, "r");
    if (!f) return std::string("<none>");
    char buf[64] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    return std::string(buf, n);
  };
  EXPECT_EQ(readVia("only-in-data.txt"), "<none>");
  zelSetDataDir(data.c_str());
  const std::string absent = (dir / "only-in-data.txt").string();
  struct Case {
    const char* path;
    std::string want;
  } cases[] = {{"only-in-data.txt", "from data"}, {"good.bin", "good content"}, {absent.c_str(), "<none>"},
               {"missing.txt", "<none>"}};
  for (const Case& c : cases) EXPECT_EQ(readVia(c.path), c.want) << c.path;
  zelSetDataDir("");
  EXPECT_EQ(readVia("only-in-data.txt"), "<none>");
  fs::current_path(cwd);
}
