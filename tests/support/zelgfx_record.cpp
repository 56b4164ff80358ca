// Graphics-hook recorder for tests (see zelgfx_record.h).
#include "support/zelgfx_record.h"

#include <map>

#include "core/zelgfx.h"

// Fills the zelGfx hook table with functions that draw nothing and append their hook name and
// arguments, turned into floats, to one event list. A test calls zelGfxRecordStart, runs the code
// under test, then reads the list through zelGfxEvents or zelGfxCount. Hooks that must answer
// something take it from the other variables here: the capability map that setCap fills, and the
// clock and window size. A test sets those two after the start, because starting resets them.
static std::vector<zelGfxEvent> events;
static std::map<int, bool> enabled;  // capability -> on, as setCap left it
static int elapsedMs = 0;            // what elapsedMs() answers
static int windowW = 800, windowH = 600;  // what windowSize() answers

static void add(const char* op, std::vector<float> args) { events.push_back({op, std::move(args)}); }
// Reads exactly four floats, so the pointer must not be null and must have four behind it.
static std::vector<float> f4(const float* p) { return {p[0], p[1], p[2], p[3]}; }

static void recCap(zelCap cap, bool on) {
  // Kept besides the event so that a later isEnabled call can answer from it.
  enabled[cap] = on;
  add("setCap", {(float)cap, on ? 1.0f : 0.0f});
}
static void recClear(const float* c) { add("clearColor", f4(c)); }
static void recFog(float d, const float* c) {
  auto a = f4(c);
  a.insert(a.begin(), d);
  add("fog", a);
}
// Nine arguments: the index, four floats of p, then four of d. Index 1 with p = (0, 10, 0, 1) and
// d = (1, 1, 1, 1) gives {1, 0, 10, 0, 1, 1, 1, 1, 1}.
static void recLight(int i, const float* p, const float* d) {
  auto a = f4(p);
  auto b = f4(d);
  a.insert(a.begin(), (float)i);
  a.insert(a.end(), b.begin(), b.end());
  add("light", a);
}
static void recLightPos(int i, const float* p) {
  auto a = f4(p);
  a.insert(a.begin(), (float)i);
  add("lightPosition", a);
}
static void recTexture(int id, int w, int h, zelTexFormat f, const unsigned char* px) {
  // Of the pixel data only the first byte is kept. A null pointer gives -1, which no byte from 0
  // to 255 can be.
  add("uploadTexture", {(float)id, (float)w, (float)h, (float)f, px ? (float)px[0] : -1.0f});
}
static void recLookAt(zelv3 e, zelv3 t, zelv3 u) { add("lookAt", {e.x, e.y, e.z, t.x, t.y, t.z, u.x, u.y, u.z}); }
static void recBegin(int id) { add("beginList", {(float)id}); }
static void recEnd() { add("endList", {}); }
static void recPush() { add("pushMatrix", {}); }
static void recPop() { add("popMatrix", {}); }
static void recTranslate(float x, float y, float z) { add("translate", {x, y, z}); }
static void recRotate(float a, float x, float y, float z) { add("rotate", {a, x, y, z}); }
static void recScale(float x, float y, float z) { add("scale", {x, y, z}); }
static void recColor(float r, float g, float b) { add("color3f", {r, g, b}); }
static void recMaterial(zelMaterialParam p, const float* c) {
  auto a = f4(c);
  a.insert(a.begin(), (float)p);
  add("material", a);
}
static void recWidth(float w) { add("lineWidth", {w}); }
static void recLine(zelv3 a, zelv3 b) { add("line", {a.x, a.y, a.z, b.x, b.y, b.z}); }
static void recSphere(float r, int s, int t) { add("solidSphere", {r, (float)s, (float)t}); }
static void recCylinder(float b, float t, float h, int s, int k) { add("cylinder", {b, t, h, (float)s, (float)k}); }
static void recCone(float b, float h, int s, int k) { add("solidCone", {b, h, (float)s, (float)k}); }
static bool recIsEnabled(zelCap cap) {
  // The query is an event too and counts in zelGfxCount; a test that asks zelGfxRecordEnabled
  // directly adds none.
  add("isEnabled", {(float)cap});
  return zelGfxRecordEnabled(cap);
}
static void recShade(bool smooth) { add("shadeModel", {smooth ? 1.0f : 0.0f}); }
static void recPolyMode(zelPolyMode m) { add("polygonMode", {(float)m}); }
static void recFogDensity(float d) { add("fogDensity", {d}); }
static void recDeleteLists(int first, int n) { add("deleteLists", {(float)first, (float)n}); }
// Leaves no event, like recWindowSize below, so zelGfxCount("elapsedMs") stays 0.
static int recElapsed() { return elapsedMs; }
static void recFullScreen() { add("fullScreen", {}); }
static void recReshape(int w, int h) { add("reshapeWindow", {(float)w, (float)h}); }
static void recRedisplay() { add("postRedisplay", {}); }
static void recQuit() { add("quit", {}); }
static void recWindowSize(int* w, int* h) {
  *w = windowW;
  *h = windowH;
}
static void recProjection(int w, int h) { add("projection", {(float)w, (float)h}); }

// The recorder keeps the enabled state of every capability that setCap switched.
bool zelGfxRecordEnabled(zelCap cap) { return enabled[cap]; }
void zelGfxRecordSetElapsed(int ms) { elapsedMs = ms; }
void zelGfxRecordSetWindow(int w, int h) {
  windowW = w;
  windowH = h;
}

void zelGfxRecordStart() {
  events.clear();
  enabled.clear();
  elapsedMs = 0;
  windowW = 800;
  windowH = 600;
  // Designated initializers have to follow the member order of the type of zelGfx, so a new hook
  // goes in at its declared place.
  zelGfx = {.setCap = recCap,           .clearColor = recClear,      .fog = recFog,
            .light = recLight,          .lightPosition = recLightPos, .uploadTexture = recTexture,
            .lookAt = recLookAt,        .beginList = recBegin,       .endList = recEnd,
            .pushMatrix = recPush,      .popMatrix = recPop,         .translate = recTranslate,
            .rotate = recRotate,        .scale = recScale,           .color3f = recColor,
            .material = recMaterial,    .lineWidth = recWidth,       .line = recLine,
            .solidSphere = recSphere,   .cylinder = recCylinder,     .solidCone = recCone,
            .isEnabled = recIsEnabled,  .shadeModel = recShade,      .polygonMode = recPolyMode,
            .fogDensity = recFogDensity, .deleteLists = recDeleteLists, .elapsedMs = recElapsed,
            .fullScreen = recFullScreen, .reshapeWindow = recReshape, .postRedisplay = recRedisplay,
            .quit = recQuit,            .windowSize = recWindowSize, .projection = recProjection};
}

// Only the hooks go back; the events stay readable until the next zelGfxRecordStart.
void zelGfxRecordStop() { zelGfxReset(); }

// Refers to the live list: hooks called later may move its elements and the next start empties it,
// so copy what must outlast that.
const std::vector<zelGfxEvent>& zelGfxEvents() { return events; }

int zelGfxCount(const std::string& op) {
  int n = 0;
  for (const auto& e : events) n += e.op == op;
  return n;
}
