// Runs every command example of the README and the docs/ pages, so none goes
// stale. A command example is a code block whose first line starts a command
// of the program (zelmora, build/zelmora, ../build/zelmora, $ZELMORA, $Z/...) or a shell
// step before one (cd, mkdir, printf, Z=); tools/run.sh and tools/test.sh
// at the top of the README are the set-up commands CI itself runs, and the
// synopsis "zelmora [OPTIONS] ..." is no command.
//
// Each block runs under bash -e in a scratch folder laid out like a checkout
// and an install at once: data/ (the shipped files), build/zelmora, and an
// installed prefix (bin/zelmora with share/zelmora beside it) first on the
// PATH, $ZELMORA and $ZELMORA_DATA set; a viewer example that would wait
// for the user leaves after 100 ticks. Paths the examples spell for the
// reader are mapped into the scratch folder: /path/to/zelmora/data to data/,
// /some/folder and /tmp/ to scratch folders; "my.txt" is the short example
// script of the script-language page, as that page says to save it. An
// example writes only into such a scratch folder, never into the checkout (the
// reader's own data/ or build/ folder, or the folder the reader stands in).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/zelrun.h"
#include "support/zelshipped.h"

namespace fs = std::filesystem;

namespace {

const std::string kSource = std::string(ZEL_TEST_DATA) + "/..";

struct Example {
  std::string page;
  int line;
  std::string text;
};

bool isCommandStart(const std::string& first) {
  static const std::regex start(R"(^(zelmora |\.\./build/zelmora |build/zelmora |\$ZELMORA |\$Z/|cd |mkdir |printf |Z=))");
  return std::regex_search(first, start) && first.find("[OPTIONS]") == std::string::npos;
}

// Fenced blocks and blocks indented by four blanks, with their first line.
std::vector<Example> blocksOf(const std::string& page, const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0, nl; at <= text.size(); at = nl + 1) {
    nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    lines.push_back(text.substr(at, nl - at));
  }
  std::vector<Example> out;
  for (size_t i = 0; i < lines.size(); i++) {
    std::string body;
    const size_t first = i + (lines[i].rfind("```", 0) == 0 ? 1 : 0);
    if (lines[i].rfind("```", 0) == 0) {
      for (i++; i < lines.size() && lines[i].rfind("```", 0) != 0; i++) body += lines[i] + "\n";
    } else if (lines[i].rfind("    ", 0) == 0 && (i == 0 || lines[i - 1].empty())) {
      for (; i < lines.size() && (lines[i].rfind("    ", 0) == 0 || lines[i].empty()); i++)
        body += (lines[i].empty() ? "" : lines[i].substr(4)) + "\n";
    } else {
      continue;
    }
    const std::string head = body.substr(0, body.find('\n'));
    if (isCommandStart(head)) out.push_back({page, (int)first + 1, body});
  }
  return out;
}

std::vector<Example> documentedExamples() {
  std::vector<Example> all = blocksOf("README.md", zelReadFile(kSource + "/README.md"));
  std::vector<fs::path> pages;
  for (const auto& e : fs::directory_iterator(kSource + "/docs"))
    if (e.path().extension() == ".md") pages.push_back(e.path());
  std::sort(pages.begin(), pages.end());
  for (const fs::path& p : pages) {
    std::vector<Example> more = blocksOf("docs/" + p.filename().string(), zelReadFile(p.string()));
    all.insert(all.end(), more.begin(), more.end());
  }
  return all;
}

// The short example script of the script-language page: the block that starts
// with "MY_ISLAND".
std::string shortExampleScript() {
  const std::string page = zelReadFile(kSource + "/docs/script-language.md");
  size_t at = page.find("\n    MY_ISLAND\n");
  if (at == std::string::npos) return "";
  std::string script;
  for (size_t p = at + 1; p < page.size();) {
    size_t nl = page.find('\n', p);
    std::string line = page.substr(p, nl - p);
    if (!line.empty() && line.rfind("    ", 0) != 0) break;
    script += (line.empty() ? "" : line.substr(4)) + "\n";
    p = nl + 1;
  }
  return script;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
  return s;
}

