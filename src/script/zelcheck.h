// zelcheck: the script checker behind `zelmora --check FILE [SCRIPT]`. It
// reads a script file the way the parser does and lists, with line and
// column, what a user most likely got wrong:
//  - a word in a section that is a keyword of another section, or differs
//    from a keyword of its own section by case or by one or two letters;
//  - a section without END (it would swallow the rest of the script);
//  - a script name that appears earlier in the file (the script would start
//    there);
//  - a value that does not parse as the number its keyword reads;
//  - a token longer than 127 characters (the readers cut it);
//  - a text value after two blanks (the readers see an empty value);
//  - a word value that is none of the words its keyword takes, or a value
//    missing (not on the keyword's line, or END where it should stand);
//  - a section name inside another section (that one has no END);
//  - a word between sections written nearly like a section name.
// The readers stay lenient; this only reports.
#pragma once
#include <string>
#include <vector>

struct zelCheckFinding {
  int line, column;  // 1-based
  std::string message;
};

// What a check keeps and prints: past ZEL_CHECK_KEPT findings the rest are
// counted only, and the command prints the first ZEL_CHECK_SHOWN, then one
// line with the count of the others, so its output stays small whatever the
// input (like the log's bounds).
constexpr size_t ZEL_CHECK_KEPT = 100000;
constexpr size_t ZEL_CHECK_SHOWN = 1000;

// Checks the whole text, or only the script `script` when it is not empty
// (a script not found is a finding too), sorted by place; *notKept (when
// given) receives the count of findings past ZEL_CHECK_KEPT.
std::vector<zelCheckFinding> zelCheckScriptText(const std::string& text, const std::string& script,
                                               long long* notKept = nullptr);

// `zelmora --check`: reads the file, prints "FILE:LINE:COLUMN: message" per
// finding on standard output (at most ZEL_CHECK_SHOWN, then one line
// "FILE: ... and N more likely mistakes not shown."; or one line saying it
// found nothing) and returns the exit status: 0 clean, 1 findings, 2 the
// file cannot be read.
int zelCheckScriptFile(const std::string& file, const std::string& script);
