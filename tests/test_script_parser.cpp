// Guards the script scanners and the master parser: token and word boundaries,
// the one-character separation of string values, CR LF line ends, where a
// script starts and ends, and the parser's own messages.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/zeltest.h"
#include "script/zelin.h"
#include "terrain/zeldef.h"

namespace {

class ScriptParserTest : public ZelTest {
 protected:
  // Writes text into a fresh file of the test's temp directory; returns its path.
  std::string writeFile(const std::string& text, const char* name = "script.txt") {
    std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  void run(const std::string& text, const char* script) {
    std::string path = writeFile(text);
    zelReadInFile(path.c_str(), script);
  }
  // Every token (or word) of text, in order, as the scanner reads them.
  std::vector<std::string> scanAll(const std::string& text, bool words) {
    std::string path = writeFile(text, "scan.txt");
    FILE* fp = std::fopen(path.c_str(), "r");
    std::vector<std::string> out;
    char buf[ZEL_TOKEN_LEN];
    while (!std::feof(fp)) {
      if (words) zelScanAlphaString(fp, buf);
      else zelScanString(fp, buf);
      out.push_back(buf);
    }
    std::fclose(fp);
    return out;
  }
};

TEST_F(ScriptParserTest, WorkedExampleLogsItsLinesInOrder) {
  run("INIT\nGeneral\nRefreshFrequencyMSEC 40\nEND\nGeneration\nSETSEED 7\nRANDOM\nEND\nENDSCRIPT\n"
      "General\nRefreshFrequencyMSEC 99\nEND\n",
      "INIT");
  EXPECT_EQ(logText,
            "MASTER PARSER : Reading Inputs...\n"
            "[] Loading General...\n"
            "[] Reading Terrain Generation code...\n"
            "Random Seed Set to 7.\n"
            "Terrain Randomized.\n");
  EXPECT_EQ(zelRefreshTime, 40);  // the text after ENDSCRIPT is not read
  EXPECT_EQ(outText.rfind("MASTER PARSER : Reading Inputs... ", 0), 0u);
  EXPECT_NE(outText.find("MASTER PARSER : Done.\n"), std::string::npos);
}

TEST_F(ScriptParserTest, TokensEndAtOneBlankAndTwoBlanksGiveAnEmptyToken) {
  EXPECT_EQ(scanAll("ab  c\t\nd\n", false), (std::vector<std::string>{"ab", "", "c", "", "d", "\xFF"}));
  // Words stop at any non-letter, which is consumed: "END_DM" is END then DM.
  EXPECT_EQ(scanAll("END_DM x9y\n", true), (std::vector<std::string>{"END", "DM", "x", "y", ""}));
}

TEST_F(ScriptParserTest, CrLfReadsExactlyLikeLf) {
  const std::string lf = "INIT\nPhysics\nGravity\non\nGravityAcceleration 3\n\nEND\nx  y\nENDSCRIPT\n";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (bool words : {false, true}) EXPECT_EQ(scanAll(crlf, words), scanAll(lf, words)) << words;
  run(crlf, "INIT");
  EXPECT_TRUE(BzelGravity);  // the value after one line end is still read
  EXPECT_FLOAT_EQ(zelGravAccel, 3.0f);
  // Two blanks before the value: empty value, the switch stays off.
  zelResetState();
  run("INIT\r\nPhysics\r\nGravity \r\non\r\nEND\r\nENDSCRIPT\r\n", "INIT");
  EXPECT_FALSE(BzelGravity);
}

TEST_F(ScriptParserTest, LongRunsAreCutAt127AndThe128thIsLost) {
  std::string letters(130, 'a');
  letters[127] = 'b';  // the lost letter
  letters[128] = 'c';
  auto words = scanAll(letters + "\n", true);
  ASSERT_GE(words.size(), 2u);
  EXPECT_EQ(words[0], std::string(127, 'a'));
  EXPECT_EQ(words[1], "ca");
  auto tokens = scanAll(letters + "\n", false);
  EXPECT_EQ(tokens[0], std::string(127, 'a'));
  EXPECT_EQ(tokens[1], "ca");
}

TEST_F(ScriptParserTest, WhereAScriptStarts) {
  struct Case {
    const char* text;
    bool found;
    int refresh;  // zelRefreshTime after the run
  } cases[] = {
      // the name at the very end of the file without a line end is never found
      {"General\nRefreshFrequencyMSEC 11\nEND\nINIT", false, 40},
      // the first occurrence counts, even inside free text of another script
      {"OTHER\nthe word INIT here\nGeneral\nRefreshFrequencyMSEC 12\nEND\nENDSCRIPT\n"
       "INIT\nGeneral\nRefreshFrequencyMSEC 13\nEND\nENDSCRIPT\n",
       true, 12},
      // free text between sections is skipped word by word
      {"INIT\nsome words 1 2 3\nGeneral\nRefreshFrequencyMSEC 14\nEND\nmore\nENDSCRIPT\n", true, 14},
      // a name followed by ENDSCRIPT runs nothing
      {"INIT\nENDSCRIPT\nGeneral\nRefreshFrequencyMSEC 15\nEND\n", true, 40},
  };
  for (const Case& c : cases) {
    zelResetState();
    logText.clear();
    run(c.text, "INIT");
    EXPECT_EQ(zelRefreshTime, c.refresh) << c.text;
    EXPECT_EQ(logText.find("NOT FOUND") == std::string::npos, c.found) << c.text;
  }
}

TEST_F(ScriptParserTest, SectionWithoutEndEatsTheRestOfTheFile) {
  run("INIT\nGeneral\nRefreshFrequencyMSEC 20\nCamera\nCameraFieldOfView 70\nENDSCRIPT\n"
      "RefreshFrequencyMSEC 30\n",
      "INIT");
  EXPECT_EQ(zelRefreshTime, 30);          // read by the General reader after ENDSCRIPT
  EXPECT_FLOAT_EQ(zelFOV, 20.0f);         // Camera was an unknown General keyword
  EXPECT_EQ(logText.find("[] Loading Camera"), std::string::npos);
}

TEST_F(ScriptParserTest, MalformedNumberStaysInTheStream) {
  // "x5" is no number: the setting keeps its value and the text is read as keywords.
  run("INIT\nGeneral\nRefreshFrequencyMSEC x5\nTerrainMeshAccuracy 3\nEND\nENDSCRIPT\n", "INIT");
  EXPECT_EQ(zelRefreshTime, 40);
  EXPECT_EQ(finaltprec, 3);
}

TEST_F(ScriptParserTest, MessagesAndLastScriptOnFailures) {
  std::string good = writeFile("INIT\nENDSCRIPT\n");
  zelReadInFile(good.c_str(), "MISSING");
  EXPECT_NE(logText.find("ERROR : Script 'MISSING' NOT FOUND in file '" + good + "'.\n"), std::string::npos);
  EXPECT_NE(outText.find("MASTER PARSER : Done.\n"), std::string::npos);
  EXPECT_EQ(std::string(zelScript.zelLastFile), good);  // stored although the script was not found
  EXPECT_EQ(std::string(zelScript.zelLastScript), "MISSING");

  logText.clear();
  outText.clear();
  zelReadInFile("/nonexistent/zm_none.txt", "INIT");
  EXPECT_EQ(logText, "ERROR : Input File '/nonexistent/zm_none.txt' not found.\n");
  EXPECT_EQ(outText, logText);
  EXPECT_EQ(std::string(zelScript.zelLastScript), "MISSING");  // unchanged: the file could not be opened

  // The reload passes the stored names themselves.
  logText.clear();
  zelReadInFile(zelScript.zelLastFile, zelScript.zelLastScript);
  EXPECT_NE(logText.find("ERROR : Script 'MISSING' NOT FOUND"), std::string::npos);
  EXPECT_EQ(std::string(zelScript.zelLastFile), good);
}

TEST_F(ScriptParserTest, DirectoryAsScriptFileIsNotFound) {
  std::string dir = ::testing::TempDir();
  zelReadInFile(dir.c_str(), "INIT");  // only regular files are read: no search at all
  EXPECT_EQ(logText, "ERROR : Input File '" + dir + "' not found.\n");
}

TEST_F(ScriptParserTest, EmptySectionChangesNothing) {
  run("INIT\nGeneral\nEND\nENDSCRIPT\n", "INIT");
  EXPECT_EQ(logText, "MASTER PARSER : Reading Inputs...\n[] Loading General...\n");
  EXPECT_EQ(zelRefreshTime, 40);
}

}  // namespace
