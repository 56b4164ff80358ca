// zeltexcoord: the terrain's texture coordinates: a regular mapping scaled by
// zelTexR and turned to the sun's azimuth, optionally shifted along normals.
#pragma once

void zelInitTexCoords();
void zelAdaptTexCoords(float p);
void zelRotex(float ang);  // degrees, about texture coordinate (0, 0)
