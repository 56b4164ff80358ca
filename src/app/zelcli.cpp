// zelcli: command-line parsing and the end rule of unattended runs.
#include "app/zelcli.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>  // strcasecmp

#include "app/zelcliengine.h"
#include "export/zelexports.h"
#include "export/zelmadeby.h"  // ZEL_PROGRAM_VERSION
#include "terrain/zeldef.h"  // zelGridSide, side limits
#include "terrain/zelworld.h"  // extent and export scale limits

// Turns argv into one zelCliOptions and decides when an unattended run is over. zelParseCli walks
// the arguments once and offers each option to the switches, then to the options with values, then
// to zelParseEngineOption. Whichever knows it consumes its values by moving the shared index onto
// the last of them, so the loop's own step reaches the next argument. A bad value stops the walk
// with a reason in *error, and opts may then be partly filled. The help and version texts are
// built on each call, because they draw on the export format table and the grid side.
const char* const zelUsage =
    "usage: zelmora [START-UP-SCRIPT] [--run FILE SCRIPT]... [--export FORMAT FILE]... [--export-lod N] "
    "[--export-shadows yes|no] [--screenshot FILE.png] [--frames N] [--size N] [--extent UNITS] [--export-scale M] [--batch] [--data DIR] "
    "[--lenient] [--help] [--version] [--seed N] [--set SECTION KEYWORD VALUE...] [--import FILE] [--watch] "
    "[--check FILE [SCRIPT]] [-- START-UP-SCRIPT]";

// --help up to the export formats, and after them.
static const char* const zelHelpHead =
    "usage: zelmora [OPTIONS] [START-UP-SCRIPT]\n"
    "Generates a landscape from scripts and shows it in a window, or, with --batch,\n"
    "writes its exports without any display.\n"
    "\n"
    "  START-UP-SCRIPT          file holding the script INIT (default zm_main.txt)\n"
    "  --run FILE SCRIPT        after start-up, run SCRIPT of FILE (repeatable, in order)\n"
    "  --export FORMAT FILE     after the runs, write FILE (repeatable); FORMAT is one of\n";
// The descriptions start after 27 characters, the same as ZEL_HELP_INDENT, so that the wrapped
// format list lines up with them; change both together.
static const char* const zelHelpTail =
    "  --export-lod N           mesh step of gltf and obj: every N-th vertex (N >= 1)\n"
    "  --export-shadows yes|no  colour map and mesh colours with or without the shadows\n"
    "  --export-scale M         metres per world unit in the side files of the exports\n"
    "  --batch                  no window and no display: start-up, --run scripts, every\n"
    "                           pending layer completed, --export files, exit\n"
    "  --data DIR               look for scripts and textures missing from the working\n"
    "                           directory in DIR (the shipped data/ folder)\n"
    "  --screenshot FILE.png    save the window once the drawing and layers are complete, exit\n"
    "  --frames N               with --screenshot: after N ticks; alone: leave after N ticks\n"
    "  --size N                 grid of N x N vertices (2 to 8193) instead of the\n"
    "                           program's own side: the same world, more or fewer vertices\n"
    "  --extent UNITS           world units across the land (default: the program's own\n"
    "                           land's, its side - 1), set before the start-up script\n"
    "  --lenient                batch and screenshot runs exit 0 despite ERROR lines\n"
    "  --seed N                 after start-up, before the runs: the random seed\n"
    "  --set SECTION KEYWORD [VALUE...]\n"
    "                           after the seed: any settings keyword, as in a script\n"
    "  --import FILE            after the settings: a height map (16-bit PNG, raw with\n"
    "                           its .json side file, EXR) as the land's heights\n"
    "  --watch                  the viewer runs the --run scripts again when saved\n"
    "  --check FILE [SCRIPT]    list likely mistakes of a script file and exit\n"
    "                           (1 when it found any)\n"
    "  --help                   this text\n"
    "  --version                program version and grid size\n"
    "  --                       the next argument is the start-up script, even if it starts with -\n"
    "\n"
    "A file name or count given to an option never starts with - (the values of --set\n"
    "may): such an argument is an option; name the file ./-x.\n"
    "\n"
    "Exit status: 0 done; 1 an ERROR line in a batch or screenshot run, or a file not\n"
    "written; 2 a bad command line.\n";

// The option column of --help and the width its lines keep to.
constexpr size_t ZEL_HELP_INDENT = 27, ZEL_HELP_WIDTH = 86;

// `text` in lines of at most ZEL_HELP_WIDTH characters, each indented to the
// option column, broken at blanks.
static std::string zelHelpColumn(const std::string& text) {
  // A line holding just the indent has no word yet; the size comparisons below rely on that.
  std::string out, line(ZEL_HELP_INDENT, ' ');
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // The 1 is the blank before the word: a line of 80 characters still takes a word of 5 (80 + 1
    // + 5 = 86), but not one of 6. The first test lets a word that is too long for any line stand
    // on its own instead of putting an empty line before it.
    if (line.size() > ZEL_HELP_INDENT && line.size() + 1 + word.size() > ZEL_HELP_WIDTH) {
      out += line + "\n";
      line.assign(ZEL_HELP_INDENT, ' ');
    }
    line += (line.size() > ZEL_HELP_INDENT ? " " : "") + word;
    // Steps over the blank. After the last word start is one past the size, which ends the loop.
    start = end + 1;
  }
  return out + line + "\n";
}

