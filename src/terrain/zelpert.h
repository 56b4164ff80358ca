// zelpert: local perturbations of the height field over a rectangle (hill,
// valley, smooth, flat, normal hill, rise, scale) and the height filters that
// reshape hills and valleys.
#pragma once

enum { PERT_VALLEY = 0, PERT_HILL = 1, PERT_SMOOTH = 2, PERT_FLAT = 3, PERT_NONE = 4,
       PERT_NORMAL_HILL = 5, PERT_RISE = 6, PERT_SCALE = 7 };

void zelTerrainPerturbate(int u, int v, int urange, int vrange, int mode);
float zelApplyPertFilter(float H, int filter);
