// zeldraw_gl: the terrain as triangle strips at the drawing step tprec, and
// the stacked water squares.
#pragma once

void zelDrawTerrain();
void zelDrawWater(float us, float vs, int planes);
