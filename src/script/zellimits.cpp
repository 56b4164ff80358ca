// zellimits: the limits in force (see zellimits.h).
#include "script/zellimits.h"

zelCommandLimits zelLimits = ZEL_DEFAULT_LIMITS;