void copyFile(const std::string& from, const std::string& to) {
  fs::create_directories(fs::path(to).parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// The program as the examples call it: a viewer example that would run until
// the user closes the window (no --batch, --screenshot, --frames, --check,
// --help or --version) leaves after 100 ticks instead.
void writeLauncher(const std::string& path, const std::string& binary) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in --batch|--screenshot|--frames|--check|--help|"
                         "--version) exec '" << binary << "' \"$@\";; esac; done\nexec '" << binary
                      << "' \"$@\" --frames 100\n";
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

// The scratch checkout-and-install the examples run in.
std::string makeScratch() {
  std::string dir = (fs::temp_directory_path() / ("zeldocex-" + std::to_string(getpid()))).string();
  fs::remove_all(dir);
  for (const std::string& f : zelShippedFiles()) {
    copyFile(std::string(ZEL_TEST_DATA) + "/" + f, dir + "/data/" + f);
    copyFile(std::string(ZEL_TEST_DATA) + "/" + f, dir + "/prefix/share/zelmora/" + f);
  }
  copyFile(ZEL_BIN_400, dir + "/prefix/bin/zelmora.real");
  fs::permissions(dir + "/prefix/bin/zelmora.real", fs::perms::owner_all, fs::perm_options::add);
  writeLauncher(dir + "/prefix/bin/zelmora", dir + "/prefix/bin/zelmora.real");
  writeLauncher(dir + "/build/zelmora", ZEL_BIN_400);
  std::ofstream(dir + "/data/my.txt") << shortExampleScript();
  fs::create_directories(dir + "/tmp");
  fs::create_directories(dir + "/some/folder");
  std::ofstream(dir + "/some/folder/my.txt") << shortExampleScript();
  return dir;
}

// Every file of the scratch checkout-and-install with its size and time of
// change, but for tmp/ and some/, the scratch folders the examples write in.
using zelFileStamps = std::map<std::string, std::pair<uintmax_t, fs::file_time_type>>;
zelFileStamps checkoutFiles(const std::string& dir) {
  zelFileStamps files;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), dir).string();
    if (rel == "tmp" || rel == "some") {
      it.disable_recursion_pending();
    } else if (it->is_regular_file()) {
      files[rel] = {it->file_size(), it->last_write_time()};
    }
  }
  return files;
}

// The files an example wrote or changed in the checkout.
std::string writtenInto(const zelFileStamps& before, const zelFileStamps& after) {
  std::string names;
  for (const auto& [name, stamp] : after) {
    const auto was = before.find(name);
    if (was == before.end() || was->second != stamp) names += " " + name;
  }
  return names;
}

// The example as a bash script beside the scratch folder (not in it).
int runBash(const std::string& dir, const std::string& script, std::string* output) {
  const std::string file = dir + "-example.sh";
  std::ofstream(file) << "set -e\ncd '" << dir << "'\nexport ZELMORA='" << dir << "/prefix/bin/zelmora'\n"
                      << "export ZELMORA_DATA='" << dir << "/data'\nexport PATH='" << dir
                      << "/prefix/bin':\"$PATH\"\n" << script;
  FILE* p = popen(("timeout 180 bash '" + file + "' 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) output->append(buf, n);
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(DocExamples, EveryCommandExampleRuns) {
  const std::vector<Example> examples = documentedExamples();
  ASSERT_GE(examples.size(), 7u) << "the documentation's command examples were not found";
  ASSERT_FALSE(shortExampleScript().empty());
  const std::string dir = makeScratch();
  int ran = 0;
  for (const Example& e : examples) {
    std::string script = e.text;
    script = replaceAll(script, "/tmp/", "@TMP@/");  // first: the scratch folder itself may lie in /tmp
    script = replaceAll(script, "/path/to/zelmora/data", dir + "/data");
    script = replaceAll(script, "/some/folder", dir + "/some/folder");
    script = replaceAll(script, "@TMP@/", dir + "/tmp/");
    // Each block starts from the checkout's root, as the reader would.
    std::string output;
    const zelFileStamps before = checkoutFiles(dir);
    const int status = runBash(dir, script, &output);
    EXPECT_EQ(writtenInto(before, checkoutFiles(dir)), "")
        << e.page << ":" << e.line << " writes these files into the checkout; run it in a scratch folder\n" << e.text;
    EXPECT_EQ(status, 0) << e.page << ":" << e.line << "\n" << e.text << "---\n" << output;
    EXPECT_EQ(output.find("ERROR : "), std::string::npos) << e.page << ":" << e.line << "\n" << output;
    ran++;
  }
  std::printf("ran %d command examples of the documentation\n", ran);
  if (!getenv("ZEL_KEEP_RUNS")) fs::remove_all(dir), fs::remove(dir + "-example.sh");
}
