// zelphysics: gravity for the walking viewer. Above the ground the camera
// falls with growing speed, on gentle ground it stands, on ground steeper
// than the grip angle it slides downhill with its view. Depends on the
// terrain queries of zelshadw and on the camera moves of zelcam.
#include "camera/zelphysics.h"

#include "camera/zelcam.h"      // zelMoveCamera, zelMoveTarget
#include "core/zellog.h"        // zelLog
#include "terrain/zeldef.h"     // camera, physics settings
#include "terrain/zelshadw.h"   // zelGetH, zelGetNormal, zelIsOutOfBounds

zelWalkerState zelWalker;

void zelInitPhysics() {
  zelWalker = {{0, 0, 0}, false, false};
  zelLog("Physics Initialized.\n");
}

// On the ground: stand still, or slide along the normal's horizontal part
// when the slope is steeper than the full-grip angle.
static void zelGroundContact() {
  zelWalkerState& w = zelWalker;
  w.zelUserImpact = true;
  zelv3 n = zelGetNormal(camx, camy);
  float slope = vAngle(n, {0, 0, 1});
  if (slope > zelFullGripAng) {
    w.zelUserSloping = true;
    w.zelFall = {(float)((double)n.x * zelSlopeGrip), (float)((double)n.y * zelSlopeGrip), 0};
  } else {
    w.zelFall = {0, 0, 0};
  }
}

void zelUpdateUserFall() {
  zelWalkerState& w = zelWalker;
  w.zelUserSloping = false;
  if (zelIsOutOfBounds(camx, camy, 0)) return;  // outside the terrain nothing falls
  float ground = (float)((double)zelGetH(camx, camy) + camWalkHeight);
  if (camz > ground) {
    w.zelUserImpact = false;
    w.zelFall.z = (float)((double)w.zelFall.z - zelGravAccel);
  } else {
    zelGroundContact();
  }
  if (w.zelUserImpact && !w.zelUserSloping) return;
  zelMoveCamera(w.zelFall);
  if (w.zelUserSloping) zelMoveTarget(w.zelFall);
}
