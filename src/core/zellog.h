// zellog: every message of the program goes through here.
// Three destinations, chosen per message: the log file "zolv.log" only (zelLog),
// standard output only (zelOut), or both with the same text (zelLogOut).
// A log file that cannot be created is skipped silently; output to standard
// output goes on. Tests capture both streams with zelLogCapture.
#pragma once
#include <string>

// Opens (truncates) the log file; returns false when it cannot be created.
bool zelLogOpen(const char* path);
void zelLogClose();

void zelLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void zelOut(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void zelLogOut(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Pushes buffered text to the file and to standard output (called once per tick).
void zelLogFlush();

// Where a message goes: the log file, standard output, or both.
enum zelLogDest { ZEL_TO_LOG = 1, ZEL_TO_OUT = 2, ZEL_TO_BOTH = 3 };

// Error lines: zelError writes "ERROR : " and the formatted text to the chosen
// destinations, counts the line once and keeps the first one. Unattended runs
// end with a non-zero status when the count is not 0.
void zelError(zelLogDest dest, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
int zelLogErrorCount();
// The first error line since the last reset, without its line end ("" if none).
const std::string& zelLogFirstError();
void zelLogResetErrors();

// Capture for tests: while on, text is appended to the two strings instead of
// (not in addition to) the real destinations. Pass nullptrs to stop capturing.
void zelLogCapture(std::string* logText, std::string* outText);
