// zelshow_gl: diagnostic overlays of the 3D view and the height-map view.
#pragma once

void zelShowTerrainNormals(float r, float g, float b);
void zelShowCamPath();
void zelShowTerrBox();
void zelShowPointer();
void zelShowZeroPlane(float us, float vs);
void zelShowHMap(float x, float y, float z, float aspect);
void zelDisplayHM();
