// zelshot_gl: back buffer to PNG (see zelshot_gl.h).
#include "app/zelshot_gl.h"

#include <GL/freeglut.h>

#include <string>
#include <vector>

#include "app/zelpng.h"
#include "core/zellog.h"
#include "export/zelexports.h"  // the record of the files written and not written
#include "export/zelshot.h"
#include "terrain/zeldef.h"     // zelWinW, zelWinH
#include "ui/zeljob.h"

// Copies the back buffer into memory and writes it as a PNG, directly or for a script's waiting
// request, so it must run after drawing and before the swap, which leaves that buffer undefined.
bool zelSaveWindowPNG(const char* path) {
  std::vector<unsigned char> rgb(static_cast<size_t>(zelWinW) * zelWinH * 3);
  glReadBuffer(GL_BACK);
  // Rows are packed without padding to fit rgb: at width 801 a row is 2403 bytes, which GL's
  // default alignment of 4 would pad to 2404.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, zelWinW, zelWinH, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  std::string why;
  const bool written = zelWritePNG(path, zelWinW, zelWinH, rgb.data(), &why);
  if (!written) zelError(ZEL_TO_BOTH, "Cannot write the screenshot '%s': %s.\n", path, why.c_str());
  zelExportRecordFile(path, written);
  return written;
}

void zelTakeAskedShot() {
  if (zelShot.pending.empty() || zelJobRunning()) return;
  const std::string path = std::move(zelShot.pending);
  // Cleared before saving, so a failed write is not retried on the next frame.
  zelShot.pending.clear();
  if (zelSaveWindowPNG(path.c_str())) zelLogOut("Screenshot saved as '%s'.\n", path.c_str());
}
