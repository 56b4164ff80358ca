// Placeholder bodies: replaced by the real implementation.
#include "camera/zelphysics.h"

zelv3 zelFall;
bool zelUserImpact;
bool zelUserSloping;

void zelInitPhysics() {}
void zelUpdateUserFall() {}
