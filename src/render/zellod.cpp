// zellod: activity tracking and drawing-step refinement (see zellod.h).
#include "render/zellod.h"

#include "terrain/zeldef.h"

int zelActiveStep() { return finaltprec < 1 ? 1 : finaltprec; }

void zelCheckUserActivity() {
  // Formed in double so the comparison is the one of the float values themselves.
  double idle = static_cast<double>(zelTime) - static_cast<double>(zelLastActive);
  BzelActive = !(idle > static_cast<double>(zelInactivityT));
}

void zelUpdateActivity() {
  zelLastActive = zelTime;
  tprec = zelActiveStep();
}

void zelRefineDrawingStep() {
  zelCheckUserActivity();
  if (!BzelActive && tprec > 1) tprec--;
  bool evenSecond = static_cast<long>(zelTime) % 2 == 0;
  if (evenSecond && tprec > zelActiveStep() && zelTime < 7.0f) tprec--;
}

int zelTimerPeriod() {
  if (zelRefreshTime < 1) return 1;
  return zelRefreshTime > ZEL_MAX_REFRESH_MS ? ZEL_MAX_REFRESH_MS : zelRefreshTime;
}
