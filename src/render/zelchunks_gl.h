// zelchunks_gl: a land larger than zelmora's own side drawn chunk by
// chunk, each at the step its screen-space error allows (see zelchunks.h).
#pragma once

// Draws the terrain from the current GL matrices and viewport, at most
// pixelLimit pixels of height error per chunk; with cull, the chunks wholly
// outside the view volume and those nearer land hides are left out (the
// picture is the same).
void zelDrawTerrainChunks(double pixelLimit, bool cull = true);
// Triangles of the terrain surface (skirts left out) the last call drew.
long zelChunkTrianglesDrawn();
// Chunks the last call drew, those in the view volume it left out as hidden
// behind nearer land, and all chunks of the land.
int zelChunksDrawn();
int zelChunksHidden();
int zelChunkCount();
