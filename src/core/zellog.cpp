// zellog: log file and standard-output messages (see zellog.h).
#include "core/zellog.h"

#include <cstdarg>
#include <cstdio>  // FILE, vfprintf, setvbuf
#include <fcntl.h>     // open
#include <sys/stat.h>  // fstat
#include <unistd.h>    // ftruncate, close

static FILE* zellog = nullptr;             // "zolv.log", or null when it could not be created
static std::string* captureLog = nullptr;  // test capture of the log stream
static std::string* captureOut = nullptr;  // test capture of standard output
static bool stdoutBuffered = false;
static int errorCount = 0;      // "ERROR : " lines since the last reset
static std::string firstError;  // the first of them, line end removed

static const char ZEL_ERROR_PREFIX[] = "ERROR : ";

// Large, fully buffered standard output: per-perturbation report lines must not
// cost a system call each when standard output is a terminal.
static void zelBufferStdout() {
  if (stdoutBuffered) return;
  static char buffer[1 << 16];
  setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  stdoutBuffered = true;
}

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

bool zelLogOpen(const char* path) {
  zelLogClose();
  zellog = zelCreateLog(path);
  zelBufferStdout();
  return zellog != nullptr;
}

void zelLogClose() {
  if (zellog) std::fclose(zellog);
  zellog = nullptr;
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

static void zelWriteLog(const char* fmt, va_list ap) {
  if (captureLog) zelAppend(captureLog, fmt, ap);
  else if (zellog) std::vfprintf(zellog, fmt, ap);
}

static void zelWriteOut(const char* fmt, va_list ap) {
  if (captureOut) zelAppend(captureOut, fmt, ap);
  else {
    zelBufferStdout();
    std::vfprintf(stdout, fmt, ap);
  }
}

// Counts an error line and keeps the text of the first one, prefix included.
static void zelNoteError(const char* fmt, va_list ap) {
  if (errorCount++ > 0) return;
  firstError = ZEL_ERROR_PREFIX;
  zelAppend(&firstError, fmt, ap);
  while (!firstError.empty() && (firstError.back() == '\n' || firstError.back() == '\r')) firstError.pop_back();
}

static void zelWriteLogText(const char* text) {
  if (captureLog) captureLog->append(text);
  else if (zellog) std::fputs(text, zellog);
}

static void zelWriteOutText(const char* text) {
  if (captureOut) captureOut->append(text);
  else {
    zelBufferStdout();
    std::fputs(text, stdout);
  }
}

void zelError(zelLogDest dest, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  zelNoteError(fmt, ap);
  va_end(ap);
  if (dest & ZEL_TO_LOG) {
    zelWriteLogText(ZEL_ERROR_PREFIX);
    va_start(ap, fmt);
    zelWriteLog(fmt, ap);
    va_end(ap);
  }
  if (dest & ZEL_TO_OUT) {
    zelWriteOutText(ZEL_ERROR_PREFIX);
    va_start(ap, fmt);
    zelWriteOut(fmt, ap);
    va_end(ap);
  }
}

int zelLogErrorCount() { return errorCount; }
const std::string& zelLogFirstError() { return firstError; }

void zelLogResetErrors() {
  errorCount = 0;
  firstError.clear();
}

void zelLog(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  zelWriteLog(fmt, ap);
  va_end(ap);
}

void zelOut(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  zelWriteOut(fmt, ap);
  va_end(ap);
}

void zelLogOut(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  zelWriteLog(fmt, ap);
  va_end(ap);
  va_start(ap, fmt);
  zelWriteOut(fmt, ap);
  va_end(ap);
}

void zelLogFlush() {
  if (zellog) std::fflush(zellog);
  std::fflush(stdout);
}

void zelLogCapture(std::string* logText, std::string* outText) {
  captureLog = logText;
  captureOut = outText;
}
