// zelcheck: the script checker (see zelcheck.h). Depends on the keyword
// table (zelvocab) and on safe reading (core/zelfile).
#include "script/zelcheck.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>  // strcasecmp

#include "core/zelfile.h"
#include "script/zelin.h"
#include "script/zelvocab.h"

namespace {

// Splits a script text into tokens that carry their place, then walks them by index and collects
// likely mistakes. One zelChecker holds both tokens and findings: run first makes two passes over
// the whole text, then scans the sections, which hand over to the value and DepositionMap checks.
// These steps return an index and the caller's loop goes on with the token after it, so a step
// that stops at a word it did not use must return the index before that word. zelCheckScriptText
// returns the findings by place, and zelCheckScriptFile prints them and derives the exit status.
struct zelTok {
  std::string text;
  int line, column;
  int gap;  // whitespace characters between the previous token and this one
};

// Columns count bytes from 1. For "A  5" the tokens are A at column 1 with gap 0 and 5 at column 4
// with gap 2.
std::vector<zelTok> zelTokenize(const std::string& t) {
  std::vector<zelTok> toks;
  int line = 1, col = 1, gap = 0;
  for (size_t i = 0; i < t.size();) {
    unsigned char c = (unsigned char)t[i];
    if (std::isspace(c)) {
      // CR LF is one line end, as the readers take it.
      if (c == '\n' || (c == '\r' && !(i + 1 < t.size() && t[i + 1] == '\n'))) line++, col = 0;
      // i already points past c here, so t[i] is the next character. The CR of a CR LF adds
      // nothing to the gap, so the pair counts as one blank. After a line end col was set to 0,
      // and this step makes it 1.
      i++, col++, gap += !(c == '\r' && i < t.size() && t[i] == '\n');
      continue;
    }
    // Line and column are taken before the loop below advances col, so they name the token's first
    // character.
    zelTok tok{"", line, col, gap};
    while (i < t.size() && !std::isspace((unsigned char)t[i])) tok.text += t[i++], col++;
    toks.push_back(tok);
    gap = 0;
  }
  return toks;
}

// The whole token must be used up by strtod: "1.5" and "2e3" pass, "12a" does not.
bool zelIsNumber(const std::string& s) {
  if (s.empty()) return false;
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size();
}

// Meant for one run per object: the findings and the count add up and are not cleared.
class zelChecker {
 public:
  explicit zelChecker(const std::string& text) : toks_(zelTokenize(text)) {}
  std::vector<zelCheckFinding> run(const std::string& script);
  long long leftOut() const { return uncounted_; }  // findings past ZEL_CHECK_KEPT

 private:
  // Past ZEL_CHECK_KEPT findings the rest are only counted.
  void add(const zelTok& t, const std::string& message) {
    if (found_.size() < ZEL_CHECK_KEPT)
      found_.push_back({t.line, t.column, message});
    else
      uncounted_++;
  }
  void checkLongTokens();
  void checkScriptNames();
  size_t checkSection(size_t i, const zelSectionVocab& s);
  size_t checkValues(size_t i, const zelKeyword& k, const char* section);
  size_t checkDepositionBlock(size_t i);
  void checkWord(const zelTok& t, const zelSectionVocab& s);
  void checkFreeWord(const zelTok& t);
  size_t scanScript(size_t i, bool untilEndScript);

