// zelscene_gl: one frame of the 3D view in its fixed order, the ground plane,
// the sky, bitmap text, and the shadow-ray display list.
// Depends on the shared state (zeldef), the view glide (zelanim), terrain and
// water drawing (zeldraw_gl), the overlays (zelshow_gl), the texts of the
// information lines (zelinfo) and the traced shadow rays (zelrays).
#include "render/zelscene_gl.h"

#include <GL/gl.h>
#include <GL/glut.h>  // bitmap font

#include "camera/zelanim.h"
#include "render/zeldraw_gl.h"
#include "render/zelinfo.h"
#include "render/zelrays.h"
#include "render/zelshow_gl.h"
#include "terrain/zeldef.h"
#include "terrain/zelworld.h"

// Half extents of a plane drawn with size factors us, vs.
static void zelPlaneExtent(float us, float vs, float* U, float* V) {
  *U = (float)((double)us * (zelGridSide() / 2 - 1));
  *V = (float)((double)vs * (zelGridSide() / 2 - 1));
}

static void zelTerrainMaterials(GLenum face) {
  glMaterialfv(face, GL_DIFFUSE, TerrainDMat.data());
  glMaterialfv(face, GL_AMBIENT, TerrainAMat.data());
  glMaterialfv(face, GL_SPECULAR, TerrainSMat.data());
}

void zelShowHorizonPlane(float us, float vs) {
  const int M = zelGridSide();
  float U, V;
  zelPlaneExtent(us, vs, &U, &V);
  float zh = (float)((double)zelHmin - 0.05);
  if (BzelTexture) glEnable(GL_TEXTURE_2D);
  zelTerrainMaterials(GL_FRONT);
  glBindTexture(GL_TEXTURE_2D, TX_TERRAIN);
  glNormal3f(0, 0, 1);
  glColor3fv(waterMaxDepthCol.data());
  glBegin(GL_QUADS);
  glTexCoord2f(terrainTexCoord[0][0].u, terrainTexCoord[0][0].v);
  glVertex3f(-U, -V, zh);
  glTexCoord2f(terrainTexCoord[M - 1][0].u, terrainTexCoord[M - 1][0].v);
  glVertex3f(U, -V, zh);
  glTexCoord2f(terrainTexCoord[M - 1][M - 1].u, terrainTexCoord[M - 1][M - 1].v);
  glVertex3f(U, V, zh);
  glTexCoord2f(terrainTexCoord[0][M - 1].u, terrainTexCoord[0][M - 1].v);
  glVertex3f(-U, V, zh);
  glEnd();
  glDisable(GL_TEXTURE_2D);
}

// Sky corner: the terrain corner's texture coordinate drifted by d.
static void zelSkyVertex(int u, int v, float d, float x, float y, float z) {
  glTexCoord2f((float)((double)terrainTexCoord[u][v].u + d), (float)((double)terrainTexCoord[u][v].v + d));
  glVertex3f(x, y, z);
}

void zelShowSky(float us, float vs) {
  const int M = zelGridSide();
  float U, V;
  zelPlaneExtent(us, vs, &U, &V);
  float zs = (float)((double)zelHmax + 40);
  float d = (float)(0.1 * zelTime);
  if (BzelWatBlend) glEnable(GL_BLEND);
  if (BzelTexture) glEnable(GL_TEXTURE_2D);
  zelTerrainMaterials(GL_FRONT_AND_BACK);
  glBindTexture(GL_TEXTURE_2D, TX_SKY);
  glNormal3f(0, 0, -1);
  glColor4fv(skyMat.data());
  // counter-clockwise seen from below: the sky faces down
  glBegin(GL_QUADS);
  zelSkyVertex(0, 0, d, -U, -V, zs);
  zelSkyVertex(0, M - 1, d, -U, V, zs);
  zelSkyVertex(M - 1, M - 1, d, U, V, zs);
  zelSkyVertex(M - 1, 0, d, U, -V, zs);
  glEnd();
  glDisable(GL_TEXTURE_2D);
  if (BzelWatBlend) glDisable(GL_BLEND);
}

