// zelmenu_gl: the pop-up menu trees.
#pragma once

void zelAddMainMenu();
void zelAddImportMenu();
