// zelexport: writes the terrain as a NURBS surface in the XCmodel text format.
#pragma once
#include "terrain/zeldef.h"

// Returns true when the file was written; failures print and log one "ERROR : ..." line.
bool zelExportXCModel(const char* expfile, zelXCMparams p);
