// Guards the layout of the source tree as docs/development.md describes it:
// no two modules include each other's headers (every dependency runs one way),
// and the layout table names every source file in the row of its folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/zelrun.h"

namespace fs = std::filesystem;

namespace {

const std::string kSource = std::string(ZEL_TEST_DATA) + "/..";

struct SourceFile {
  std::string folder;  // "terrain", "app", ...
  std::string module;  // the file name without its extension
  std::string text;
};

// Every .cpp and .h under src/, by folder and module.
std::vector<SourceFile> sourceFiles() {
  std::vector<SourceFile> files;
  for (const auto& e : fs::recursive_directory_iterator(kSource + "/src")) {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    files.push_back({e.path().parent_path().filename().string(), e.path().stem().string(),
                     zelReadFile(e.path().string())});
  }
  return files;
}

TEST(SourceLayout, NoTwoModulesIncludeEachOther) {
  const std::regex include(R"(#include "[a-z]+/([A-Za-z0-9_]+)\.h")");
  std::map<std::string, std::set<std::string>> uses;  // module -> modules whose headers it includes
  for (const SourceFile& f : sourceFiles())
    for (std::sregex_iterator m(f.text.begin(), f.text.end(), include), end; m != end; ++m)
      if ((*m)[1] != f.module) uses[f.module].insert((*m)[1]);
  ASSERT_GT(uses.size(), 50u) << "the sources were not found under " << kSource;
  for (const auto& [a, used] : uses)
    for (const std::string& b : used)
      if (a < b && uses.count(b) && uses.at(b).count(a)) ADD_FAILURE() << a << " and " << b << " include each other";
}

// The row of each folder (| `src/terrain/` | ... |) names each of its
// modules in backticks, as `name`, `name.cpp` or `name.h`.
TEST(SourceLayout, DevelopmentTableNamesEverySourceFile) {
  const std::string page = zelReadFile(kSource + "/docs/development.md");
  std::map<std::string, std::string> rows;
  const std::regex row(R"(\n\| `src/([a-z]+)/` \|([^\n]*))");
  for (std::sregex_iterator m(page.begin(), page.end(), row), end; m != end; ++m) rows[(*m)[1]] = (*m)[2];
  ASSERT_FALSE(rows.empty()) << "no layout table in docs/development.md";
  std::set<std::string> seen;
  for (const SourceFile& f : sourceFiles()) {
    const std::string where = "src/" + f.folder + "/" + f.module;
    if (!seen.insert(where).second) continue;
    ASSERT_TRUE(rows.count(f.folder)) << "the table has no row for src/" << f.folder << "/";
    const std::string& text = rows.at(f.folder);
    const bool named = text.find("`" + f.module + "`") != std::string::npos ||
                       text.find("`" + f.module + ".cpp`") != std::string::npos ||
                       text.find("`" + f.module + ".h`") != std::string::npos;
    EXPECT_TRUE(named) << "the layout table does not name " << where;
  }
}

}  // namespace
