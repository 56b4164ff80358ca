// Placeholder bodies: replaced by the real implementation.
#include "camera/zelanim.h"

void zelUpdateAnimation(int anim) {}
