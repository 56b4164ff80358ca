// zelnormals: vertex normals, importance weights and the adaptive mesh.
// Only interior vertices (1..zelGridSide()-2) get computed normals and weights.
#pragma once

void zelComputeLocalNormal(int u, int v);
void zelComputeTerrainNormals();
void zelTerrainUpdateWeights();
void zelInitAdapt();
void zelSetAdaptVertex(int u, int v);
void zelComputeAdaptMesh(float tol);
