// GL test support (see zelglctx.h).
#include "support/zelglctx.h"

#include <GL/glut.h>

#include <cstdlib>

// Opens one GLUT window per process and reads back what GL made in it, either as primitives or as
// pixels. The window handle is 0 until zelGlTestInit succeeds, and zelFeedback and zelReadBackRGB
// need the context which that call makes current.
static int window = 0;

bool zelGlTestInit() {
  if (window) {
    glutSetWindow(window);
    return true;
  }
  // Asked before glutInit, which ends the whole process when it finds no display.
  if (!std::getenv("DISPLAY")) return false;
  int argc = 1;
  char name[] = "zelgltests";
  char* argv[] = {name, nullptr};
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(800, 600);
  window = glutCreateWindow("zelgltests");
  glutDisplayFunc([] {});
  glViewport(0, 0, 800, 600);
  return true;
}

std::vector<zelFbPrim> zelFeedback(const std::function<void()>& draw, int capacityFloats) {
  std::vector<GLfloat> buf(capacityFloats);
  glFeedbackBuffer(capacityFloats, GL_3D_COLOR, buf.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  int n = glRenderMode(GL_RENDER);
  std::vector<zelFbPrim> prims;
  if (n < 0) return prims;  // buffer too small
  auto vertex = [&](int& i) {
    // GL_3D_COLOR in RGBA mode writes seven floats a vertex: x, y, z, r, g, b, a. A triangle
    // therefore takes 23: the token, the count 3 and 21 for its vertices.
    zelFbVertex v{buf[i], buf[i + 1], buf[i + 2], buf[i + 3], buf[i + 4], buf[i + 5], buf[i + 6]};
    i += 7;
    return v;
  };
  for (int i = 0; i < n;) {
    zelFbPrim p{(int)buf[i++], 0, {}};
    switch (p.kind) {
      case GL_POLYGON_TOKEN: {
        int count = (int)buf[i++];
        for (int k = 0; k < count; k++) p.verts.push_back(vertex(i));
        break;
      }
      case GL_LINE_TOKEN:
      case GL_LINE_RESET_TOKEN:
        p.verts.push_back(vertex(i));
        p.verts.push_back(vertex(i));
        break;
      case GL_POINT_TOKEN:
      case GL_BITMAP_TOKEN:
      case GL_DRAW_PIXEL_TOKEN:
      case GL_COPY_PIXEL_TOKEN:
        p.verts.push_back(vertex(i));
        break;
      case GL_PASS_THROUGH_TOKEN:
        p.marker = buf[i++];
        break;
      default:
        return prims;  // unknown token: stop parsing rather than misread
    }
    prims.push_back(std::move(p));
  }
  return prims;
}

std::vector<unsigned char> zelReadBackRGB(int w, int h) {
  std::vector<unsigned char> px((size_t)w * h * 3);
  glReadBuffer(GL_BACK);
  // The default alignment of 4 would pad rows: at w = 5 a row of 15 bytes would take 16, and the
  // read would run past px.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
  return px;
}
