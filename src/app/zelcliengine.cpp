// zelcliengine: --seed, --set, --import and --watch (see zelcliengine.h).
#include "app/zelcliengine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/zellog.h"
#include "export/zelmadeby.h"
#include "script/zelenginecmd.h"
#include "script/zelin.h"
#include "script/zelvocab.h"  // what --set checks its keyword and values against
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zelgrid.h"
#include "terrain/zelnormals.h"
#include "terrain/zelshadw.h"

// Parses the engine options and later applies them to the land in two separate steps.
// zelParseEngineOption only checks and records values in zelCliOptions, and zelApplyEngineOptions
// acts on them, feeding each --set through its section's script reader as a small text in memory.
// zelRecordMadeBy copies the same options for the exports' side files. Here a double dash marks
// the next option, so that -5 can be a value.
static bool zelStartsOption(const char* arg) { return arg[0] == '-' && arg[1] == '-'; }

static bool zelParseSeed(const char* text, uint32_t* seed) {
  char* end = nullptr;
  errno = 0;
  unsigned long long n = std::strtoull(text, &end, 10);
  // strtoull accepts a minus sign and wraps the number round, hence the test for a leading dash. A
  // number beyond 64 bits sets errno; 4294967297 passes and is kept as 1.
  if (errno != 0 || end == text || *end != '\0' || text[0] == '-') return false;
  *seed = (uint32_t)n;  // the low 32 bits, as SETSEED keeps them
  return true;
}

// True when strtod consumes the whole text: "1e3" and "-0.5" pass, "3m" does not. Empty text would
// also end where it starts, so it is tested separately.
static bool zelIsNumberText(const std::string& s) {
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size();
}

// What is wrong with a --set, checked against the keyword table of the
// script checker: "" when nothing is.
static std::string zelSetMistake(const zelSetItem& item, const std::vector<std::string>& values) {
  const std::string head = "--set " + item.section + " " + item.keyword;
  const zelSectionVocab* section = zelFindSectionVocab(item.section);
  // The section needs a reader as well as a vocabulary entry, since zelApplySetting runs the
  // setting through that reader.
  if (!section || !zelSectionReader(item.section.c_str())) {
    const char* near = zelNearestSection(item.section);
    return "--set: no section is named '" + item.section + "'" + (near ? std::string("; did you mean '") + near + "'?" : "");
  }
  const zelKeyword* k = zelFindKeyword(section->keywords, item.keyword);
  if (!k) {
    const zelKeyword* near = zelNearestKeyword(section->keywords, item.keyword);
    return "--set: section " + item.section + " has no keyword '" + item.keyword + "'" +
           (near ? std::string("; did you mean '") + near->name + "'?" : "");
  }
  // One letter per value: 'n' asks for a number, and 't' in first place for one of the keyword's
  // words. A '*' anywhere skips these checks. With the shape "nn", the values 3 and x give "'x' is
  // not a number (value 2)".
  const std::string shape = k->values;
  if (shape.find('*') != std::string::npos) return "";
  // Must come before the checks below, which index values by positions in shape.
  if (values.size() != shape.size())
    return head + " takes " + std::to_string(shape.size()) + (shape.size() == 1 ? " value" : " values") + ", not " +
           std::to_string(values.size());
  for (size_t v = 0; v < shape.size(); v++)
    if (shape[v] == 'n' && !zelIsNumberText(values[v]))
      return head + ": '" + values[v] + "' is not a number (value " + std::to_string(v + 1) + ")";
  if (!shape.empty() && shape[0] == 't' && !zelIsValueWord(*k, values[0]))
    return head + " takes " + zelListedWords(k->words) + ", not '" + values[0] + "'";
  return "";
}

bool zelParseEngineOption(int argc, char** argv, int* i, zelCliOptions* opts, std::string* error, bool* bad) {
  const char* arg = argv[*i];
  *bad = false;
  // Returns true because an option with a bad value is still one of these; *bad carries the
  // failure to zelParseCli.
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
    zelSetItem item{argv[*i + 1], argv[*i + 2], ""};
    std::vector<std::string> values;
    // Takes everything up to the next "--" argument, so "-5 2 --watch" gives the values "-5 2". A
    // start-up script named right after the values would be taken as one more; put "--" before it.
    for (*i += 2; *i + 1 < argc && !zelStartsOption(argv[*i + 1]);) {
      values.push_back(argv[++*i]);
      item.values += std::string(item.values.empty() ? "" : " ") + values.back();
    }
    if (std::string why = zelSetMistake(item, values); !why.empty()) return fail(why);
    opts->sets.push_back(item);
  } else if (!std::strcmp(arg, "--check")) {
    if (*i + 1 >= argc || argv[*i + 1][0] == '-' || argv[*i + 1][0] == '\0') return fail("--check needs a script file");
    opts->checkFile = argv[++*i];
    // The next argument without a leading dash is taken as the script name, not as the start-up
    // script.
    if (*i + 1 < argc && argv[*i + 1][0] != '-') opts->checkScript = argv[++*i];
  } else if (!std::strcmp(arg, "--watch")) {
    opts->watch = true;
  } else {
    // *i has not moved, so zelParseCli can name this argument as unknown.
    return false;
  }
  return true;
}

// Runs "KEYWORD VALUES END" through the section's own reader.
static void zelApplySetting(const zelSetItem& s) {
  // Keyword K with values "-5 2" becomes the line "K -5 2" followed by "END", as in a script. The
  // stream reads from this string's own buffer, so text must stay unchanged until fp is closed.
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

void zelRecordMadeBy(const zelCliOptions& opts) {
  zelMadeBy = {opts.seedSet, opts.seed, opts.startupScript, {}, opts.importFile, {}};
  for (const zelSetItem& s : opts.sets)
    zelMadeBy.sets.push_back(s.section + " " + s.keyword + (s.values.empty() ? "" : " " + s.values));
  for (const zelRunItem& r : opts.runs) zelMadeBy.runs.push_back({r.file, r.script});
}

void zelApplyEngineOptions(const zelCliOptions& opts) {
  if (opts.seedSet) {
    // Set directly, so the seed itself is used unmixed. seedSet decides rather than the value, so
    // --seed 0 counts as given.
    seedTerr = opts.seed;
    zelMixSeeds(opts.seed);  // every SETSEED from here on mixes its seed with it
    zelLog("Random Seed Set to %lu.\n", (unsigned long)seedTerr);
  }
  // Settings run in command line order, so a repeated keyword is read again after its earlier use.
  for (const zelSetItem& s : opts.sets) zelApplySetting(s);
  if (!opts.importFile.empty()) zelImportHeightMapLogged(opts.importFile.c_str());
}
