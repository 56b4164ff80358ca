// Guards the information lines and pointer label: wrong line spacing or truncation of positions, wrong values in the texts, overlong lines, a multi-byte degree sign.
#include <cstring>
#include <string>

#include "camera/zelphysics.h"
#include "render/zelinfo.h"
#include "script/zelin.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"

// The spacing is subtracted before the cut to an integer: 0.6 - 5 = -4.4 gives -4, while cutting
// first would give -5. The negative x tells truncation from rounding down, as -3.7 must become -3
// and not -4.
TEST_F(ZelTest, InfoLinesHangFiveUnitsApartTruncatedTowardZero) {
  zelTextLine lines[ZEL_INFO_LINES];
  zelInfoLines(-3.7f, 2.9f, 0.6f, "", "", lines);
  const int expectedZ[ZEL_INFO_LINES] = {0, -4, -9, -14, -19, -24};
  for (int k = 0; k < ZEL_INFO_LINES; k++) {
    EXPECT_EQ(lines[k].x, -3) << k;
    EXPECT_EQ(lines[k].y, 2) << k;
    EXPECT_EQ(lines[k].z, expectedZ[k]) << k;
  }
}

TEST_F(ZelTest, InfoLinesShowTheCurrentState) {
  tprec = 3;
  camx = 1.234f, camy = -2.0f, camz = 5.5f;
  targx = 0.0f, targy = 0.25f, targz = -1.0f;
  std::strcpy(zelScript.zelLastScript, "INIT");
  std::strcpy(zelScript.zelLastFile, "zm_main.txt");
  zelPertMag = 4.0f;
  zelTime = 12.345f;
  // This seed is above the largest signed 32-bit value, so printing it as signed would show a
  // negative number.
  seedTerr = 4000000000u;
  zelWalker.zelUserSloping = true;
  zelWalker.zelUserImpact = false;
  zelWalker.zelFall = {0.0f, -0.01f, 0.5f};
  zelTextLine lines[ZEL_INFO_LINES];
  // The last two texts go into the LOAD and LAYERS lines with a full stop added. Their percent
  // signs must come out unchanged, so the text cannot serve as a format string.
  zelInfoLines(0, 0, 0, "FPS: 25.0", "Shadow:100.00 % Color:50.00 %", lines);
  const char* expected[ZEL_INFO_LINES] = {
      "LOAD: FPS: 25.0 - Current L.O.D.: 3.",
      "CAMERA Position:(1.23,-2.00,5.50) - Target:(0.00,0.25,-1.00).",
      "FILE: Last Script loaded: INIT. (of File zm_main.txt).",
      "GENERATION: Perturbation Magnitudo: 4.00 - ZelTime: 12.35. Seed: 4000000000.",
      "LAYERS: Shadow:100.00 % Color:50.00 %.",
      "PHYSICS: Sloping: 1 - Impact: 0. FallVector:(0.00,-0.01,0.50)",
  };
  for (int k = 0; k < ZEL_INFO_LINES; k++) EXPECT_STREQ(lines[k].text, expected[k]);
}

TEST_F(ZelTest, LongInfoLineIsCutAt255Characters) {
  // One character less than ZEL_TOKEN_LEN leaves room for the terminating zero that strcpy writes.
  std::string script(ZEL_TOKEN_LEN - 1, 's'), file(ZEL_TOKEN_LEN - 1, 'f');
  std::strcpy(zelScript.zelLastScript, script.c_str());
  std::strcpy(zelScript.zelLastFile, file.c_str());
  zelTextLine lines[ZEL_INFO_LINES];
  zelInfoLines(0, 0, 0, "", "", lines);
  std::string full = "FILE: Last Script loaded: " + script + ". (of File " + file + ").";
  // Without this check a shorter line would pass uncut, since substr(0, 255) then returns the
  // whole text.
  ASSERT_GT(full.size(), 255u);
  EXPECT_EQ(std::string(lines[2].text), full.substr(0, 255));
}

TEST_F(ZelTest, PointerLabelReadsSlopeHeightAndColour) {
  zelTestFlatGrid();
  struct Case {
    zelv3 normal;
    float height, ustretch;
    int labelZ;
    const char* text;
  };
  const float s = 0.70710678f;
  // The labelZ values agree with (height + 1) * Ustretch + 2 cut toward zero: 1.5 stretched by 2
  // gives 7, and -3.5 gives -0.5, hence 0. The degree sign is the single byte B0; its escape ends
  // at the bracket, whereas a hex digit there would be read as part of it.
  const Case cases[] = {
      {{0, 0, 1}, 0.0f, 1.0f, 3, "[ANG: 0.00\xB0][Height: 0.00] RGB(0.10,0.20,0.30)"},
      {{-s, 0, s}, 1.5f, 2.0f, 7, "[ANG: 45.00\xB0][Height: 1.50] RGB(0.10,0.20,0.30)"},
      {{0, 0, 1}, -3.5f, 1.0f, 0, "[ANG: 0.00\xB0][Height: -3.50] RGB(0.10,0.20,0.30)"},
  };
  // The middle vertex lies at x = y = 0 on the flat grid, which is why the label is expected
  // there.
  int c = MAXTERR / 2;
  zelCPoint = {c, c};
  for (const Case& k : cases) {
    // The normal is written directly and not derived from the height, so each case can pair any
    // slope with any height.
    terrainNorm[c][c] = k.normal;
    terrain[c][c].z = k.height;
    terrainCol[c][c] = {0.1f, 0.2f, 0.3f, 1.0f};
    Ustretch = k.ustretch;
    zelTextLine label = zelPointerLabel();
    std::string text = label.text;
    EXPECT_EQ(text, "(u:" + std::to_string(c) + ",v:" + std::to_string(c) + ") " + k.text);
    EXPECT_EQ(label.x, 0);
    EXPECT_EQ(label.y, 0);
    EXPECT_EQ(label.z, k.labelZ);
  }
}
