// zelcheck: the script checker (see zelcheck.h). Depends on the keyword
// table (zelvocab) and on safe reading (core/zelfile).
#include "script/zelcheck.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/zelfile.h"
#include "script/zelin.h"
#include "script/zelvocab.h"

namespace {

// A whitespace-separated word with the 1-based place where it starts, which the findings print.
struct zelTok {
  std::string text;
  int line, column;
  int gap;  // whitespace characters between the previous token and this one
};

// Splits on whitespace alone, so there are no quotes or comments to honour. gap restarts at 0
// after each token; trailing whitespace yields no token.
std::vector<zelTok> zelTokenize(const std::string& t) {
  std::vector<zelTok> toks;
  int line = 1, col = 1, gap = 0;
  for (size_t i = 0; i < t.size();) {
    unsigned char c = (unsigned char)t[i];
    if (std::isspace(c)) {
      // CR LF is one line end, as the readers take it.
      if (c == '\n' || (c == '\r' && !(i + 1 < t.size() && t[i + 1] == '\n'))) line++, col = 0;
      // i has already moved on here, so t[i] is the character after c. The CR of a CR LF pair adds
      // nothing to gap and its LF adds 1, so a Windows line end counts as one blank.
      i++, col++, gap += !(c == '\r' && i < t.size() && t[i] == '\n');
      continue;
    }
    zelTok tok{"", line, col, gap};
    while (i < t.size() && !std::isspace((unsigned char)t[i])) tok.text += t[i++], col++;
    toks.push_back(tok);
    gap = 0;
  }
  return toks;
}

// The whole token must convert: "1.5" passes, "1.5x" fails because strtod stops at the x. The
// empty string needs its own test, since strtod would leave end at the start, which is also its
// end.
bool zelIsNumber(const std::string& s) {
  if (s.empty()) return false;
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size();
}

// Edit distance by insertions, deletions and substitutions, keeping a single row of the table. Two
// swapped neighbours cost 2: "abdc" against "abcd" gives 2.
int zelDistance(const std::string& a, const std::string& b) {
  std::vector<int> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); j++) row[j] = (int)j;
  for (size_t i = 1; i <= a.size(); i++) {
    int diag = row[0];
    row[0] = (int)i;
    for (size_t j = 1; j <= b.size(); j++) {
      // The old row[j] must be saved before it is overwritten: it is the diagonal cell for the
      // next column.
      int up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] != b[j - 1])});
      diag = up;
    }
  }
  return row[b.size()];
}

bool zelSameLetters(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
         });
}

// Exact, case-sensitive match. The result points into the vocabulary table, and checkWord later
// tells sections apart by that address.
const zelSectionVocab* zelFindSection(const std::string& name) {
  for (const zelSectionVocab& s : zelVocabulary())
    if (name == s.section) return &s;
  return nullptr;
}

const zelKeyword* zelFindKeyword(std::span<const zelKeyword> keys, const std::string& word) {
  for (const zelKeyword& k : keys)
    if (word == k.name) return &k;
  return nullptr;
}

// Walks the token list by index. The methods that take an index return the last token they dealt
// with, or the list's size at its end, and the caller's loop steps on from there; returning one
// too many would skip an END.
class zelChecker {
 public:
  explicit zelChecker(const std::string& text) : toks_(zelTokenize(text)) {}
  std::vector<zelCheckFinding> run(const std::string& script);

 private:
  void add(const zelTok& t, const std::string& message) { found_.push_back({t.line, t.column, message}); }
  void checkLongTokens();
  void checkScriptNames();
  size_t checkSection(size_t i, const zelSectionVocab& s);
  size_t checkValues(size_t i, const zelKeyword& k, const char* section);
  size_t checkDepositionBlock(size_t i);
  void checkWord(const zelTok& t, const zelSectionVocab& s);
  size_t scanScript(size_t i, bool untilEndScript);

  // Filled by the constructor and not changed afterwards, so references to tokens stay valid while
  // found_ grows.
  std::vector<zelTok> toks_;
  std::vector<zelCheckFinding> found_;
};

void zelChecker::checkLongTokens() {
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
    if (name.size() < 2 || zelFindSection(name) || name == "ENDSCRIPT" ||
        !std::all_of(name.begin(), name.end(), [](char c) { return std::isupper((unsigned char)c) || std::isdigit((unsigned char)c) || c == '_'; }))
      continue;
    // Compares with every earlier token, not just earlier script names, because run starts at the
    // first token equal to the requested name, wherever it stands.
    for (size_t j = 0; j < i; j++)
      if (toks_[j].text == name) {
        add(toks_[i], "script name '" + name + "' appears earlier, at line " + std::to_string(toks_[j].line) +
                          " column " + std::to_string(toks_[j].column) + ": the script would start there");
        break;
      }
  }
}

// k.values holds one character per expected value: 'n' wants a number, another character takes
// text, and '*' ends the checking. Returns the last token consumed, or the keyword itself when no
// value was taken.
size_t zelChecker::checkValues(size_t i, const zelKeyword& k, const char* section) {
  const size_t key = i;
  for (const char* v = k.values; *v && *v != '*'; v++) {
    // END is left unconsumed even when values are lacking, so that checkSection can still close
    // the section on it.
    if (i + 1 >= toks_.size() || toks_[i + 1].text == "END") break;
    const zelTok& t = toks_[i + 1];
    if (*v == 'n') {
      // With values "nnn" and tokens 1 2 x, the index stays on 2, and the caller then examines x
      // as a possible keyword.
      if (!zelIsNumber(t.text)) {
        add(t, "'" + t.text + "' is no number: " + k.name + " (" + section + ") keeps its value");
        return i;  // the readers leave it in the stream
      }
    } else if (t.gap > 1 && i == key) {
      add(t, std::string("the text value of ") + k.name + " comes after " + std::to_string(t.gap) +
                 " blanks: the readers take an empty value (write exactly one)");
    }
    i++;
  }
  return i;
}

