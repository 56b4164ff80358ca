// zelinstall: where an installed program finds its shipped data. `cmake
// --install` (and the Debian package) puts the programs in PREFIX/bin and
// the shipped scripts and textures in PREFIX/share/zelmora; a program run
// from there looks in that folder for what the working directory lacks,
// as --data would tell it, unless --data says otherwise.
#pragma once
#include <string>

// PREFIX/share/zelmora of the running program when it holds the start-up
// script; "" otherwise (a program run from its build folder).
std::string zelInstalledDataDir();