// Writes an already formatted line: white, over everything drawn before.
static void zelPutLine(int x, int y, int z, const char* text) {
  glDisable(GL_DEPTH_TEST);
  glColor3f(1, 1, 1);  // latched by the raster position, so set first
  glRasterPos3i(x, y, z);
  for (const char* c = text; *c; c++) glutBitmapCharacter(GLUT_BITMAP_HELVETICA_10, (unsigned char)*c);
  glEnable(GL_DEPTH_TEST);
}

void zelPuts(int x, int y, int z, const char* format, ...) {
  char text[ZEL_TEXT_LEN];
  va_list ap;
  va_start(ap, format);
  zelFormatText(text, format, ap);
  va_end(ap);
  zelPutLine(x, y, z, text);
}

void zelShowInfo(float x, float y, float z, const char* frameRate, const char* working) {
  zelTextLine lines[ZEL_INFO_LINES];
  zelInfoLines(x, y, z, frameRate, working, lines);
  for (const zelTextLine& l : lines) zelPutLine(l.x, l.y, l.z, l.text);
}

// Compiles the traced rays: lit rays yellow up to where they leave the box,
// shadowed rays red up to their occluder, which gets a red point.
static void zelBuildShadowRaysList() {
  zelComputeShadowRays();
  glNewList(ZELLIST_SHADOW_RAYS, GL_COMPILE);
  glBegin(GL_LINES);
  for (int k = 0; k < zelRays.count; k++) {
    const zelShadowRay& r = zelRays.rays[k];
    if (r.hit)
      glColor4f(1, 0, 0, 0.8f);
    else
      glColor4f(1, 1, 0, 0.5f);
    glVertex3f(r.from.x, r.from.y, r.from.z);
    glVertex3f(r.to.x, r.to.y, r.to.z);
  }
  glEnd();
  glPointSize(4);
  glColor4f(1, 0, 0, 0.8f);
  glBegin(GL_POINTS);
  for (int k = 0; k < zelRays.count; k++)
    if (zelRays.rays[k].hit) glVertex3f(zelRays.rays[k].to.x, zelRays.rays[k].to.y, zelRays.rays[k].to.z);
  glEnd();
  glPointSize(1);
  glEndList();
}

// The rays in plain colours, blended like the water; the list is traced
// again whenever anything a ray depends on has changed.
static void zelShowShadowRays() {
  if (zelShadowRaysStale()) zelBuildShadowRaysList();
  if (BzelLit) glDisable(GL_LIGHTING);
  if (BzelWatBlend) glEnable(GL_BLEND);
  glCallList(ZELLIST_SHADOW_RAYS);
  if (BzelWatBlend) glDisable(GL_BLEND);
  if (BzelLit) glEnable(GL_LIGHTING);
}

static void zelShowPointerLabel() {
  zelTextLine label = zelPointerLabel();
  zelPutLine(label.x, label.y, label.z, label.text);
}

void zelDisplay3D(const char* frameRate, const char* working) {
  zelUpdateAnimation(ANIM_3D);
  zelDrawTerrain();
  zelShowHorizonPlane(uHor, vHor);
  for (int k = 0; k < ZEL_VEG_KINDS; k++)
    if (vegeLayers[k]) glCallList(k);
  if (BzelTN) zelShowTerrainNormals(1, 1, 0);
  if (BzelCamP) zelShowCamPath();
  if (BzelBox) zelShowTerrBox();
  if (BeditMode) zelShowPointer();
  if (BzelZeroPlane) zelShowZeroPlane((float)zelCellSpacingU(), (float)zelCellSpacingV());
  if (BzelWater) zelDrawWater(uHor, vHor, waterPlanes);
  if (BzelSky) zelShowSky(uHor, vHor);
  if (BzelRays) zelShowShadowRays();
  if (BzelInfo) zelShowInfo(targx, targy, targz, frameRate, working);
  if (BeditMode) zelShowPointerLabel();
}
