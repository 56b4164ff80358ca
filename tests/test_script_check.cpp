// Guards `zelmora --check`: each mistake of a table of broken scripts is
// found at its line and column, the shipped script files give nothing, and
// every keyword the checker knows is one its section's reader acts on.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/zellog.h"
#include "script/zelcheck.h"
#include "script/zelin.h"
#include "script/zelvocab.h"
#include "core/zelpool.h"
#include "support/zelgfx_record.h"
#include "support/zelshipped.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"

namespace {

// Each row is checked twice, once with LF and once with CR LF line ends. A row with a text in says
// must give exactly one finding, with that line, column and text; a row without one must give no
// finding.
TEST(ScriptCheck, FindsEachMistakeWhereItIs) {
  const std::string longName(130, 'x');
  struct Case {
    const char* name;
    std::string script;
    // Both count from 1. In "WaterHeight 2,5" the keyword takes columns 1 to 11 and the blank
    // column 12, so the bad value is expected at 13. Rows that expect no finding hold 0, 0, which
    // are not compared.
    int line, column;
    // A part of the expected message, or null when the script must pass without a finding.
    const char* says;
  } cases[] = {
      {"keyword of another section", "S\nTerrain\nWaterHeight 2\nEND\nENDSCRIPT\n", 3, 1,
       "'WaterHeight' is a keyword of WorldEnvironment, not of Terrain"},
      {"wrong case", "S\nWorldEnvironment\nwaterheight 2\nEND\nENDSCRIPT\n", 3, 1, "did you mean 'WaterHeight'?"},
      {"one letter off", "S\nErosion\nDropletInerta 0.2\nEND\nENDSCRIPT\n", 3, 1, "did you mean 'DropletInertia'?"},
      {"two letters off", "S\nGeneration\nUPDATENORMLS\nEND\nENDSCRIPT\n", 3, 1, "did you mean 'UPDATENORMALS'?"},
      {"landform keyword off", "S\nLandform\nRiverErodability 3\nEND\nENDSCRIPT\n", 3, 1,
       "did you mean 'RiverErodibility'?"},
      {"river command off", "S\nGeneration\nSTREAM_POWR 3\nEND\nENDSCRIPT\n", 3, 1, "did you mean 'STREAM_POWER'?"},
      {"section without END", "S\nGeneration\nINIT\nENDSCRIPT\nT\nGeneration\nRISE\nEND\nENDSCRIPT\n", 2, 1,
       "section Generation has no END before ENDSCRIPT"},
      {"section without END at the file's end", "S\nCamera\nCameraFieldOfView 100\n", 2, 1, "has no END"},
      {"script name earlier", "A\nGeneration\nRISE\nEND\nENDSCRIPT\nRISE\nGeneration\nINIT\nEND\nENDSCRIPT\n", 6, 1,
       "script name 'RISE' appears earlier, at line 3 column 1"},
      {"value that does not parse", "S\nWorldEnvironment\nWaterHeight 2,5\nEND\nENDSCRIPT\n", 3, 13,
       "'2,5' is no number: WaterHeight (WorldEnvironment) keeps its value"},
      {"third value missing", "S\nWorldEnvironment\nSkyColor 0.1 0.2 END\nENDSCRIPT\n", 3, 1,
       "SkyColor has no value before END (expected a number)"},
      {"long token", "S\nGeneration\nEXPORT_GLTF " + longName + "\nEND\nENDSCRIPT\n", 3, 13, "readers cut it at 127"},
      {"text value after two blanks", "S\nTerrain\nTerrainTextureTGA  rock.tga\nEND\nENDSCRIPT\n", 3, 20,
       "comes after 2 blanks"},
      {"deposition block without END_DM", "S\nTerrain\nDepositionMap\nMin_Angle 3\nEND\nENDSCRIPT\n", 3, 1,
       "DepositionMap without END_DM"},
      {"bad value in a deposition block", "S\nTerrain\nDepositionMap\nMin_Angle x\nEND_DM\nEND\nENDSCRIPT\n", 4, 11,
       "'x' is no number: Min_Angle"},
      {"token of exactly 128", "S\nGeneration\nEXPORT_GLTF " + std::string(128, 'x') + "\nEND\nENDSCRIPT\n", 3, 13,
       "a token of 128 characters"},
      {"token of 127", "S\nGeneration\nEXPORT_GLTF " + std::string(127, 'x') + "\nEND\nENDSCRIPT\n", 0, 0, nullptr},
      // Suggestions reach 2 edits for names of 7 letters or more, 1 for 4 to 6.
      {"seven letters, two off", "S\nGeneration\nSETSEXX 5\nEND\nENDSCRIPT\n", 3, 1, "did you mean 'SETSEED'?"},
      {"seven letters, three off", "S\nGeneration\nSETSXXX 5\nEND\nENDSCRIPT\n", 0, 0, nullptr},
      {"six letters, one off", "S\nGeneration\nSETMAX 5\nEND\nENDSCRIPT\n", 3, 1, "did you mean 'SETMAG'?"},
      {"six letters, two off", "S\nGeneration\nSETMXX 5\nEND\nENDSCRIPT\n", 0, 0, nullptr},
      {"four letters, one off", "S\nGeneration\nINXT\nEND\nENDSCRIPT\n", 3, 1, "did you mean 'INIT'?"},
      {"four letters, two off", "S\nGeneration\nIXXT\nEND\nENDSCRIPT\n", 0, 0, nullptr},
  };
  for (const Case& c : cases)
    for (const bool crlf : {false, true}) {  // CR LF ends a line as LF does
      std::string script = c.script;
      // The search resumes at + 2 because the insertion moves the LF to at + 1; resuming there
      // would find the same LF again and loop without end.
      if (crlf)
        for (size_t at = script.find('\n'); at != std::string::npos; at = script.find('\n', at + 2)) script.insert(at, "\r");
      const std::string name = std::string(c.name) + (crlf ? " (CR LF)" : "");
      // An empty script name checks the scripts of the whole text, which the rows with two scripts
      // rely on.
      std::vector<zelCheckFinding> found = zelCheckScriptText(script, "");
      if (!c.says) {
        EXPECT_TRUE(found.empty()) << name << ": " << (found.empty() ? "" : found[0].message);
        continue;
      }
      // One mistake must not set off follow-on findings, so the count is exact. The assertion also
      // ends the test before found[0] is read from an empty list; on a surplus, the last finding
      // is the one printed.
      ASSERT_EQ(found.size(), 1u) << name << ": " << (found.empty() ? "nothing" : found.back().message);
      EXPECT_EQ(found[0].line, c.line) << name;
      EXPECT_EQ(found[0].column, c.column) << name;
      EXPECT_NE(found[0].message.find(c.says), std::string::npos) << name << ": " << found[0].message;
    }
}

// Every mistake of a file is found, each where it is, in the order of the
// file: the first one stops nothing.
TEST(ScriptCheck, FindsTheMistakesAfterTheFirst) {
  const std::string text =
      "A\nGeneration\nINXT\nSETSEED 3\nUPDATENORMLS\nEND\nWorldEnvironment\nWaterHeight 2,5\nEND\nENDSCRIPT\n"
      "B\nErosion\nDropletInerta 0.2\nEND\nENDSCRIPT\n";
  const struct {
    int line, column;
    const char* says;
  } expected[] = {{3, 1, "'INIT'"}, {5, 1, "'UPDATENORMALS'"}, {8, 13, "'2,5' is no number"}, {13, 1, "'DropletInertia'"}};
  const std::vector<zelCheckFinding> found = zelCheckScriptText(text, "");
  // Equal sizes are a precondition of the loop below, which indexes expected with the positions of
  // found.
  ASSERT_EQ(found.size(), std::size(expected));
  for (size_t k = 0; k < found.size(); k++) {
    EXPECT_EQ(found[k].line, expected[k].line) << k;
    EXPECT_EQ(found[k].column, expected[k].column) << k;
    EXPECT_NE(found[k].message.find(expected[k].says), std::string::npos) << found[k].message;
  }
}

TEST(ScriptCheck, ChecksOneScriptWhenNamed) {
  // Only A holds a mistake, a WorldEnvironment keyword in Terrain. Naming B must therefore leave
  // it unreported, and a name that no script bears must give a finding of its own instead of an
  // empty result.
  const std::string text = "A\nTerrain\nWaterHeight 1\nEND\nENDSCRIPT\nB\nGeneration\nINIT\nEND\nENDSCRIPT\n";
  EXPECT_EQ(zelCheckScriptText(text, "B").size(), 0u);
  EXPECT_EQ(zelCheckScriptText(text, "A").size(), 1u);
  std::vector<zelCheckFinding> missing = zelCheckScriptText(text, "C");
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_NE(missing[0].message.find("script 'C' is not in the file"), std::string::npos);
}

TEST(ScriptCheck, ShippedScriptsAreClean) {
  int files = 0;
  for (const std::string& f : zelShippedFiles()) {
    // The length test has to come before substr: "zm_" passes the prefix test with 3 characters,
    // and its size minus 4 would wrap round to a huge unsigned position, on which substr throws.
    if (f.rfind("zm_", 0) != 0 || f.size() < 4 || f.substr(f.size() - 4) != ".txt") continue;
    std::ifstream in(std::string(ZEL_TEST_DATA) + "/" + f, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // A file that cannot be opened reads as empty text, so it fails here instead of being counted
    // as checked.
    ASSERT_FALSE(text.empty()) << f;
    files++;
    for (const zelCheckFinding& x : zelCheckScriptText(text, ""))
      ADD_FAILURE() << f << ":" << x.line << ":" << x.column << ": " << x.message;
  }
  // Without a lower bound, an empty file list would let the test pass with nothing checked.
  EXPECT_GE(files, 6);
}

// Every keyword of the table, run through its section's reader with values of
// its shape, changes a setting, the grid or the log: the checker never
// vouches for a word the readers skip.
class VocabularyTest : public ZelTest {};

// Every setting of ZEL_STATE as bytes, to tell whether a keyword changed one.
std::vector<unsigned char> settingBytes() {
  std::vector<unsigned char> b;
// Takes the object's own bytes, whatever its type. Data that a setting merely points to is not
// part of the copy, so a change there has to show in the log or the other traces.
#define ZEL_SNAP(type, name, ...)                                        \
  {                                                                      \
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&name); \
    b.insert(b.end(), p, p + sizeof(name));                              \
  }
  ZEL_STATE(ZEL_SNAP)
#undef ZEL_SNAP
  return b;
}

// A line of the keyword with values of its shape; text values and counted
// lists take a value the keyword accepts.
std::string sampleLine(const zelKeyword& k) {
  // Keywords whose values cannot be built from their shape alone. An @ marks where the path of the
  // temporary directory goes.
  static const std::pair<const char*, const char*> special[] = {
      {"HILL", "> 3 3 3 3 3"}, {"VALLEY", "> 3 3 3 3 3"}, {"SMOOTH", "> 3 3 3 3 3"}, {"FLAT", "> 3 3 3 3 3"},
      {"HYDRAULIC_EROSION", "> 30"}, {"EXPORT", "heightmap @out.png"}, {"EXPORT_SHADOWS", "NO"},
      {"APPLYTERRAINFILTER", "SMOOTHING"}, {"SETHEIGHTFILTER", "RIDGED 0.5"}, {"TERRAINFILTERPARAMS", "1 3"},
      {"DistributedComputation", "COLORLAYER 3"}, {"CameraControlPoints", "1 0.5 0.5"},
      {"DepositionMap", "Min_Angle 3 END_DM"}, {"Gravity", "on"}, {"XCM_UseAdaptive", "YES"},
      {"HeightMapErosion", "on"}, {"IMPORT_HEIGHTMAP", "@missing.png"}};
  std::string v;
  for (const auto& [name, values] : special)
    if (!std::strcmp(k.name, name)) v = values;
  // Builds the values from the shape, one per letter: "nn" gives " 3 3", and a letter other than n
  // gives a file name. An empty shape leaves the keyword alone on its line.
  if (v.empty())
    for (const char* c = k.values; *c; c++) v += *c == 'n' ? " 3" : " @out";
  // "heightmap @out.png" becomes "heightmap " followed by the temporary directory and
  // "vocab-out.png", which keeps written files out of the working directory.
  for (size_t at; (at = v.find('@')) != std::string::npos;) v.replace(at, 1, ::testing::TempDir() + "vocab-");
  return std::string(k.name) + " " + v;
}

// The opposite switch, set first, so that a switch to its default still acts.
std::string prelude(const std::string& name) {
  // A name containing ENABLE gives the same name with DISABLE, and the reverse. A name with
  // neither gets an empty prelude.
  for (const char* a : {"ENABLE", "DISABLE"}) {
    size_t at = name.find(a);
    if (at != std::string::npos)
      return std::string(name).replace(at, std::strlen(a), a[0] == 'E' ? "DISABLE" : "ENABLE") + "\n";
  }
  return "";
}

TEST_F(VocabularyTest, EveryKeywordIsOneItsReaderActsOn) {
  const std::string script = ::testing::TempDir() + "vocab.txt";
  // Runs one section from a fixed start and returns what it left behind. Both runs of a keyword
  // must begin alike, or a leftover of the first would pass for an effect of the second.
  auto runSection = [&](const std::string& section, const std::string& line) {
    zelResetState();
    zelTestFlatGrid();
    zelPoolSetThreads(1);
    terrain[1][1].z = 0.5f;  // a land with some relief, so smoothing and scaling change it
    // Cleared after the set-up, so that the trace holds just what the reading itself writes.
    logText.clear(), outText.clear();
    zelGfxRecordStart();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the reader opens it.
    std::ofstream(script) << "V\n" << section << "\n" << line << "\nEND\nENDSCRIPT\n";
    zelReadInFile(script.c_str(), "V");
    std::vector<unsigned char> state = settingBytes();
    // The thread count is compared too; it was set to 1 above, so a keyword that changes it shows
    // up here.
    state.push_back((unsigned char)zelPoolThreads());
    const unsigned char* d = reinterpret_cast<const unsigned char*>(&DL_control);
    state.insert(state.end(), d, d + sizeof DL_control);  // the passes of the layers
    // Only the number of graphics events counts, not their kind. A keyword that swaps one event
    // for another has to show elsewhere.
    const std::string trace = logText + outText + std::to_string(zelGfxEvents().size());
    zelGfxRecordStop();
    return std::make_pair(trace, state);
  };
  for (const zelSectionVocab& s : zelVocabulary()) {
    for (const zelKeyword& k : s.keywords) {
      const float h11 = 0.5f;
      // The run without the keyword comes first, because the height tested below is read straight
      // from the grid and must be the one left by the run with it.
      const auto plain = runSection(s.section, prelude(k.name));
      const auto with = runSection(s.section, prelude(k.name) + sampleLine(k));
      // Any one difference is enough. Of the grid itself only vertex (1,1) is looked at, against
      // the 0.5 that runSection put there; changes at other vertices count only if they reach the
      // log, the events or the settings.
      const bool acted = with.first != plain.first || with.second != plain.second || terrain[1][1].z != h11;
      EXPECT_TRUE(acted) << s.section << " " << k.name << " leaves no trace";
    }
  }
}

// Every word the table lists for a keyword is one its reader takes without
// an error line, and a word it does not list is refused with one.
TEST_F(VocabularyTest, EveryListedWordIsOneItsReaderTakes) {
  const std::string script = ::testing::TempDir() + "vocab-words.txt";
  auto errorsOf = [&](const std::string& section, const std::string& line) {
    zelResetState();
    zelTestFlatGrid();
    // Reset just before the reading, so the count returned belongs to this one line.
    zelLogResetErrors();
    std::ofstream(script) << "V\n" << section << "\n" << line << "\nEND\nENDSCRIPT\n";
    zelReadInFile(script.c_str(), "V");
    return zelLogErrorCount();
  };
  int words = 0;
  for (const zelSectionVocab& s : zelVocabulary())
    for (const zelKeyword& k : s.keywords) {
      if (!k.words) continue;
      std::string rest;
      // The first value is the word itself, so the rest get a 3 each: a shape of three letters
      // gives " 3 3". A keyword with a word list must have a shape of at least one letter, since
      // the loop starts at the second.
      for (const char* c = k.values + 1; *c; c++) rest += " 3";
      // The added blank ends the last word like the others, so the loop needs no special case for
      // it. Words must be parted by single blanks, as a double one would yield an empty word.
      std::string list = std::string(k.words) + " ";
      for (size_t at = 0, end; (end = list.find(' ', at)) != std::string::npos; at = end + 1, words++) {
        const std::string line = std::string(k.name) + " " + list.substr(at, end - at) + rest;
        EXPECT_EQ(errorsOf(s.section, line), 0) << s.section << ": " << line << "\n" << logText;
      }
      // Exactly one error is expected: the numbers after a refused word must not raise further
      // ones. No list may contain zzz.
      EXPECT_EQ(errorsOf(s.section, std::string(k.name) + " zzz" + rest), 1) << s.section << " " << k.name;
    }
  // Guards against a table that has lost its word lists, with which the loops would check little
  // or nothing.
  EXPECT_GE(words, 40);
}

}  // namespace
