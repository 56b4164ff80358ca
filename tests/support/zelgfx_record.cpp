// Graphics-hook recorder for tests (see zelgfx_record.h).
#include "support/zelgfx_record.h"

#include "core/zelgfx.h"

static std::vector<zelGfxEvent> events;

static void add(const char* op, std::vector<float> args) { events.push_back({op, std::move(args)}); }
static std::vector<float> f4(const float* p) { return {p[0], p[1], p[2], p[3]}; }

static void recCap(zelCap cap, bool on) { add("setCap", {(float)cap, on ? 1.0f : 0.0f}); }
static void recClear(const float* c) { add("clearColor", f4(c)); }
static void recFog(float d, const float* c) {
  auto a = f4(c);
  a.insert(a.begin(), d);
  add("fog", a);
}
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

void zelGfxRecordStart() {
  events.clear();
  zelGfx = {recCap,    recClear,  recFog,   recLight, recLightPos, recTexture, recLookAt,
            recBegin,  recEnd,    recPush,  recPop,   recTranslate, recRotate, recScale,
            recColor,  recMaterial, recWidth, recLine, recSphere,  recCylinder, recCone};
}

void zelGfxRecordStop() { zelGfxReset(); }

const std::vector<zelGfxEvent>& zelGfxEvents() { return events; }

int zelGfxCount(const std::string& op) {
  int n = 0;
  for (const auto& e : events) n += e.op == op;
  return n;
}
