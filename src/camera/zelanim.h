// zelanim: the camera animation that follows a switch between the 3D view and
// the height-map view.
#pragma once

void zelUpdateAnimation(int anim);  // ANIM_HM or ANIM_3D; one step per frame
