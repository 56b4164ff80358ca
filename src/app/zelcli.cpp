// zelcli: command-line parsing and the end rule of unattended runs.
#include "app/zelcli.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

const char* const zelUsage =
    "usage: zelmora [START-UP-SCRIPT] [--screenshot FILE.png] [--frames N] [--run FILE SCRIPT]...";

static bool parseCount(const char* text, int* out) {
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || n < 0 || n > 1000000) return false;
  *out = static_cast<int>(n);
  return true;
}

// Consumes the `count` values of option argv[*i]; false when they are missing.
static bool takeValues(int argc, char** argv, int* i, int count, std::string* error) {
  if (*i + count >= argc) {
    *error = std::string("option ") + argv[*i] + " needs " + (count == 1 ? "a value" : "two values");
    return false;
  }
  *i += count;
  return true;
}

bool zelParseCli(int argc, char** argv, zelCliOptions* opts, std::string* error) {
  bool scriptSeen = false;
  for (int i = 1; i < argc; i++) {
    const char* arg = argv[i];
    if (std::strncmp(arg, "--", 2) != 0) {
      if (!scriptSeen) opts->startupScript = arg;
      scriptSeen = true;
    } else if (std::strcmp(arg, "--screenshot") == 0) {
      if (!takeValues(argc, argv, &i, 1, error)) return false;
      opts->screenshot = argv[i];
    } else if (std::strcmp(arg, "--frames") == 0) {
      if (!takeValues(argc, argv, &i, 1, error)) return false;
      if (!parseCount(argv[i], &opts->frames)) {
        *error = std::string("--frames needs a tick count, not '") + argv[i] + "'";
        return false;
      }
    } else if (std::strcmp(arg, "--run") == 0) {
      if (!takeValues(argc, argv, &i, 2, error)) return false;
      opts->runs.push_back({argv[i - 1], argv[i]});
    } else {
      *error = std::string("unknown option ") + arg;
      return false;
    }
  }
  return true;
}

bool zelCliBatch(const zelCliOptions& opts) { return !opts.screenshot.empty() || opts.frames >= 0; }

bool zelCliDone(const zelCliOptions& opts, int ticks, bool settled) {
  if (!zelCliBatch(opts)) return false;
  if (opts.frames >= 0) return ticks >= opts.frames;
  return settled || ticks >= ZEL_MAX_SETTLE_TICKS;
}
