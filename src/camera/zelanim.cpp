// zelanim: the camera glide after a switch between the 3D view and the
// height-map view. Each frame moves camera and target a growing fraction of
// the remaining way toward the goal while the frame parameter is at most 1.
#include "camera/zelanim.h"

#include "core/zelinterpol.h"  // zelLinearInterpolate
#include "terrain/zeldef.h"    // camera globals, animation parameters

// One frame: glide toward the goals with parameter s, then advance s by the
// 32-bit 0.05 whether or not the camera moved.
static void zelAnimStep(float& s, zelv3 camGoal, zelv3 targGoal) {
  if (s <= 1) {
    camx = zelLinearInterpolate(camx, camGoal.x, s);
    camy = zelLinearInterpolate(camy, camGoal.y, s);
    camz = zelLinearInterpolate(camz, camGoal.z, s);
    targx = zelLinearInterpolate(targx, targGoal.x, s);
    targy = zelLinearInterpolate(targy, targGoal.y, s);
    targz = zelLinearInterpolate(targz, targGoal.z, s);
  }
  s += 0.05f;
}

void zelUpdateAnimation(int anim) {
  if (anim == ANIM_HM)
    zelAnimStep(zelAnimHM, {hmx, hmy, hmz}, {0, 0, 0});
  else if (anim == ANIM_3D)
    zelAnimStep(zelAnim3D, pcampos, ptargpos);
}
