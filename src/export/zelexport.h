// zelexport: writes the terrain as a NURBS surface in the XCmodel text format.
#pragma once
#include <string>

#include "terrain/zeldef.h"

// The key and the menu entry: returns true when the file was written;
// failures print and log one "ERROR : ..." line.
bool zelExportXCModel(const char* expfile, zelXCMparams p);
// The same file for the table of export formats: logs only the conversion
// line; false with the reason in *why.
bool zelWriteXCModel(const char* expfile, zelXCMparams p, std::string* why);
