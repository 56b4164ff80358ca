// zelmenu: the main menu tree and the menu commands (see zelmenu.h).
#include "ui/zelmenu.h"

void zelMenu(int entry) {}
