// Gives every test process a private temporary folder: CTest runs the cases of
// all test programs side by side, each in its own process, and the tests keep
// their scratch files under fixed names in ::testing::TempDir(). The folder is
// made before the first test, handed to GoogleTest through TEST_TMPDIR and
// removed after the last one (kept when ZEL_KEEP_RUNS is set).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class PrivateTempDir : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "zeltest.XXXXXX";
    if (!mkdtemp(pattern.data())) return;  // stays in the shared folder
    dir_ = pattern;
    setenv("TEST_TMPDIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (dir_.empty() || std::getenv("ZEL_KEEP_RUNS")) return;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::string dir_;
};

// Registered before main: the test programs use GoogleTest's own main.
::testing::Environment* const privateTempDir = ::testing::AddGlobalTestEnvironment(new PrivateTempDir);

}  // namespace
