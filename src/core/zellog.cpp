// zellog: log file and standard-output messages (see zellog.h).
#include "core/zellog.h"

#include <climits>  // LONG_MAX
#include <cstdarg>
#include <cstdint>  // SIZE_MAX
#include <cstdio>  // FILE, vsnprintf, fwrite, setvbuf
#include <fcntl.h>     // open
#include <sys/stat.h>  // fstat
#include <unistd.h>    // ftruncate, close

static const char ZEL_ERROR_PREFIX[] = "ERROR : ";

// The log is created anew as a regular file: a FIFO at its path would block
// the start-up (O_NONBLOCK makes that open fail at once) and a device or other
// special file is left alone; the program then runs without a log.
static FILE* zelCreateLog(const char* path) {
  int fd = open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ftruncate(fd, 0) != 0) {
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* fp = fdopen(fd, "w");
  if (!fp) close(fd);
  return fp;
}

static void zelAppend(std::string* s, const char* fmt, va_list ap) {
  char line[1024];
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(line, sizeof line, fmt, copy);
  va_end(copy);
  if (n < (int)sizeof line) {
    s->append(line, n < 0 ? 0 : n);
    return;
  }
  std::string big(n + 1, '\0');
  std::vsnprintf(big.data(), big.size(), fmt, ap);
  s->append(big.data(), n);
}

// What one destination has been given: the bound on repeated lines and on
// the whole run works per destination.
struct zelStream {
  std::string* capture = nullptr;  // test capture; null: the real destination
  FILE* (*file)() = nullptr;       // the real destination; null result: none
  std::string lastShape; // shape of the last whole line written
  bool atLineStart = true;
  long sameShape = 0;    // lines of lastShape in a row since the last flush
  long leftOut = 0;      // of them, left out since the last count line
  size_t written = 0;    // bytes this run
  bool full = false;     // the run's limit was reached
};

static FILE* zelLogFile();
static FILE* zelOutFile();
static zelStream zelNewStream(std::string* capture, FILE* (*file)()) {
  zelStream st;
  st.capture = capture;
  st.file = file;
  return st;
}

// Everything the log module keeps for the run. Written by every log call; the
// file by zelLogOpen and zelLogClose, the bounds and captures by tests.
struct zelLogState {
  FILE* zellog = nullptr;  // "zolv.log", or null when it could not be created
  zelStream logStream = zelNewStream(nullptr, zelLogFile);
  zelStream outStream = zelNewStream(nullptr, zelOutFile);
  long sameShapeShown = ZEL_LOG_SAME_SHAPE;  // lines of one shape in a row written
  size_t streamLimit = ZEL_LOG_RUN_LIMIT;    // bytes a destination takes this run
  int errorCount = 0;                        // "ERROR : " lines since the last reset
  std::string firstError;                    // the first of them, line end removed
  std::string (*errorPlace)() = nullptr;     // the place appended to error lines
  std::string firstErrorPlace;               // the place of the first error line, or ""
  bool stdoutBuffered = false;               // stdoutBuffer is standard output's buffer
  char stdoutBuffer[1 << 16];
};
static zelLogState zelLogs;

// Standard output pushed out at every line end, whatever it is (a terminal, a
// pipe, a file): a long batch run shows its progress lines as they come. The
// bound on lines of one shape keeps the count of writes small; the large
// buffer takes long lines whole.
static void zelBufferStdout() {
  if (zelLogs.stdoutBuffered) return;
  setvbuf(stdout, zelLogs.stdoutBuffer, _IOLBF, sizeof zelLogs.stdoutBuffer);
  zelLogs.stdoutBuffered = true;
}

static FILE* zelLogFile() { return zelLogs.zellog; }
static FILE* zelOutFile() {
  zelBufferStdout();
  return stdout;
}

static void zelPut(zelStream& st, const char* text, size_t n) {
  st.written += n;
  if (st.capture) {
    st.capture->append(text, n);
  } else if (FILE* fp = st.file()) {
    std::fwrite(text, 1, n, fp);
  }
}

// A line's shape: its text without digits and signs, so the lines of one
// message with other numbers share it ("HILL Perturbation centered in (,)").
static std::string zelShape(const std::string& text) {
  std::string shape;
  shape.reserve(text.size());
  for (char c : text)
    if (!(c >= '0' && c <= '9') && c != '-' && c != '+') shape += c;
  return shape;
}

// Says how many lines like the last one shown were left out.
static void zelCountLeftOut(zelStream& st) {
  if (st.leftOut == 0) return;
  char line[96];
  int n = std::snprintf(line, sizeof line, "... and %ld more lines like the one above.\n", st.leftOut);
  zelPut(st, line, static_cast<size_t>(n));
  st.leftOut = 0;
}

