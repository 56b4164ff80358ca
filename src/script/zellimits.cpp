// zellimits: the limits in force (see zellimits.h).
#include "script/zellimits.h"

#include <algorithm>

zelCommandLimits zelLimits = ZEL_DEFAULT_LIMITS;

double zelDropWorkLimit(double vertices) {
  return std::max(zelLimits.dropWork, zelLimits.dropWorkPerVertex * vertices);
}