// Words in the block that are no deposition keywords pass without a finding.
size_t zelChecker::checkDepositionBlock(size_t i) {
  const zelTok& open = toks_[i];
  for (i++; i < toks_.size(); i++) {
    const std::string& w = toks_[i].text;
    if (w == "END_DM") return i;
    if (w == "END" || w == "ENDSCRIPT") break;
    if (const zelKeyword* k = zelFindKeyword(zelDepositionVocabulary(), w)) i = checkValues(i, *k, "DepositionMap");
  }
  add(open, "DepositionMap without END_DM");
  // Steps back one token so that the caller's loop meets the END or ENDSCRIPT again and handles it
  // itself.
  return i - 1;
}

// Handles a word that is no keyword of section s. Stray numbers and words resembling nothing are
// passed over silently; otherwise at most one finding is added, a keyword of another section
// taking precedence over a spelling suggestion.
void zelChecker::checkWord(const zelTok& t, const zelSectionVocab& s) {
  const std::string& w = t.text;
  if (zelIsNumber(w)) return;
  for (const zelSectionVocab& other : zelVocabulary())
    if (&other != &s && zelFindKeyword(other.keywords, w)) {
      add(t, "'" + w + "' is a keyword of " + other.section + ", not of " + s.section);
      return;
    }
  const zelKeyword* best = nullptr;
  // One above the largest limit below, so the first candidate within its limit is accepted.
  int bestDistance = 3;
  for (const zelKeyword& k : s.keywords) {
    if (zelSameLetters(w, k.name)) {
      add(t, "'" + w + "' is no keyword of " + s.section + "; did you mean '" + k.name +
                 "'? (keywords are case-sensitive)");
      return;
    }
    // Longer keywords tolerate more typing errors: 7 letters or more allow 2 edits, 4 to 6 allow
    // 1, shorter ones none. On equal distances the earlier keyword stays.
    const int len = (int)std::strlen(k.name), limit = len >= 7 ? 2 : (len >= 4 ? 1 : 0);
    int d = zelDistance(w, k.name);
    if (d <= limit && d < bestDistance) best = &k, bestDistance = d;
  }
  if (best) add(t, "'" + w + "' is no keyword of " + s.section + "; did you mean '" + best->name + "'?");
}

// From the token after the section name to its END; returns the END's index
// (or the ENDSCRIPT's / the last one's when there is none).
size_t zelChecker::checkSection(size_t i, const zelSectionVocab& s) {
  const zelTok& open = toks_[i];
  for (i++; i < toks_.size(); i++) {
    const std::string& w = toks_[i].text;
    if (w == "END") return i;
    if (w == "ENDSCRIPT") {
      add(open, std::string("section ") + s.section + " has no END before ENDSCRIPT (line " +
                    std::to_string(toks_[i].line) + "): it swallows what follows");
      // The index before ENDSCRIPT, so that scanScript's next step lands on it and can stop there.
      return i - 1;
    }
    if (const zelKeyword* k = zelFindKeyword(s.keywords, w)) {
      // DepositionMap opens a nested block with its own vocabulary and terminator, so it is not
      // checked by a value list.
      i = std::string(k->name) == "DepositionMap" ? checkDepositionBlock(i) : checkValues(i, *k, s.section);
    } else {
      checkWord(toks_[i], s);
    }
  }
  add(open, std::string("section ") + s.section + " has no END: it runs to the end of the file");
  return i;
}

// Tokens outside sections are ignored. Without untilEndScript the scan runs on through later
// scripts to the end of the file.
size_t zelChecker::scanScript(size_t i, bool untilEndScript) {
  for (; i < toks_.size(); i++) {
    if (untilEndScript && toks_[i].text == "ENDSCRIPT") return i;
    if (const zelSectionVocab* s = zelFindSection(toks_[i].text)) i = checkSection(i, *s);
  }
  return i;
}

// Long tokens and script names are checked across the whole file even when a single script is
// requested; only the section checks are limited to it. Findings accumulate in found_, so a second
// call on the same object would repeat them.
std::vector<zelCheckFinding> zelChecker::run(const std::string& script) {
  checkLongTokens();
  checkScriptNames();
  if (script.empty()) {
    scanScript(0, false);
  } else {
    size_t at = 0;
    while (at < toks_.size() && toks_[at].text != script) at++;
    if (at == toks_.size())
      found_.push_back({1, 1, "script '" + script + "' is not in the file"});
    else
      scanScript(at + 1, true);
  }
  // The passes each add findings in their own order, and an unclosed section is reported at its
  // opening only after its contents, hence the sort by position.
  std::sort(found_.begin(), found_.end(), [](const zelCheckFinding& a, const zelCheckFinding& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  return found_;
}

}  // namespace

std::vector<zelCheckFinding> zelCheckScriptText(const std::string& text, const std::string& script) {
  return zelChecker(text).run(script);
}

// Returns 2 when the file cannot be opened, 1 when there are findings and 0 when there are none.
// Findings go to standard output, the open failure to standard error.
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
  const std::vector<zelCheckFinding> found = zelCheckScriptText(text, script);
  for (const zelCheckFinding& f : found) std::printf("%s:%d:%d: %s\n", file.c_str(), f.line, f.column, f.message.c_str());
  if (found.empty()) std::printf("%s: no likely mistakes found\n", file.c_str());
  return found.empty() ? 0 : 1;
}
