// zelstartup: start-up steps without OpenGL (see zelstartup.h).
#include "app/zelstartup.h"

#include <new>  // std::bad_alloc
#include <system_error>

#include "app/zelcliengine.h"
#include "app/zelinstall.h"

#include <cstdio>  // snprintf

#include "camera/zelcam.h"
#include "camera/zelphysics.h"
#include "core/zelfile.h"
#include "core/zellog.h"
#include "core/zelstop.h"
#include "export/zelexports.h"
#include "render/zelenv.h"
#include "render/zeltga.h"
#include "script/zelin.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelgrid.h"
#include "terrain/zellayers.h"
#include "terrain/zelnormals.h"
#include "terrain/zelworld.h"

// Takes a run from parsed options to written exports, touching OpenGL only through the callback
// zelInitWorld is given. The steps build on each other: zelStartUpScripts opens the log, resets
// the error count and export record, and installs the texture loader and layers before it reads a
// script; zelInitWorld then sets up the world, and the command line's scripts and exports follow.
// The summaries and the pass or fail verdict read that same error count and export record.
static_assert(TGA_OK == ZEL_TEXTURE_LOADED, "the script reports TGA codes other than TGA_OK as failures");

void zelStartUpScripts(const zelCliOptions& opts) {
  zelLogOpen("zolv.log");  // without a log the messages still reach standard output
  zelLogResetErrors();
  zelExportRecordReset();
  zelRecordMadeBy(opts);  // what the side files name as the makers of the land
  zelExports.heldAfterErrors = zelCliStrict(opts);  // exports stop at the first error line
  zelSetDataDir(opts.dataDir.empty() ? zelInstalledDataDir().c_str() : opts.dataDir.c_str());
  zelLoadTexture = loadTGA;  // the settings reader loads textures through this
  zelRegisterTerrainLayers();
  zelInitDistribModule();
  if (opts.extent > 0) zelWorldExtentSet = (float)opts.extent;
  zelReadInFile(opts.startupScript.c_str(), "INIT");
  zelReadInFile("zm_env.txt", "DEFAULT_ENVIRONMENT");
}

// Values the program starts with whatever the scripts said.
static void zelOverrideScriptValues() {
  // Integer division picks the middle vertex: a side of 400 gives (200, 200).
  zelCPoint = {zelGridSide() / 2, zelGridSide() / 2};
  tprec = 10;
  zelShadowCompMode = 3;
  zelPertFilter = PNONE;
  tfpar[0] = 1.0f;
  tfpar[1] = 4.0f;
}

void zelInitWorld(void (*glSetUp)()) {
  zelLogOut("Zelmora INIT...\n");
  if (glSetUp) glSetUp();
  vegeLayers.fill(true);

  zelInitEnv();
  zelInitPhysics();
  zelComputeTerrainNormals();
  zelInitCamera();
  zelInitAdapt();
  zelInitTerrainWeights();
  zelTerrainUpdateWeights();

  zelOverrideScriptValues();
  BzelPolyReduct = true;
  BzelTexture = true;
  BzelSky = true;

  ortho = 0.1f;
  uHor = (float)zelCellSpacingU() * 16;
  vHor = (float)zelCellSpacingV() * 16;

  hmx = 0.0f;
  hmy = 0.0f;
  hmz = 200.0f;
  zelHMsize = 0.5f;
  zelAnimHM = 0.0f;
  zelAnim3D = 1.0f;
}

void zelRunCliScripts(const zelCliOptions& opts) {
  // Applied once, ahead of the loop, so the first script already runs with these options in force.
  zelApplyEngineOptions(opts);
  for (const zelRunItem& run : opts.runs) {
    if (zelStopRequested()) return;  // a batch run's SIGINT: no further script
    zelReadInFile(run.file.c_str(), run.script.c_str());
    zelInitEnv();
  }
}

bool zelWriteCliExports(const zelCliOptions& opts) {
  if (opts.exportLod > 0) zelExportLod = opts.exportLod;
  // Zero is a real answer here (no shadows) and -1 means not given, hence >= 0 where the step and
  // the scale test > 0.
  if (opts.exportShadows >= 0) BzelExportShadows = opts.exportShadows == 1;
  if (opts.exportScale > 0) zelExportScale = (float)opts.exportScale;
  bool all = true;
  for (const zelExportItem& e : opts.exports) {
    const zelExportFormat* f = zelFindExportFormat(e.format.c_str());
    // A failure does not end the loop, so later files are still tried. An unknown format counts as
    // a failure too, and the null test comes first because f is dereferenced after it.
    if (!f || !zelExportTerrain(*f, e.file.c_str())) all = false;
  }
  return all;
}

bool zelCliStrict(const zelCliOptions& opts) {
  return (opts.batch || !opts.screenshot.empty()) && !opts.lenient;
}

std::string zelErrorSummary() {
  int n = zelLogErrorCount();
  if (n == 0) return "no errors";
  const std::string& place = zelLogFirstErrorPlace();
  return std::to_string(n) + (n == 1 ? " error" : " errors") + " (first: " + zelLogFirstError() +
         (place.empty() ? "" : " at " + place) + ")";
}

// --lenient only waives the error lines, through zelCliStrict; a file recorded as not written
// fails the run regardless.
bool zelUnattendedFailed(const zelCliOptions& opts) {
  return (zelCliStrict(opts) && zelLogErrorCount() > 0) || zelExports.done.notWritten > 0;
}

std::string zelRunSummary() { return "zelmora: " + zelErrorSummary() + "; " + zelExportRecordSummary(); }

std::string zelBatchSummary(double seconds) {
  char tail[64];
  std::snprintf(tail, sizeof tail, "; %d x %d vertices; %.2f s", zelGridSide(), zelGridSide(), seconds);
  return zelRunSummary() + tail;
}

// Nothing is rolled back: what the stage changed before the exception stays changed, so a caller
// should end the run on false. Exceptions other than these two kinds pass through to the caller.
// The message is logged after the handlers, when unwinding has already released the stage's local
// objects.
bool zelRunGuardingMemory(const std::function<void()>& stage) {
  const char* what = nullptr;
  try {
    stage();
    return true;
  } catch (const std::bad_alloc&) {
    what = "a memory block could not be had";
  } catch (const std::system_error&) {
    what = "the system refused a thread or a resource";
  }
  zelError(ZEL_TO_BOTH, "Out of memory at a grid of %d x %d vertices (%s): the run stops here.\n", zelGridSide(),
           zelGridSide(), what);
  return false;
}
