// Placeholder bodies: replaced by the real implementation.
#include "ui/zelmenu_gl.h"

void zelAddMainMenu() {}
void zelAddImportMenu() {}
