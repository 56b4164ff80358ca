// zelmenu_gl: the pop-up menu trees. Not built yet: start-up calls these at
// their place in the sequence, and they attach no menu for now.
#include "ui/zelmenu_gl.h"

void zelAddMainMenu() {}
void zelAddImportMenu() {}
