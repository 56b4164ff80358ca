// zelmadeby: the "made_by" field of the side files (see zelmadeby.h).
#include "export/zelmadeby.h"

#include "export/zeljson.h"
#include "terrain/zeldef.h"   // zelGridSide

// Turns the recorded command line into one JSON field and splices it into finished side-file text;
// the state is read afresh on each call, so it must be filled before a side file is written.
zelMadeByState zelMadeBy;

static std::string zelQuoted(const std::string& s) { return "\"" + zelJsonText(s) + "\""; }

std::string zelMadeByField() {
  const zelMadeByState& m = zelMadeBy;
  // seedGiven decides, not the value: a given seed of 0 prints 0, an absent one null.
  std::string f = "  \"made_by\": {\"program\": " + zelQuoted(ZEL_PROGRAM_VERSION) +
                  ", \"side\": " + std::to_string(zelGridSide()) +
                  ", \"seed_given\": " + (m.seedGiven ? std::to_string(m.seed) : "null") +
                  ", \"startup_script\": " + (m.startupScript.empty() ? "null" : zelQuoted(m.startupScript)) +
                  ", \"settings\": [";
  for (size_t k = 0; k < m.sets.size(); k++) f += (k ? ", " : "") + zelQuoted(m.sets[k]);
  f += "], \"import\": " + (m.importFile.empty() ? std::string("null") : zelQuoted(m.importFile)) + ", \"runs\": [";
  for (size_t k = 0; k < m.runs.size(); k++)
    f += std::string(k ? ", " : "") + "{\"script_file\": " + zelQuoted(m.runs[k].file) +
         ", \"script\": " + zelQuoted(m.runs[k].script) + "}";
  return f + "]}\n";
}

std::string zelWithMadeBy(const std::string& json) {
  const size_t close = json.rfind('}');
  const size_t lastLine = close == std::string::npos ? std::string::npos : json.rfind('\n', close);
  // Text without a closing brace, or with no newline before it, comes back unchanged.
  if (lastLine == std::string::npos) return json;
  // Whatever stands between that newline and the brace is dropped, so the brace must begin its
  // line.
  return json.substr(0, lastLine) + ",\n" + zelMadeByField() + json.substr(close);
}
