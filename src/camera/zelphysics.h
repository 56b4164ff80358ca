// zelphysics: gravity, landing and sliding of the walking viewer.
// One step per timer tick while gravity is on and the flight is off.
#pragma once
#include "core/zelvect.h"

// The walking viewer, written by each fall step and cleared by zelInitPhysics;
// persists between steps; the information overlay shows it.
struct zelWalkerState {
  zelv3 zelFall;        // current motion per tick (world units)
  bool zelUserImpact;   // touched the ground in the last step
  bool zelUserSloping;  // sliding in the last step
};
extern zelWalkerState zelWalker;

// Clears the walker state; logs "Physics Initialized." to the log only.
void zelInitPhysics();
// One step: fall, stand or slide; moves through zelMoveCamera/zelMoveTarget.
void zelUpdateUserFall();
