// zelcliengine: --seed, --set, --import and --watch (see zelcliengine.h).
#include "app/zelcliengine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/zellog.h"
#include "script/zelenginecmd.h"
#include "script/zelin.h"
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zelgrid.h"
#include "terrain/zelnormals.h"
#include "terrain/zelshadw.h"

static bool zelStartsOption(const char* arg) { return arg[0] == '-' && arg[1] == '-'; }

static bool zelParseSeed(const char* text, uint32_t* seed) {
  char* end = nullptr;
  errno = 0;
  unsigned long long n = std::strtoull(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || text[0] == '-') return false;
  *seed = (uint32_t)n;  // the low 32 bits, as SETSEED keeps them
  return true;
}

bool zelParseEngineOption(int argc, char** argv, int* i, zelCliOptions* opts, std::string* error, bool* bad) {
  const char* arg = argv[*i];
  *bad = false;
  auto fail = [&](const std::string& why) {
    *error = why;
    *bad = true;
    return true;
  };
  const bool valued = !std::strcmp(arg, "--seed") || !std::strcmp(arg, "--import");
  if (valued && (*i + 1 >= argc || zelStartsOption(argv[*i + 1])))
    return fail(std::string("option ") + arg + " needs a value");
  if (!std::strcmp(arg, "--seed")) {
    if (!zelParseSeed(argv[++*i], &opts->seed)) return fail(std::string("--seed needs a whole number, not '") + argv[*i] + "'");
    opts->seedSet = true;
  } else if (!std::strcmp(arg, "--import")) {
    if (argv[++*i][0] == '\0') return fail("--import needs a file name");
    opts->importFile = argv[*i];
  } else if (!std::strcmp(arg, "--set")) {
    if (*i + 2 >= argc || zelStartsOption(argv[*i + 1]) || zelStartsOption(argv[*i + 2]))
      return fail("--set needs a section and a keyword (and the keyword's values)");
    if (!zelSectionReader(argv[*i + 1])) return fail(std::string("--set: no section is named '") + argv[*i + 1] + "'");
    zelSetItem item{argv[*i + 1], argv[*i + 2], ""};
    for (*i += 2; *i + 1 < argc && !zelStartsOption(argv[*i + 1]);)
      item.values += std::string(item.values.empty() ? "" : " ") + argv[++*i];
    opts->sets.push_back(item);
  } else if (!std::strcmp(arg, "--check")) {
    if (*i + 1 >= argc || argv[*i + 1][0] == '-' || argv[*i + 1][0] == '\0') return fail("--check needs a script file");
    opts->checkFile = argv[++*i];
    if (*i + 1 < argc && argv[*i + 1][0] != '-') opts->checkScript = argv[++*i];
  } else if (!std::strcmp(arg, "--watch")) {
    opts->watch = true;
  } else {
    return false;
  }
  return true;
}

// Runs "KEYWORD VALUES END" through the section's own reader.
static void zelApplySetting(const zelSetItem& s) {
  std::string text = s.keyword + " " + s.values + "\nEND\n";
  FILE* fp = fmemopen(text.data(), text.size(), "r");
  zelSectionReaderFn reader = zelSectionReader(s.section.c_str());
  if (!fp || !reader) {
    zelError(ZEL_TO_BOTH, "--set %s %s could not be applied.\n", s.section.c_str(), s.keyword.c_str());
    if (fp) std::fclose(fp);
    return;
  }
  zelLog("[] --set %s %s %s\n", s.section.c_str(), s.keyword.c_str(), s.values.c_str());
  reader(fp);
  std::fclose(fp);
}

void zelApplyEngineOptions(const zelCliOptions& opts) {
  if (opts.seedSet) {
    seedTerr = opts.seed;
    zelLog("Random Seed Set to %lu.\n", (unsigned long)seedTerr);
  }
  for (const zelSetItem& s : opts.sets) zelApplySetting(s);
  if (!opts.importFile.empty()) zelImportHeightMapLogged(opts.importFile.c_str());
}
