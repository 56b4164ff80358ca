// zelinfo: information lines and pointer label (see zelinfo.h).
// Depends on the shared state (zeldef), the script parser's last names
// (zelin) and the walker state (zelphysics).
#include "render/zelinfo.h"

#include <cstdio>

#include "camera/zelphysics.h"
#include "script/zelin.h"
#include "terrain/zeldef.h"
#include "terrain/zelworld.h"

void zelFormatText(char* buf, const char* format, va_list ap) {
  std::vsnprintf(buf, ZEL_TEXT_LEN, format, ap);
}

void zelFormatTextf(char* buf, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  zelFormatText(buf, format, ap);
  va_end(ap);
}

// A world coordinate as the int a text position takes: truncated, held to the
// int range, 0 when it is no number (a huge camera position has no int).
static int zelTextCoord(double c) {
  if (c != c) return 0;
  if (c <= (double)INT32_MIN) return INT32_MIN;
  if (c >= (double)INT32_MAX) return INT32_MAX;
  return (int)c;
}

void zelInfoLines(float x, float y, float z, const char* frameRate, const char* working,
                  zelTextLine out[ZEL_INFO_LINES]) {
  for (int k = 0; k < ZEL_INFO_LINES; k++) {
    out[k].x = zelTextCoord(x);
    out[k].y = zelTextCoord(y);
    out[k].z = zelTextCoord(z);
    z = (float)((double)z - ZEL_INFO_SPACING);
  }
  zelFormatTextf(out[0].text, "LOAD: %s - Current L.O.D.: %d.", frameRate, tprec);
  zelFormatTextf(out[1].text, "CAMERA Position:(%.2f,%.2f,%.2f) - Target:(%.2f,%.2f,%.2f).", camx,
                 camy, camz, targx, targy, targz);
  zelFormatTextf(out[2].text, "FILE: Last Script loaded: %s. (of File %s).", zelScript.zelLastScript,
                 zelScript.zelLastFile);
  zelFormatTextf(out[3].text, "GENERATION: Perturbation Magnitudo: %.2f - ZelTime: %.2f. Seed: %lu.",
                 zelPertMag, zelTime, (unsigned long)seedTerr);
  zelFormatTextf(out[4].text, "LAYERS: %s.", working);
  const zelWalkerState& w = zelWalker;
  zelFormatTextf(out[5].text, "PHYSICS: Sloping: %d - Impact: %d. FallVector:(%.2f,%.2f,%.2f)",
                 w.zelUserSloping ? 1 : 0, w.zelUserImpact ? 1 : 0, w.zelFall.x, w.zelFall.y, w.zelFall.z);
}

zelTextLine zelPointerLabel() {
  int u = zelCPoint.u, v = zelCPoint.v;
  const zelv3& p = terrain[u][v];
  const grgba& k = terrainCol[u][v];
  zelTextLine line;
  line.x = zelTextCoord(p.x);
  line.y = zelTextCoord(p.y);
  line.z = zelTextCoord((double)p.z + 3.0 * (float)zelCellSpacingU());
  zelFormatTextf(line.text, "(u:%d,v:%d) [ANG: %.2f\xB0][Height: %.2f] RGB(%.2f,%.2f,%.2f)", u, v,
                 vAngle(terrainNorm[u][v], {0, 0, 1}), p.z, k.r, k.g, k.b);
  return line;
}
