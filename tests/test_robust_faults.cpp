// Guards the program's behaviour when the file system fails it: a log that
// cannot be created, missing or unreadable start-up, environment, import and
// texture files, and exports and screenshots aimed at a read-only folder or a
// full disk. A failure is reported, never crashes, never blocks, and leaves a
// good file already at the target byte for byte as it was.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/zelpng.h"
#include "core/zellog.h"
#include "export/zelexport.h"
#include "render/zeltga.h"
#include "script/zelin.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "ui/zelimport.h"
#include "ui/zelmenuapi.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class RobustFaults : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    zelMenuApiReset();
    dir = fs::temp_directory_path() / ("zelfaults-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms(0755));
  }
  void TearDown() override {
    ::umount2(dir.c_str(), MNT_DETACH);  // a tmpfs a test mounted there, if any
    fs::permissions(dir, fs::perms(0755));
    fs::remove_all(dir);
    ZelTest::TearDown();
  }
  fs::path dir;
};

// Runs fn in a child process, which ends with fn's result; alarmSec bounds a
// child that would block. unprivileged: the child drops root first (root
// ignores permission bits), so a folder without write permission is read-only
// to it. Returns the child's exit status, or 128 + signal when it was killed.
int inChild(const std::function<int()>& fn, bool unprivileged = false, int alarmSec = 20) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    alarm(alarmSec);
    if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
    _exit(fn());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// ---- readers ----

// Every reader meets a missing file, a directory and a FIFO: each gets its
// normal message at once (a FIFO opened for reading would block without a writer).
TEST_F(RobustFaults, ReadersRefuseMissingFilesFoldersAndFifosAtOnce) {
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  const std::string names[] = {(dir / "missing").string(), (dir / "folder").string(), (dir / "fifo").string()};
  for (const std::string& name : names) {
    int status = inChild([&] {
      logText.clear();
      outText.clear();
      zelReadInFile(name.c_str(), "INIT");
      if (logText != "ERROR : Input File '" + name + "' not found.\n") return 1;
      zelReadInFile(name.c_str(), "DEFAULT_ENVIRONMENT");
      if (outText.find("not found") == std::string::npos) return 2;
      if (zelScanImportMenu(name.c_str())) return 3;
      if (logText.find("ERROR : ImportMenu Tree '" + name + "' not found.\n") == std::string::npos) return 4;
      if (loadTGA(name.c_str(), TX_TERRAIN) != TGA_NO_FILE) return 5;
      return 0;
    });
    EXPECT_EQ(status, 0) << name << " (14 = blocked until the alarm)";
  }
}

// A script that names a missing or truncated texture loads nothing and says why.
TEST_F(RobustFaults, MissingAndTruncatedTexturesLeaveOneErrorLine) {
  std::string good = readAll(std::string(ZEL_TEST_DATA) + "/terrain.tga");
  ASSERT_GT(good.size(), 1000u);
  const struct {
    const char* name;
    size_t keep;  // bytes of the good texture written; npos: no file
    int code;
  } cases[] = {
      {"none.tga", std::string::npos, TGA_NO_FILE},
      {"empty.tga", 0, TGA_BAD_TYPE},
      {"header.tga", 18, TGA_BAD_DATA},
      {"cut.tga", 1000, TGA_BAD_DATA},
      {"lastbyte.tga", good.size() - 1, TGA_BAD_DATA},
  };
  for (const auto& c : cases) {
    fs::path path = dir / c.name;
    if (c.keep != std::string::npos) std::ofstream(path, std::ios::binary) << good.substr(0, c.keep);
    EXPECT_EQ(loadTGA(path.c_str(), TX_TERRAIN), c.code) << c.name;
    logText.clear();
    fs::path script = dir / "tex.txt";
    std::ofstream(script) << "INIT\nTerrain TerrainTextureTGA " << path.string() << " END\nENDSCRIPT\n";
    zelReadInFile(script.c_str(), "INIT");
    std::string expected =
        "ERROR : Texture file '" + path.string() + "' not loaded (TGA code " + std::to_string(c.code) + ").\n";
    EXPECT_NE(logText.find(expected), std::string::npos) << logText;
  }
}

// Without a log file every message still reaches standard output.
TEST_F(RobustFaults, LogThatCannotBeCreatedIsSkipped) {
  std::string tag = std::to_string(getpid());
  fs::path script = fs::temp_directory_path() / ("zelfaults-script-" + tag);
  fs::path out = fs::temp_directory_path() / ("zelfaults-out-" + tag);
  std::ofstream(script) << "INIT\nGeneral RefreshFrequencyMSEC 0 END\nENDSCRIPT\n";
  fs::permissions(script, fs::perms(0644));
  fs::permissions(dir, fs::perms(0555));
  int status = inChild(
      [&] {
        zelLogCapture(nullptr, nullptr);
        if (zelLogOpen((dir / "zolv.log").c_str())) return 1;
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) return 2;
        zelReadInFile(script.c_str(), "INIT");
        zelLogOut("after the script\n");
        zelLogFlush();
        return 0;
      },
      true);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(fs::exists(dir / "zolv.log"));
  EXPECT_EQ(readAll(out), "MASTER PARSER : Reading Inputs... MASTER PARSER : Done.\nafter the script\n");
  fs::remove(script);
  fs::remove(out);
}