std::string zelHelpText() { return zelHelpHead + zelHelpColumn(zelExportFormatHelp()) + zelHelpTail; }

std::string zelVersionText() {
  return std::string(ZEL_PROGRAM_VERSION) + " (grid " + std::to_string(zelGridSide()) + " x " + std::to_string(zelGridSide()) + ")";
}

// A finite number from `least` to `most`.
static bool parseNumber(const char* text, double least, double most, double* out) {
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an older error would
  // otherwise refuse a good number.
  errno = 0;
  double x = std::strtod(text, &end);
  // Text without a number leaves end at text, and a leftover character, as in "5m", refuses the
  // whole value. The range test is negated because every comparison with a NaN is false: "nan" is
  // refused this way, while x < least || x > most would let it through.
  if (errno != 0 || end == text || *end != '\0' || !(x >= least && x <= most)) return false;
  *out = x;
  return true;
}

// Reads a whole decimal number from min to 1000000 and leaves *out alone on failure. The upper
// limit fits an int, so the cast from long loses nothing.
static bool parseCount(const char* text, int min, int* out) {
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || n < min || n > 1000000) return false;
  *out = static_cast<int>(n);
  return true;
}

// Consumes the `count` values of option argv[*i]; false when they are missing
// or one of them starts with "-", which makes it an option, not a value.
static bool takeValues(int argc, char** argv, int* i, int count, std::string* error) {
  const char* option = argv[*i];
  const char* need = count == 1 ? " needs a value" : " needs two values";
  // *i + count is the index of the last value needed. With argc 4 and --run at index 2, 2 + 2 >= 4
  // reports a missing value, since index 3 holds just one of the two.
  if (*i + count >= argc) {
    *error = std::string("option ") + option + need;
    return false;
  }
  // A single dash is enough to refuse a value here, so "--frames -1" is reported as a missing
  // value and does not reach parseCount. *i moves only after every value has passed.
  for (int k = 1; k <= count; k++)
    if (argv[*i + k][0] == '-') {
      *error = std::string("option ") + option + need + ", not the option '" + argv[*i + k] +
               "' (a file starting with - is named ./" + argv[*i + k] + ")";
      return false;
    }
  *i += count;
  return true;
}

// Returns false so that a caller can store the reason and leave in one return statement.
static bool fail(std::string* error, const std::string& why) {
  *error = why;
  return false;
}

// Options without values; false when arg is none of them.
static bool parseSwitch(const char* arg, zelCliOptions* opts) {
  if (std::strcmp(arg, "--batch") == 0) opts->batch = true;
  else if (std::strcmp(arg, "--lenient") == 0) opts->lenient = true;
  else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) opts->help = true;
  else if (std::strcmp(arg, "--version") == 0) opts->version = true;
  else return false;
  return true;
}

static bool parseExport(const char* format, const char* file, zelCliOptions* opts, std::string* error) {
  // The format is looked up during parsing, so a misspelt name is a command line error that lists
  // the known ones. Exports are stored in the order given.
  if (!zelFindExportFormat(format))
    return fail(error, std::string("unknown export format '") + format + "' (known: " + zelExportFormatNames() + ")");
  if (file[0] == '\0') return fail(error, "--export needs a file name");
  opts->exports.push_back({format, file});
  return true;
}

