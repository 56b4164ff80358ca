// zellog: every message of the program goes through here.
// Three destinations, chosen per message: the log file "zolv.log" only (zelLog),
// standard output only (zelOut), or both with the same text (zelLogOut).
// A log file that cannot be created is skipped silently; output to standard
// output goes on. Standard output is written out at every line end, so a pipe
// or a file sees each line as it comes. Tests capture both streams with
// zelLogCapture.
//
// What one run writes is bounded, per destination: of whole lines that differ
// only in their numbers and follow one another (a perturbation report per
// hill, say) the first ZEL_LOG_SAME_SHAPE are written and the rest counted in
// one line "... and N more lines like the one above.", written when another
// line comes or at the next flush (each tick); past ZEL_LOG_RUN_LIMIT bytes
// one last line says the limit was reached and nothing more is written.
#pragma once
#include <cstddef>
#include <string>

constexpr long ZEL_LOG_SAME_SHAPE = 1000;
constexpr size_t ZEL_LOG_RUN_LIMIT = size_t{64} << 20;

// Opens (truncates) the log file; returns false when it cannot be created.
bool zelLogOpen(const char* path);
void zelLogClose();

void zelLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void zelOut(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void zelLogOut(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Writes the pending count of left-out lines and pushes buffered text to the
// file and to standard output (called once per tick).
void zelLogFlush();
// Sets the two bounds (ZEL_LOG_SAME_SHAPE and ZEL_LOG_RUN_LIMIT unless a test
// changes them).
void zelLogSetBounds(long sameShape, size_t runBytes);

// Where a message goes: the log file, standard output, or both.
enum zelLogDest { ZEL_TO_LOG = 1, ZEL_TO_OUT = 2, ZEL_TO_BOTH = 3 };

// Error lines: zelError writes "ERROR : " and the formatted text to the chosen
// destinations, counts the line once and keeps the first one. Unattended runs
// end with a non-zero status when the count is not 0.
void zelError(zelLogDest dest, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
int zelLogErrorCount();
// While set, every error line is followed by the line "  at PLACE", PLACE
// being what place() returns (no line when it returns ""): the script reader
// names the file and line of the script it runs. Null stops it.
void zelLogSetErrorPlace(std::string (*place)());
// The first error line since the last reset, without its line end ("" if none).
const std::string& zelLogFirstError();
// Its place ("FILE:LINE (script NAME)"), or "" when it was met outside a script.
const std::string& zelLogFirstErrorPlace();
void zelLogResetErrors();

// Capture for tests: while on, text is appended to the two strings instead of
// (not in addition to) the real destinations. Pass nullptrs to stop capturing.
// Starting or stopping a capture starts the bounds afresh; a capture has none
// until the test sets them with zelLogSetBounds.
void zelLogCapture(std::string* logText, std::string* outText);
