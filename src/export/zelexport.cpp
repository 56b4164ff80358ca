// zelexport: the terrain as a NURBS surface in the XCmodel text format (see
// zelexport.h). Control points are terrain vertices on selected grid lines,
// weighted by their importance; both knot vectors are clamped and uniform.
#include "export/zelexport.h"

#include <cstdio>  // fprintf
#include <string>
#include <vector>

#include "core/zelfile.h"     // written beside the target, renamed when complete

#include "core/zellog.h"      // progress and error lines
#include "export/zelmaps.h"   // zelFindNonFinite
#include "terrain/zelgrid.h"  // zelTerrainUpdateMinMaxH

// Selected grid line indices of one direction.
struct zelCPLines {
  std::vector<int> idx;
  int count;
};

// Every lod-th line from 0, or in adaptive mode the marked lines, skipping
// those less than lod after the last selected one. `alongU` walks
// terrainAdapt[i][0], otherwise terrainAdapt[0][i].
static void zelSelectLines(zelCPLines& lines, int lod, bool adaptive, bool alongU) {
  lines.count = 0;
  lines.idx.assign(zelGridSide(), 0);
  for (long long i = 0; i < zelGridSide();) {  // 64-bit: i + lod must not overflow for any lod
    bool marked = alongU ? terrainAdapt[(int)i][0] : terrainAdapt[0][i];
    if (!adaptive || marked) {
      lines.idx[lines.count++] = (int)i;
      i += lod;
    } else {
      i++;
    }
  }
}

// Importance scaled into min_w .. max_w, with no lower limit; without any
// importance every point takes min_w.
static float zelCPWeight(int i, int j, const zelXCMparams& p) {
  float w = zelMaxImportance == 0 ? p.min_w
                                  : (float)((double)terrainWeight[i][j] / zelMaxImportance * p.max_w + p.min_w);
  return w > p.max_w ? p.max_w : w;
}

// `degree` lines "0.0f", the n+1 uniform values k/n, `degree` lines "1.0f".
static void zelWriteKnots(FILE* f, const char* title, int degree, int numCP) {
  std::fprintf(f, "%s\n", title);
  for (int k = 0; k < degree; k++) std::fprintf(f, "0.0f\n");
  int n = numCP - degree;
  for (int k = 0; k <= n; k++) std::fprintf(f, "%f\n", (double)k / n);
  for (int k = 0; k < degree; k++) std::fprintf(f, "1.0f\n");
}

static void zelWriteSurface(FILE* f, const char* expfile, const zelXCMparams& p, const zelCPLines& us,
                            const zelCPLines& vs) {
  std::fprintf(f, "FILENAME : %s\n", expfile);
  std::fprintf(f, "DEGREE_U_V\n    %d      %d\n", p.u_deg, p.v_deg);
  std::fprintf(f, "N.C.P._U_V\n    %d      %d\n", p.num_cp_u, p.num_cp_v);
  std::fprintf(f, "KNOTS_U_V\n    %d      %d\n", p.knots_u, p.knots_v);
  std::fprintf(f, "COORD.C.P.(X,Y,Z,W)\n");
  for (int b = 0; b < vs.count; b++)
    for (int a = 0; a < us.count; a++) {
      int i = us.idx[a], j = vs.idx[b];
      const zelv3& t = terrain[i][j];
      // The scaled coordinates are printed unrounded: a float product would lose digits.
      std::fprintf(f, "%.10f %.10f %.10f %.10f\n", (double)t.x * p.scale, (double)t.y * p.scale,
                   (double)t.z * p.scale, (double)zelCPWeight(i, j, p));
    }
  zelWriteKnots(f, "KNOTS_U", p.u_deg, p.num_cp_u);
  zelWriteKnots(f, "KNOTS_V", p.v_deg, p.num_cp_v);
}

// A degree must lie in 0 .. count-1 for the knot vector to have its values.
static bool zelDegreeFits(const char* axis, int degree, int numCP, std::string* why) {
  if (degree >= 0 && degree < numCP) return true;
  *why = "NURBS degree " + std::to_string(degree) + " along " + axis + " needs 0 .. " + std::to_string(numCP - 1) +
         " (" + std::to_string(numCP) + " control points)";
  return false;
}

// Where writing the surface failed, for the messages of the key and the menu.
enum zelXCMStage { ZEL_XCM_WRITTEN, ZEL_XCM_BAD_INPUT, ZEL_XCM_CREATE, ZEL_XCM_WRITE };

static zelXCMStage zelWriteSurfaceFile(const char* expfile, zelXCMparams p, std::string* why) {
  if (p.lod < 1) p.lod = 1;
  zelCPLines us, vs;
  zelSelectLines(us, p.lod, BzelUseAdapt, true);
  zelSelectLines(vs, p.lod, BzelUseAdapt, false);
  p.num_cp_u = us.count;
  p.num_cp_v = vs.count;
  // The degree is checked first: only then can the knot counts not overflow.
  if (!zelDegreeFits("u", p.u_deg, p.num_cp_u, why) || !zelDegreeFits("v", p.v_deg, p.num_cp_v, why))
    return ZEL_XCM_BAD_INPUT;
  *why = zelFindNonFinite(ZEL_DATA_POSITIONS);
  if (!why->empty()) return ZEL_XCM_BAD_INPUT;
  p.knots_u = p.u_deg + p.num_cp_u + 1;
  p.knots_v = p.v_deg + p.num_cp_v + 1;

  // A failed export leaves the earlier file at the path untouched.
  zelSafeFile out;
  if (!zelSafeBegin(&out, expfile)) {
    *why = zelFileError();
    return ZEL_XCM_CREATE;
  }
  zelTerrainUpdateMinMaxH();
  zelLog("Start Conversion to NURBS Terrain...\nUse Adaptive = %d\n", BzelUseAdapt ? 1 : 0);
  zelWriteSurface(out.fp, expfile, p, us, vs);
  if (!zelSafeCommit(&out)) {
    *why = zelFileError();
    return ZEL_XCM_WRITE;
  }
  return ZEL_XCM_WRITTEN;
}

bool zelWriteXCModel(const char* expfile, zelXCMparams p, std::string* why) {
  return zelWriteSurfaceFile(expfile, p, why) == ZEL_XCM_WRITTEN;
}

bool zelExportXCModel(const char* expfile, zelXCMparams p) {
  std::string why;
  switch (zelWriteSurfaceFile(expfile, p, &why)) {
    case ZEL_XCM_WRITTEN: zelLogOut("%s created.\n", expfile); return true;
    case ZEL_XCM_BAD_INPUT: zelError(ZEL_TO_BOTH, "%s: no export.\n", why.c_str()); break;
    case ZEL_XCM_CREATE:
      zelError(ZEL_TO_BOTH, "Cannot create the NURBS file \"%s\" (%s).\n", expfile, why.c_str());
      break;
    case ZEL_XCM_WRITE:
      zelError(ZEL_TO_BOTH, "Writing the NURBS file \"%s\" failed (%s).\n", expfile, why.c_str());
      break;
  }
  return false;
}