// Options with values; argv[*i] is the option, *i moves past its values.
static bool parseValued(int argc, char** argv, int* i, zelCliOptions* opts, std::string* error) {
  const char* arg = argv[*i];
  // The options taking two values are named here; the rest take one.
  const bool two = std::strcmp(arg, "--run") == 0 || std::strcmp(arg, "--export") == 0;
  if (!takeValues(argc, argv, i, two ? 2 : 1, error)) return false;
  // takeValues has moved *i onto the last value. For --run and --export this is the second of the
  // two, and the first is argv[*i - 1].
  const char* value = argv[*i];
  if (std::strcmp(arg, "--screenshot") == 0) {
    if (value[0] == '\0') return fail(error, "--screenshot needs a file name");
    opts->screenshot = value;
  } else if (std::strcmp(arg, "--frames") == 0) {
    if (!parseCount(value, 0, &opts->frames))
      return fail(error, std::string("--frames needs a tick count, not '") + value + "'");
  } else if (std::strcmp(arg, "--size") == 0) {
    // parseCount accepts up to 1000000, so the largest side needs its own test. That test reads
    // the stored number: "--size 9000" is written to opts->size before it is refused.
    if (!parseCount(value, ZEL_MIN_SIDE, &opts->size) || opts->size > ZEL_MAX_SIDE)
      return fail(error, std::string("--size needs a grid side of ") + std::to_string(ZEL_MIN_SIDE) + " to " +
                             std::to_string(ZEL_MAX_SIDE) + ", not '" + value + "'");
  } else if (std::strcmp(arg, "--extent") == 0) {
    if (!parseNumber(value, ZEL_MIN_EXPORT_SCALE, ZEL_MAX_WORLD_EXTENT, &opts->extent))
      return fail(error, std::string("--extent needs a width in world units above 0, not '") + value + "'");
  } else if (std::strcmp(arg, "--export-scale") == 0) {
    if (!parseNumber(value, ZEL_MIN_EXPORT_SCALE, ZEL_MAX_EXPORT_SCALE, &opts->exportScale))
      return fail(error, std::string("--export-scale needs metres per world unit above 0, not '") + value + "'");
  } else if (std::strcmp(arg, "--run") == 0) {
    opts->runs.push_back({argv[*i - 1], value});
  } else if (std::strcmp(arg, "--export") == 0) {
    return parseExport(argv[*i - 1], value, opts, error);
  } else if (std::strcmp(arg, "--export-lod") == 0) {
    if (!parseCount(value, 1, &opts->exportLod))
      return fail(error, std::string("--export-lod needs a step of at least 1, not '") + value + "'");
  } else if (std::strcmp(arg, "--export-shadows") == 0) {
    // In any case, like the script keyword's YES and NO.
    if (strcasecmp(value, "yes") != 0 && strcasecmp(value, "no") != 0)
      return fail(error, std::string("--export-shadows takes yes or no, not '") + value + "'");
    // Setting bit 0x20 turns an ASCII capital into its small letter: 'Y' (0x59) becomes 'y'
    // (0x79). Just yes and no, in either case, get this far, so the first letter decides.
    opts->exportShadows = (value[0] | 0x20) == 'y' ? 1 : 0;
  } else if (std::strcmp(arg, "--data") == 0) {
    if (value[0] == '\0') return fail(error, "--data needs a folder");
    opts->dataDir = value;
  } else {
    // Reached when zelValuedOptions lists an option that has no branch above.
    return fail(error, std::string("unknown option ") + arg);
  }
  return true;
}

// zelParseCli passes an option to parseValued only if it is listed here, so a new one needs an
// entry here and a branch there.
static const char* const zelValuedOptions[] = {"--screenshot", "--frames", "--size", "--extent", "--run",
                                               "--export", "--export-lod", "--export-shadows", "--export-scale",
                                               "--data"};

static bool isValued(const char* arg) {
  for (const char* o : zelValuedOptions)
    if (std::strcmp(arg, o) == 0) return true;
  return false;
}

// Writes only what the command line gives; other fields keep the values the caller set. Of a
// repeated --size or --screenshot the last one counts, while --run and --export add an item each
// time.
bool zelParseCli(int argc, char** argv, zelCliOptions* opts, std::string* error) {
  bool scriptSeen = false;
  for (int i = 1; i < argc; i++) {
    const char* arg = argv[i];
    const bool endOfOptions = std::strcmp(arg, "--") == 0;
    // Moves on to the argument after "--", which then counts as the script file even if it starts
    // with a dash. A "--" at the very end is ignored. It covers that one argument; options are
    // recognised again after it.
    if (endOfOptions && ++i >= argc) break;
    if (endOfOptions || arg[0] != '-') {
      // Uses argv[i], because arg still holds "--" when one came before.
      if (!scriptSeen) opts->startupScript = argv[i];
      scriptSeen = true;
    } else if (parseSwitch(arg, opts)) {
    } else if (isValued(arg)) {
      if (!parseValued(argc, argv, &i, opts, error)) return false;
    } else if (bool bad = false; zelParseEngineOption(argc, argv, &i, opts, error, &bad)) {
      // The option was recognised; bad tells that its values were refused and *error is set.
      if (bad) return false;
    } else {
      return fail(error, std::string("unknown option ") + arg);
    }
  }
  // Tested after the loop so that the order of the options does not matter. A negative frames
  // value stands for "not given", while 0 is a real count.
  if (opts->batch && (!opts->screenshot.empty() || opts->frames >= 0))
    return fail(error, "--batch opens no window: it takes no --screenshot or --frames");
  return true;
}

// Covers --screenshot and --frames runs; the --batch flag plays no part in the answer.
bool zelCliBatch(const zelCliOptions& opts) { return !opts.screenshot.empty() || opts.frames >= 0; }

bool zelCliDone(const zelCliOptions& opts, int ticks, bool settled) {
  if (!zelCliBatch(opts)) return false;
  // A given tick count outranks the settled state: with --frames 50 the run ends at tick 50,
  // whether or not the layers are idle. Without one, ZEL_MAX_SETTLE_TICKS ends a run that never
  // settles.
  if (opts.frames >= 0) return ticks >= opts.frames;
  return settled || ticks >= ZEL_MAX_SETTLE_TICKS;
}
