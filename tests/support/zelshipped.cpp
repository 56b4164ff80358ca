// The shipped files of data/ (see zelshipped.h).
#include "support/zelshipped.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

std::vector<std::string> zelShippedFiles() {
  std::vector<std::string> names;
  std::ifstream list(std::string(ZEL_TEST_DATA) + "/../tools/data-files.txt");
  std::string line;
  while (std::getline(list, line)) {
    // getline keeps the carriage return of a CRLF list, which would otherwise become part of the
    // file name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') names.push_back(line);
  }
  return names;
}

bool zelCopyShippedData(const std::string& to, std::string* why) {
  const std::vector<std::string> names = zelShippedFiles();
  // An empty list counts as a failure, so a missing list cannot pass for a successful copy of
  // nothing.
  if (names.empty()) {
    if (why) *why = "no shipped files listed in tools/data-files.txt";
    return false;
  }
  for (const std::string& name : names) {
    std::error_code ec;
    // The error_code form lets the reason reach the caller instead of throwing. Files copied
    // before a failure stay in the folder.
    fs::copy_file(fs::path(ZEL_TEST_DATA) / name, fs::path(to) / name, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      if (why) *why = "cannot copy data/" + name + ": " + ec.message();
      return false;
    }
  }
  return true;
}