// Writes one piece of text, or leaves it out: past ZEL_LOG_SAME_SHAPE whole
// lines of one shape in a row, and once the run has written its limit.
static void zelEmit(zelStream& st, const std::string& text) {
  if (st.full || text.empty()) return;
  const bool whole = text.back() == '\n';
  if (whole && st.atLineStart) {
    std::string shape = zelShape(text);
    if (shape == st.lastShape) {
      if (++st.sameShape > zelLogs.sameShapeShown) {
        st.leftOut++;
        return;
      }
    } else {
      zelCountLeftOut(st);
      st.lastShape = std::move(shape);
      st.sameShape = 1;
    }
  } else {
    zelCountLeftOut(st);
    st.lastShape.clear();
    st.sameShape = 0;
  }
  st.atLineStart = whole;
  if (st.written + text.size() > zelLogs.streamLimit) {
    static const char note[] = "\nOutput limit of this run reached; later lines are left out.\n";
    zelPut(st, note, sizeof note - 1);
    st.full = true;
    return;
  }
  zelPut(st, text.data(), text.size());
}

static std::string zelFormat(const char* fmt, va_list ap) {
  std::string text;
  zelAppend(&text, fmt, ap);
  return text;
}

// Counts an error line and keeps the text of the first one, prefix included.
static void zelNoteError(const std::string& text) {
  if (zelLogs.errorCount++ > 0) return;
  std::string& first = zelLogs.firstError;
  first = text;
  while (!first.empty() && (first.back() == '\n' || first.back() == '\r')) first.pop_back();
}

// An error line starts a line of its own, even after a message that waits
// for its end ("MASTER PARSER : Reading Inputs... ").
static void zelEmitOwnLine(zelStream& st, const std::string& text) {
  if (!st.atLineStart) zelEmit(st, "\n");
  zelEmit(st, text);
}

void zelError(zelLogDest dest, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string text = ZEL_ERROR_PREFIX + zelFormat(fmt, ap);
  va_end(ap);
  const bool first = zelLogs.errorCount == 0;
  zelNoteError(text);
  // The place follows on a line of its own, written with the error line as
  // one piece: the error's own text stays as it is, and a run of errors of
  // one kind still counts as lines of one shape.
  const std::string place = zelLogs.errorPlace ? zelLogs.errorPlace() : "";
  if (first) zelLogs.firstErrorPlace = place;
  if (!place.empty()) text += (text.back() == '\n' ? "  at " : "\n  at ") + place + "\n";
  if (dest & ZEL_TO_LOG) zelEmitOwnLine(zelLogs.logStream, text);
  if (dest & ZEL_TO_OUT) zelEmitOwnLine(zelLogs.outStream, text);
}

int zelLogErrorCount() { return zelLogs.errorCount; }
void zelLogSetErrorPlace(std::string (*place)()) { zelLogs.errorPlace = place; }
const std::string& zelLogFirstError() { return zelLogs.firstError; }
const std::string& zelLogFirstErrorPlace() { return zelLogs.firstErrorPlace; }

void zelLogResetErrors() {
  zelLogs.errorCount = 0;
  zelLogs.firstError.clear();
  zelLogs.firstErrorPlace.clear();
}

void zelLog(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  zelEmit(zelLogs.logStream, zelFormat(fmt, ap));
  va_end(ap);
}

void zelOut(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  zelEmit(zelLogs.outStream, zelFormat(fmt, ap));
  va_end(ap);
}

void zelLogOut(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const std::string text = zelFormat(fmt, ap);
  va_end(ap);
  zelEmit(zelLogs.logStream, text);
  zelEmit(zelLogs.outStream, text);
}

// A flush ends the runs of lines of one shape: each tick may show a few again.
static void zelEndRun(zelStream& st) {
  zelCountLeftOut(st);
  st.sameShape = 0;
}

void zelLogFlush() {
  zelEndRun(zelLogs.logStream);
  zelEndRun(zelLogs.outStream);
  if (zelLogs.zellog) std::fflush(zelLogs.zellog);
  std::fflush(stdout);
}

void zelLogSetBounds(long sameShape, size_t runBytes) {
  zelLogs.sameShapeShown = sameShape;
  zelLogs.streamLimit = runBytes;
}

bool zelLogOpen(const char* path) {
  zelLogClose();
  zelLogs.zellog = zelCreateLog(path);
  zelLogs.logStream = zelNewStream(zelLogs.logStream.capture, zelLogFile);
  zelBufferStdout();
  return zelLogs.zellog != nullptr;
}

void zelLogClose() {
  zelCountLeftOut(zelLogs.logStream);
  if (zelLogs.zellog) std::fclose(zelLogs.zellog);
  zelLogs.zellog = nullptr;
}

// A new capture (or its end) starts the streams afresh, as a new run would;
// a capture writes everything unless the test sets bounds.
void zelLogCapture(std::string* logText, std::string* outText) {
  if (logText || outText)
    zelLogSetBounds(LONG_MAX, SIZE_MAX);
  else
    zelLogSetBounds(ZEL_LOG_SAME_SHAPE, ZEL_LOG_RUN_LIMIT);
  zelLogs.logStream = zelNewStream(logText, zelLogFile);
  zelLogs.outStream = zelNewStream(outText, zelOutFile);
}