  std::vector<zelTok> toks_;
  std::vector<zelCheckFinding> found_;
  long long uncounted_ = 0;
};

void zelChecker::checkLongTokens() {
  // ZEL_TOKEN_LEN includes the terminating zero, so 127 characters still fit and 128 are reported.
  // The message quotes only the first 20.
  for (const zelTok& t : toks_)
    if ((int)t.text.size() >= ZEL_TOKEN_LEN)
      add(t, "a token of " + std::to_string(t.text.size()) + " characters: the readers cut it at 127 ('" +
                 t.text.substr(0, 20) + "...')");
}

// A script name: the first token of the file or after an ENDSCRIPT that is
// written like one (capitals, digits, '_') and is no section name.
void zelChecker::checkScriptNames() {
  for (size_t i = 0; i < toks_.size(); i++) {
    if (!(i == 0 || toks_[i - 1].text == "ENDSCRIPT")) continue;
    const std::string& name = toks_[i].text;
    if (name.size() < 2 || zelFindSectionVocab(name) || name == "ENDSCRIPT" ||
        !std::all_of(name.begin(), name.end(), [](char c) { return std::isupper((unsigned char)c) || std::isdigit((unsigned char)c) || c == '_'; }))
      continue;
    // The name is compared with every earlier token, not just with other script names, so the same
    // word inside a section is a clash too. The first match is the one reported.
    for (size_t j = 0; j < i; j++)
      if (toks_[j].text == name) {
        add(toks_[i], "script name '" + name + "' appears earlier, at line " + std::to_string(toks_[j].line) +
                          " column " + std::to_string(toks_[j].column) + ": the script would start there");
        break;
      }
  }
}

// What a value of this shape is.
std::string zelExpected(char shape, const zelKeyword& k) {
  if (shape == 'n') return "a number";
  return k.words ? zelListedWords(k.words) : "a word or file name";
}

// Walks the value shapes of the keyword at i up to a '*' or the end of the list. Returns the index
// of the last token accepted, or of the keyword itself when there was none. With shapes "nn" and
// the tokens KEY 1 x, it returns the index of 1, so the section loop then checks x as a word of
// its own.
size_t zelChecker::checkValues(size_t i, const zelKeyword& k, const char* section) {
  const size_t key = i;
  const std::string name = k.name;
  for (const char* v = k.values; *v && *v != '*'; v++) {
    const std::string expected = " (expected " + zelExpected(*v, k) + ")";
    if (i + 1 >= toks_.size()) {
      add(toks_[key], name + " has no value before the end of the file" + expected);
      return i;
    }
    const zelTok& t = toks_[i + 1];
    // END is not taken as a value, so the caller still meets it and can close the section.
    if (t.text == "END") {
      add(toks_[key], name + " has no value before END" + expected);
      return i;
    }
    if (*v == 'n') {
      if (!zelIsNumber(t.text)) {
        add(t, "'" + t.text + "' is no number: " + name + " (" + section + ") keeps its value" + expected);
        return i;  // the readers leave it in the stream
      }
    } else if (t.line != toks_[i].line) {
      // Only text values are bound to a line, that of the token just before them; numbers may
      // follow on later lines.
      add(toks_[key], name + " has no value on its line" + expected);
      return i;
    } else if (t.gap > 1 && i == key) {
      add(t, "the text value of " + name + " comes after " + std::to_string(t.gap) +
                 " blanks: the readers take an empty value (write exactly one)");
    } else if (k.words && i == key && !zelIsValueWord(k, t.text)) {
      add(t, "'" + t.text + "' is no value of " + name + expected);
    }
    i++;
  }
  return i;
}

// Returns the index of END_DM, or the one before an END or ENDSCRIPT, so that the section loop
// sees that word again. Words that are no deposition keyword pass without a finding.
size_t zelChecker::checkDepositionBlock(size_t i) {
  const zelTok& open = toks_[i];
  for (i++; i < toks_.size(); i++) {
    const std::string& w = toks_[i].text;
    if (w == "END_DM") return i;
    if (w == "END" || w == "ENDSCRIPT") break;
    if (const zelKeyword* k = zelFindKeyword(zelDepositionVocabulary(), w)) i = checkValues(i, *k, "DepositionMap");
  }
  add(open, "DepositionMap without END_DM");
  return i - 1;
}

void zelChecker::checkWord(const zelTok& t, const zelSectionVocab& s) {
  const std::string& w = t.text;
  if (zelIsNumber(w)) return;
  // The word is already known to be no keyword of s. An exact match in another section is tested
  // before a near match in this one, since it explains the word better and gives a single finding.
  for (const zelSectionVocab& other : zelVocabulary())
    if (&other != &s && zelFindKeyword(other.keywords, w)) {
      add(t, "'" + w + "' is a keyword of " + other.section + ", not of " + s.section);
      return;
    }
  const zelKeyword* best = zelNearestKeyword(s.keywords, w);
  if (!best) return;
  const bool caseOnly = w.size() == std::strlen(best->name) && strcasecmp(w.c_str(), best->name) == 0;
  add(t, "'" + w + "' is no keyword of " + s.section + "; did you mean '" + best->name + "'?" +
             (caseOnly ? " (keywords are case-sensitive)" : ""));
}

// From the token after the section name to its END; returns the END's index
// (or the ENDSCRIPT's / the last one's when there is none).
size_t zelChecker::checkSection(size_t i, const zelSectionVocab& s) {
  const zelTok& open = toks_[i];
  for (i++; i < toks_.size(); i++) {
    const std::string& w = toks_[i].text;
    if (w == "END") return i;
    if (w == "ENDSCRIPT" || zelFindSectionVocab(w)) {
      add(open, std::string("section ") + s.section + " has no END before " + w + " (line " +
                    std::to_string(toks_[i].line) + "): it swallows what follows (expected END)");
      // Stepping back one lets scanScript meet this word again, as the start of the next section
      // or as the end of the script.
      return i - 1;
    }
    if (const zelKeyword* k = zelFindKeyword(s.keywords, w)) {
      // DepositionMap opens a nested block with its own vocabulary and its own end word, so its
      // words must not be checked against the section's.
      i = std::string(k->name) == "DepositionMap" ? checkDepositionBlock(i) : checkValues(i, *k, s.section);
    } else {
      checkWord(toks_[i], s);
    }
  }
  add(open, std::string("section ") + s.section + " has no END: it runs to the end of the file (expected END)");
  // Here i is one past the last token, which also ends the loop in scanScript.
  return i;
}

size_t zelChecker::scanScript(size_t i, bool untilEndScript) {
  for (; i < toks_.size(); i++) {
    if (untilEndScript && toks_[i].text == "ENDSCRIPT") return i;
    if (const zelSectionVocab* s = zelFindSectionVocab(toks_[i].text)) {
      i = checkSection(i, *s);
    } else {
      checkFreeWord(toks_[i]);
    }
  }
  return i;
}

// A word between sections written nearly like a section name: the parser
// reads the letters it starts with and skips them as free text.
void zelChecker::checkFreeWord(const zelTok& t) {
  size_t letters = 0;
  while (letters < t.text.size() && std::isalpha((unsigned char)t.text[letters])) letters++;
  // Only the leading letters count: "Abc12" is compared as "Abc".
  const std::string word = t.text.substr(0, letters);
  if (const char* near = zelNearestSection(word))
    add(t, "'" + word + "' is no section name; did you mean '" + near +
               "'? (the parser skips it and its keywords as free text)");
}

std::vector<zelCheckFinding> zelChecker::run(const std::string& script) {
  // These two passes cover the whole text even when a single script is asked for.
  checkLongTokens();
  checkScriptNames();
  if (script.empty()) {
    scanScript(0, false);
  } else {
    size_t at = 0;
    while (at < toks_.size() && toks_[at].text != script) at++;
    // Added directly rather than through add, so this finding is kept even when the list is
    // already full.
    if (at == toks_.size())
      found_.push_back({1, 1, "script '" + script + "' is not in the file"});
    else
      scanScript(at + 1, true);
  }
  // The passes each add findings in their own order, so they are merged by place here. Findings at
  // the same place may come out in either order.
  std::sort(found_.begin(), found_.end(), [](const zelCheckFinding& a, const zelCheckFinding& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  return found_;
}

}  // namespace

std::vector<zelCheckFinding> zelCheckScriptText(const std::string& text, const std::string& script,
                                               long long* notKept) {
  zelChecker checker(text);
  std::vector<zelCheckFinding> found = checker.run(script);
  // The count is complete only after run has returned.
  if (notKept) *notKept = checker.leftOut();
  return found;
}

int zelCheckScriptFile(const std::string& file, const std::string& script) {
  FILE* fp = zelOpenRead(file.c_str(), "rb");
  if (!fp) {
    std::fprintf(stderr, "zelmora --check: cannot read '%s'\n", file.c_str());
    return 2;
  }
  std::string text;
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, fp)) > 0;) text.append(buf, n);
  std::fclose(fp);
  long long notKept = 0;
  const std::vector<zelCheckFinding> found = zelCheckScriptText(text, script, &notKept);
  const size_t shown = std::min(found.size(), (size_t)ZEL_CHECK_SHOWN);
  for (size_t k = 0; k < shown; k++)
    std::printf("%s:%d:%d: %s\n", file.c_str(), found[k].line, found[k].column, found[k].message.c_str());
  // With 100000 findings kept and 5 only counted, 1000 are printed and this line reports 99005.
  if (const long long more = (long long)(found.size() - shown) + notKept; more > 0)
    std::printf("%s: ... and %lld more likely mistakes not shown.\n", file.c_str(), more);
  if (found.empty()) std::printf("%s: no likely mistakes found\n", file.c_str());
  return found.empty() ? 0 : 1;
}