// A FIFO or a folder where the log should be: no log, at once, and the
// thing at that path stays what it was.
TEST_F(RobustFaults, LogPathThatIsNoRegularFileIsLeftAlone) {
  ASSERT_EQ(mkfifo((dir / "fifo.log").c_str(), 0600), 0);
  fs::create_directory(dir / "folder.log");
  for (const char* name : {"fifo.log", "folder.log"}) {
    fs::path path = dir / name;
    int status = inChild([&] { return zelLogOpen(path.c_str()) ? 1 : 0; });
    EXPECT_EQ(status, 0) << name << " (14 = blocked until the alarm)";
  }
  EXPECT_TRUE(fs::is_fifo(dir / "fifo.log"));
  EXPECT_TRUE(fs::is_directory(dir / "folder.log"));
  // A regular log is created anew, an earlier one truncated.
  std::ofstream(dir / "zolv.log") << "old run";
  int status = inChild([&] {
    zelLogCapture(nullptr, nullptr);
    if (!zelLogOpen((dir / "zolv.log").c_str())) return 1;
    zelLog("new run\n");
    zelLogClose();
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(readAll(dir / "zolv.log"), "new run\n");
}

// ---- writers ----

// A writer aimed at a target that holds a good file.
struct Writer {
  const char* name;
  const char* file;
  std::function<bool(const char* path)> write;
};

std::vector<Writer> writers() {
  return {
      {"NURBS export", "terrain.db",
       [](const char* path) {
         zelXCMparams p{};
         p.lod = 1;  // every vertex: far more than the limits below allow
         p.u_deg = p.v_deg = 3;
         p.scale = 1;
         return zelExportXCModel(path, p);
       }},
      {"screenshot", "shot.png",
       [](const char* path) {
         std::vector<unsigned char> rgb(400 * 300 * 3);
         for (size_t i = 0; i < rgb.size(); i++) rgb[i] = (unsigned char)(i * 2654435761u >> 13);
         return zelWritePNG(path, 400, 300, rgb.data());
       }},
  };
}

const std::string goodBytes = std::string("good file\n\0\xff binary", 20);

// Writable by anyone: only the folder (or the disk) stands in the writer's way.
void putGood(const fs::path& p) {
  std::ofstream(p, std::ios::binary) << goodBytes;
  fs::permissions(p, fs::perms(0666));
}

TEST_F(RobustFaults, WritersIntoAReadOnlyFolderFailAndKeepTheGoodFile) {
  for (const Writer& w : writers()) {
    fs::path target = dir / w.file;
    putGood(target);
    fs::permissions(dir, fs::perms(0555));
    int status = inChild([&] { return w.write(target.c_str()) ? 1 : 0; }, true);
    fs::permissions(dir, fs::perms(0755));
    EXPECT_EQ(status, 0) << w.name << " reported success";
    EXPECT_EQ(readAll(target), goodBytes) << w.name;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << w.name;
    // The same writer succeeds where it may write: the test sees real writes.
    EXPECT_TRUE(w.write(target.c_str())) << w.name;
    EXPECT_NE(readAll(target), goodBytes) << w.name;
    fs::remove(target);
  }
}

TEST_F(RobustFaults, WritersPastTheFileSizeLimitFailAndKeepTheGoodFile) {
  for (const Writer& w : writers()) {
    fs::path target = dir / w.file;
    putGood(target);
    int status = inChild([&] {
      std::signal(SIGXFSZ, SIG_IGN);
      struct rlimit small = {4096, 4096};
      setrlimit(RLIMIT_FSIZE, &small);
      return w.write(target.c_str()) ? 1 : 0;
    });
    EXPECT_EQ(status, 0) << w.name << " reported success";
    EXPECT_EQ(readAll(target), goodBytes) << w.name;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << w.name;
    fs::remove(target);
  }
}

// A small tmpfs filled to the last byte: needs root to mount, skipped otherwise.
TEST_F(RobustFaults, WritersOntoAFullDiskFailAndKeepTheGoodFile) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  if (::mount("zelfull", dir.c_str(), "tmpfs", 0, "size=256k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  for (const Writer& w : writers()) {
    fs::path target = dir / w.file;
    putGood(target);
    {
      std::ofstream filler(dir / "filler", std::ios::binary);
      std::string block(4096, 'f');
      while (filler.write(block.data(), block.size())) {}
    }
    bool ok = w.write(target.c_str());
    EXPECT_FALSE(ok) << w.name << " reported success on a full disk";
    EXPECT_EQ(readAll(target), goodBytes) << w.name;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << w.name;
    fs::remove(dir / "filler");
    fs::remove(target);
  }
}

}  // namespace
