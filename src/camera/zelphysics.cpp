// zelphysics: gravity for the walking viewer. Above the ground the camera
// falls with growing speed, on gentle ground it stands, on ground steeper
// than the grip angle it slides downhill with its view. Depends on the
// terrain queries of zelshadw and on the camera moves of zelcam.
#include "camera/zelphysics.h"

#include "camera/zelcam.h"      // zelMoveCamera, zelMoveTarget
#include "core/zellog.h"        // zelLog
#include "terrain/zeldef.h"     // camera, physics settings
#include "terrain/zelshadw.h"   // zelGetH, zelGetNormal, zelIsOutOfBounds

zelv3 zelFall;
bool zelUserImpact;
bool zelUserSloping;

void zelInitPhysics() {
  zelFall = {0, 0, 0};
  zelUserImpact = false;
  zelUserSloping = false;
  zelLog("Physics Initialized.\n");
}

// On the ground: stand still, or slide along the normal's horizontal part
// when the slope is steeper than the full-grip angle.
static void zelGroundContact() {
  zelUserImpact = true;
  zelv3 n = zelGetNormal(camx, camy);
  float slope = vAngle(n, {0, 0, 1});
  if (slope > zelFullGripAng) {
    zelUserSloping = true;
    zelFall = {(float)((double)n.x * zelSlopeGrip), (float)((double)n.y * zelSlopeGrip), 0};
  } else {
    zelFall = {0, 0, 0};
  }
}

void zelUpdateUserFall() {
  zelUserSloping = false;
  if (zelIsOutOfBounds(camx, camy, 0)) return;  // outside the terrain nothing falls
  float ground = (float)((double)zelGetH(camx, camy) + camWalkHeight);
  if (camz > ground) {
    zelUserImpact = false;
    zelFall.z = (float)((double)zelFall.z - zelGravAccel);
  } else {
    zelGroundContact();
  }
  if (zelUserImpact && !zelUserSloping) return;
  zelMoveCamera(zelFall);
  if (zelUserSloping) zelMoveTarget(zelFall);
}
