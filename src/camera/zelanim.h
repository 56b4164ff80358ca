// zelanim: the camera animation that follows a switch between the 3D view and
// the height-map view.
#pragma once

// One frame of the glide: ANIM_HM moves the camera toward (hmx, hmy, hmz)
// looking at the origin, ANIM_3D back to pcampos and ptargpos; any other
// value does nothing. The parameters zelAnimHM and zelAnim3D grow by 0.05 a
// frame; the camera moves only while its parameter is at most 1.
void zelUpdateAnimation(int anim);
