// Key and mouse test fixture (see zelkeys_fixture.h).
#include "support/zelkeys_fixture.h"

#include <unistd.h>

#include <filesystem>

#include "support/zelgfx_record.h"
#include "support/zelshipped.h"

namespace fs = std::filesystem;

// Gives each test its own working directory and recorder, and undoes both in reverse.
void KeysTest::SetUp() {
  ZelTest::SetUp();
  zelTestFlatGrid();
  zelGfxRecordStart();
  // Taken before the first assertion, since GoogleTest calls TearDown even when SetUp fails.
  oldDir = fs::current_path().string();
  std::string pattern = ::testing::TempDir() + "zelkeys.XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  scratch = pattern;
  std::string why;
  ASSERT_TRUE(zelCopyShippedData(scratch, &why)) << why;
  fs::current_path(scratch);
}

void KeysTest::TearDown() {
  // Leaves the scratch directory before it is deleted.
  fs::current_path(oldDir);
  std::error_code ec;
  fs::remove_all(scratch, ec);
  zelGfxRecordStop();
  ZelTest::TearDown();
}

bool zelHas(const std::string& text, const std::string& needle) { return text.find(needle) != std::string::npos; }
