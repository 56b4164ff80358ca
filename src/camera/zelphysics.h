// zelphysics: gravity, landing and sliding of the walking viewer.
#pragma once
#include "core/zelvect.h"

extern zelv3 zelFall;         // current motion per tick
extern bool zelUserImpact;    // touched the ground in the last step
extern bool zelUserSloping;   // sliding

void zelInitPhysics();
void zelUpdateUserFall();
