// Guards the erosion figures of docs/script-language.md: the rain of
// `RAIN_EROSION` and the scree after it on the start-up land (seed 7), as the
// page states them, are what the erosion computes today, each within the
// rounding of its written form. The page's own numbers of droplets and scree
// iterations are the ones run. Runs at the side of the page (400).
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>

#include "script/zelin.h"
#include "support/zelrun.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zelerode.h"

namespace {

// A figure as written ("133 000", "15.9", "23") and the rounding it implies:
// the place of its last non-zero integer digit, or of its last decimal; the
// figure holds when the true value rounds to it at that place.
struct Written {
  double value = NAN, place = NAN;
};

Written parseWritten(std::string text) {
  std::string digits;
  for (char c : text)
    if (c != ' ') digits += c;
  Written w;
  w.value = std::atof(digits.c_str());
  const size_t point = digits.find('.');
  if (point != std::string::npos) {
    w.place = std::pow(10.0, -(double)(digits.size() - point - 1));
  } else {
    int zeros = 0;
    for (size_t i = digits.size(); i > 1 && digits[i - 1] == '0'; i--) zeros++;
    w.place = std::pow(10.0, zeros);
  }
  return w;
}

// The page's text with every run of blanks and line ends made one blank.
std::string pageText(const std::string& path) {
  std::string flat;
  for (char c : zelReadFile(path)) {
    const bool blank = c == ' ' || c == '\n' || c == '\t';
    if (!(blank && !flat.empty() && flat.back() == ' ')) flat += blank ? ' ' : c;
  }
  return flat;
}

class DocFiguresTest : public ZelTest {};

TEST_F(DocFiguresTest, ErosionFiguresAreWhatTheErosionComputes) {
  if (zelGridSide() != 400) GTEST_SKIP() << "the page's figures are those of the 400 grid";
  const std::string page = std::string(ZEL_TEST_DATA) + "/../docs/script-language.md";
  const std::string N = "([0-9]+(?: [0-9]{3})*(?:\\.[0-9]+)?)";
  const std::regex figures("the " + N + " droplets of `RAIN_EROSION` take away " + N +
                           " height units \\(summed over the vertices\\) and put " + N + " back; " + N +
                           " % of the droplets, with " + N + " % of the water and " + N +
                           " units of sediment, run off the grid.*? The mean slope falls from " + N + " to " + N +
                           " degrees, and to " + N + " after " + N +
                           " iterations of scree; the pits \\(vertices lower than all eight neighbours\\) go from " +
                           N + " to " + N + "\\.");
  const std::string text = pageText(page);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, figures)) << "the erosion figures sentence is no longer in " << page;
  auto written = [&m](int i) { return parseWritten(m[i].str()); };

  char home[4096];
  ASSERT_NE(getcwd(home, sizeof home), nullptr);
  ASSERT_EQ(chdir(ZEL_TEST_DATA), 0);
  zelReadInFile("zm_main.txt", "INIT");
  ASSERT_EQ(chdir(home), 0);
  zelInitErosionLayers();
  seedTerr = 7;
  const int pits0 = zelCountPits();
  const double slope0 = zelMeanSlopeAngle();
  zelHydraulicErosion(std::llround(written(1).value));
  const zelDropStats r = zelErosion.lastDropRun;
  const int pits1 = zelCountPits();
  const double slope1 = zelMeanSlopeAngle();
  zelThermalErosion((int)written(10).value);
  const double slope2 = zelMeanSlopeAngle();

  const struct {
    const char* what;
    int group;
    double made;
    bool count;  // a count, written in full (574 is not 570 rounded)
  } cases[] = {
      {"height taken away", 2, r.eroded, false},
      {"height put back", 3, r.deposited, false},
      {"% of the droplets off the grid", 4, 100.0 * r.dropletsOff / r.droplets, false},
      {"% of the water off the grid", 5, 100.0 * r.waterOff / r.waterReleased, false},
      {"sediment carried off", 6, r.carriedOff, false},
      {"mean slope before", 7, slope0, false},
      {"mean slope after the rain", 8, slope1, false},
      {"mean slope after the scree", 9, slope2, false},
      {"pits before", 11, (double)pits0, true},
      {"pits after the rain", 12, (double)pits1, true},
  };
  for (const auto& c : cases) {
    const Written w = written(c.group);
    const double tolerance = c.count ? 0 : 0.5 * w.place * (1 + 1e-9);
    EXPECT_LE(std::fabs(w.value - c.made), tolerance)
        << c.what << ": the page says " << m[c.group] << ", the erosion makes " << c.made
        << "; correct the figure in " << page;
  }
}

}  // namespace
