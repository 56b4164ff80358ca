// zelcam: the camera's motions, the closed flight path over control points and
// the view matrix built once per tick. Depends on the terrain queries of
// zelshadw (ground height, bounds) and on the graphics hook for the look-at.
#include "camera/zelcam.h"

#include <algorithm>  // clamp, max
#include <cmath>      // sin, cos

#include "core/zelgfx.h"    // zelGfx.lookAt
#include "terrain/zeldef.h"  // camera globals, flight path, terrain
#include "terrain/zelshadw.h"  // zelGetH, zelIsOutOfBounds

static constexpr double ZEL_DEG2RAD = 0.0174533;

static zelv3 zelCamPos() { return {camx, camy, camz}; }
static zelv3 zelTargPos() { return {targx, targy, targz}; }
static zelv3 zelUpVec() { return {upx, upy, upz}; }

// Terrain vertex under a control point. A script coordinate of 1.0 maps one
// past the last vertex, so indices are clamped onto the grid here, at use.
static zelv3 zelPathVertex(zelCCP cp) {
  int u = std::clamp(cp.u, 0, zelGridSide() - 1);
  int v = std::clamp(cp.v, 0, zelGridSide() - 1);
  return terrain[u][v];
}

// Number of control points the path may index (never past the array).
static int zelPathPoints() { return std::min(zelCamCPs, ZEL_MAX_CAM_CPS); }

// Control point k positions along the closed path (k may be any integer; the
// sum of an index and a look-ahead count is formed wide, so it cannot overflow).
static zelv3 zelPathPoint(long long k, int n) { return zelPathVertex(zelCamPath[((k % n) + n) % n]); }

void zelInitCamera() {
  zelCCP first = zelCamCPs > 0 ? zelCamPath[0] : zelCCP{0, 0};
  zelv3 p = zelPathVertex(first);
  camx = p.x;
  camy = p.y;
  camz = (float)((double)p.z + zelCameraHeight);
  pcampos = zelCamPos();
  upx = 0, upy = 0, upz = 1;
  targx = 0, targy = 0, targz = 0;
  ptargpos = zelTargPos();
  camstep = 1;
}

// One tick of the automatic flight: every segment takes the same number of
// ticks, the camera moving by differences so an offset is kept.
static void zelFlightStep(int n) {
  int ticks = std::max(zelCamITcps, 1);
  zelCurrCamCP = ((zelCurrCamCP % n) + n) % n;
  if (zelCurrCamIT >= ticks) {
    zelCurrCamIT = 0;
    zelCurrCamCP = (zelCurrCamCP + 1) % n;
  }
  zelv3 p = zelPathPoint(zelCurrCamCP, n);
  zelv3 q = zelPathPoint((long long)zelCurrCamCP + 1, n);
  camx = (float)(camx + ((double)q.x - p.x) / ticks);
  camy = (float)(camy + ((double)q.y - p.y) / ticks);
  camz = (float)(camz + ((double)q.z - p.z) / ticks);
  pcampos = zelCamPos();
  zelCurrCamIT++;
  if (BzelCamLookAhead) {
    zelv3 t = zelPathPoint((long long)zelCurrCamCP + zelCamLAcps, n);
    targx = t.x;
    targy = t.y;
    targz = (float)((double)t.z + zelCameraHeight);
  }
}

void zelUpdateCamera() {
  int n = zelPathPoints();
  if (BzelAutoCam && n > 0) zelFlightStep(n);
  zelGfx.lookAt(zelCamPos(), zelTargPos(), zelUpVec());
}

void zelCameraAccel() {
  double t = (double)zelTime - zelPickTime;
  if (t <= zelAccelDT)
    camstep = (float)(camstep + zelAccel * t);
  else
    camstep = 1;
}

void zelMoveCamera(zelv3 M) {
  zelv3 c = vAdd(zelCamPos(), vMult(M, camstep));
  camx = c.x;
  camy = c.y;
  camz = c.z;
  if (zelIsOutOfBounds(camx, camy, 0)) return;
  float ground = (float)((double)zelGetH(camx, camy) + camWalkHeight);
  if (ground >= camz) camz = ground;
}

void zelMoveTarget(zelv3 T) {
  zelv3 t = vAdd(zelTargPos(), vMult(T, camstep));
  targx = t.x;
  targy = t.y;
  targz = t.z;
}

// Turns (x, y) counter-clockwise by deg degrees.
static void zelTurn(double deg, double& x, double& y) {
  double a = deg * ZEL_DEG2RAD;
  double c = std::cos(a), s = std::sin(a);
  double nx = x * c - y * s;
  y = x * s + y * c;
  x = nx;
}

void zelRotateCamera(float ang) {
  double x = (double)targx - camx, y = (double)targy - camy;
  zelTurn(ang, x, y);
  targx = (float)(camx + x);
  targy = (float)(camy + y);
}

void zelCameraTumble(float a, float b) {
  double x = (double)camx - targx, y = (double)camy - targy;
  zelTurn(a, x, y);
  camx = (float)(targx + x);
  camy = (float)(targy + y);
  if (camz >= zelHmin)
    camz = (float)(camz + 50.0 * (b * ZEL_DEG2RAD));
  else
    camz = zelHmin;
}

// Moves camera and target together by d.
static void zelMoveBoth(zelv3 d) {
  zelMoveCamera(d);
  zelMoveTarget(d);
}

void zelCamera(int action) {
  zelv3 away = vSub(zelCamPos(), zelTargPos());
  zelv3 up = zelUpVec();
  // A camera sitting on its target has no view direction: the moves along it
  // are skipped rather than filling the camera with NaN.
  bool hasDir = away.x != 0 || away.y != 0 || away.z != 0;
  zelv3 d = hasDir ? vNormalize(away) : zelv3{0, 0, 0};
  zelv3 side = vCross(up, vSub(vAdd(zelCamPos(), up), zelTargPos()));
  bool hasSide = side.x != 0 || side.y != 0 || side.z != 0;
  zelv3 s = hasSide ? vNormalize(side) : zelv3{0, 0, 0};
  switch (action) {
    case CAM_MOVE_FORWARD: if (hasDir) zelMoveBoth(vNeg(d)); break;
    case CAM_MOVE_BACK: if (hasDir) zelMoveBoth(d); break;
    case CAM_MOVE_UP: zelMoveCamera(up); break;
    case CAM_MOVE_DOWN: zelMoveCamera(vNeg(up)); break;
    case CAM_STRAFE_LEFT: if (hasSide) zelMoveBoth(vNeg(s)); break;
    case CAM_STRAFE_RIGHT: if (hasSide) zelMoveBoth(s); break;
    case CAM_LOOK_LEFT: zelRotateCamera(5.0f); break;
    case CAM_LOOK_RIGHT: zelRotateCamera(-5.0f); break;
    default: break;  // looking up and down do nothing
  }
}
