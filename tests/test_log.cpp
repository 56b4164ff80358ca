// Guards the bound on what one run writes: a script could make one command
// report a million perturbations, or a filter a valley per vertex, and fill
// the disk with the log and standard output. Lines that differ only in their
// numbers and follow one another are written up to a bound and then counted
// in one line; past the byte limit of a run nothing more is written. Partial
// lines and lines of other shapes are never folded, and errors are counted
// even when they are left out.
#include <climits>
#include <cstdint>
#include <string>

#include "core/zellog.h"
#include "support/zeltest.h"

namespace {

class LogBoundsTest : public ZelTest {
 protected:
  void TearDown() override {
    zelLogSetBounds(ZEL_LOG_SAME_SHAPE, ZEL_LOG_RUN_LIMIT);
    ZelTest::TearDown();
  }
  // Starts the streams afresh with these bounds.
  void bounds(long sameShape, size_t runBytes) {
    logText.clear();
    outText.clear();
    zelLogCapture(&logText, &outText);
    zelLogSetBounds(sameShape, runBytes);
  }
};

void hills(int n, int from = 0) {
  for (int i = from; i < from + n; i++) zelLogOut("HILL Perturbation centered in (%d,%d) with radii(1,1).\n", i, -i);
}

TEST_F(LogBoundsTest, LinesOfOneShapeInARowAreCountedPastTheBound) {
  const std::string hill0 = "HILL Perturbation centered in (0,0) with radii(1,1).\n";
  const std::string hill1 = "HILL Perturbation centered in (1,-1) with radii(1,1).\n";
  const std::string hill2 = "HILL Perturbation centered in (2,-2) with radii(1,1).\n";
  struct Case {
    const char* name;
    void (*write)();
    std::string expected;
  } cases[] = {
      {"at the bound", [] { hills(2); }, hill0 + hill1},
      {"past the bound, ended by another line",
       [] {
         hills(5);
         zelLogOut("Terrain Normals computed.\n");
       },
       hill0 + hill1 + "... and 3 more lines like the one above.\nTerrain Normals computed.\n"},
      {"ended by a flush, then a new run",
       [] {
         hills(3);
         zelLogFlush();
         hills(3, 10);
         zelLogFlush();
       },
       hill0 + hill1 + "... and 1 more lines like the one above.\n" +
           "HILL Perturbation centered in (10,-10) with radii(1,1).\n" +
           "HILL Perturbation centered in (11,-11) with radii(1,1).\n" + "... and 1 more lines like the one above.\n"},
      {"identical lines",
       [] {
         for (int i = 0; i < 4; i++) zelLogOut("Zoom IN\n");
         zelLogFlush();
       },
       "Zoom IN\nZoom IN\n... and 2 more lines like the one above.\n"},
      {"two shapes taking turns are not folded",
       [] {
         for (int i = 0; i < 3; i++) {
           zelLogOut("Computing Vertex-Colors...\n");
           zelLogOut("Deposition Map %d applied.\n", i);
         }
         for (int i = 0; i < 3; i++) zelLogOut(i % 2 ? "Zoom IN\n" : "Zoom OUT\n");
       },
       "Computing Vertex-Colors...\nDeposition Map 0 applied.\nComputing Vertex-Colors...\nDeposition Map 1 applied.\n"
       "Computing Vertex-Colors...\nDeposition Map 2 applied.\nZoom OUT\nZoom IN\nZoom OUT\n"},
      {"a partial line is never left out",
       [] {
         for (int i = 0; i < 3; i++) zelLogOut("Vegetation : Replacing Pines... ");
         zelLogOut("Done.\n");
       },
       "Vegetation : Replacing Pines... Vegetation : Replacing Pines... Vegetation : Replacing Pines... Done.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bounds(2, SIZE_MAX);
    c.write();
    EXPECT_EQ(outText, c.expected);
    EXPECT_EQ(logText, c.expected);
  }
}

// Each destination is bounded on its own: lines to standard output only do
// not end a run in the log.
TEST_F(LogBoundsTest, DestinationsAreBoundedApart) {
  bounds(1, SIZE_MAX);
  zelLog("Generated Hill 1.\n");
  zelOut("HILL Perturbation centered in (1,1) with radii(1,1).\n");
  zelLog("Generated Hill 2.\n");
  zelOut("HILL Perturbation centered in (2,2) with radii(1,1).\n");
  zelLogFlush();
  EXPECT_EQ(logText, "Generated Hill 1.\n... and 1 more lines like the one above.\n");
  EXPECT_EQ(outText,
            "HILL Perturbation centered in (1,1) with radii(1,1).\n... and 1 more lines like the one above.\n");
}

// Errors left out are still counted: an unattended run still fails on them.
TEST_F(LogBoundsTest, ErrorsLeftOutAreStillCounted) {
  bounds(1, SIZE_MAX);
  zelLogResetErrors();
  for (int i = 0; i < 5; i++) zelError(ZEL_TO_BOTH, "HILL: %d perturbations asked, only 10000 made.\n", 20000 + i);
  zelLogFlush();
  EXPECT_EQ(zelLogErrorCount(), 5);
  EXPECT_EQ(zelLogFirstError(), "ERROR : HILL: 20000 perturbations asked, only 10000 made.");
  EXPECT_EQ(outText,
            "ERROR : HILL: 20000 perturbations asked, only 10000 made.\n... and 4 more lines like the one above.\n");
  zelLogResetErrors();
}

// Past the byte limit one line says so and nothing more is written, whatever
// its shape.
TEST_F(LogBoundsTest, RunLimitEndsTheOutputWithOneLine) {
  bounds(LONG_MAX, 100);
  for (int i = 0; i < 20; i++) zelLogOut(i % 2 ? "Zoom IN %d\n" : "Shading %d : FLAT\n", i);
  zelError(ZEL_TO_BOTH, "late\n");
  const std::string note = "\nOutput limit of this run reached; later lines are left out.\n";
  for (const std::string* text : {&logText, &outText}) {
    ASSERT_GE(text->size(), note.size());
    EXPECT_LE(text->size(), 100 + note.size());
    EXPECT_EQ(text->substr(text->size() - note.size()), note);
    EXPECT_EQ(text->find("ERROR : late"), std::string::npos);
  }
}

}  // namespace

// An error met while a message waits for its line end ("MASTER PARSER :
// Reading Inputs... ") used to be glued to it: the error starts its own line
// on both destinations, and a line already ended gets no empty line.
TEST_F(LogBoundsTest, ErrorLinesStartTheirOwnLine) {
  bounds(LONG_MAX, SIZE_MAX);
  zelOut("MASTER PARSER : Reading Inputs... ");
  zelLog("partial ");
  zelError(ZEL_TO_BOTH, "Script 'X' NOT FOUND.\n");
  zelError(ZEL_TO_BOTH, "second.\n");
  EXPECT_EQ(outText, "MASTER PARSER : Reading Inputs... \nERROR : Script 'X' NOT FOUND.\nERROR : second.\n");
  EXPECT_EQ(logText, "partial \nERROR : Script 'X' NOT FOUND.\nERROR : second.\n");
}
