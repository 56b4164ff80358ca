// zelexpcmd: the export commands of the Generation section.
//   EXPORT_HEIGHTMAP file   EXPORT_HEIGHTRAW file   EXPORT_HEIGHTEXR file
//   EXPORT_COLORMAP file    EXPORT_NORMALMAP file   EXPORT_GLTF file
//   EXPORT_OBJ file         EXPORT format file (format: a command-line name)
//   EXPORT_LOD step         EXPORT_SHADOWS YES|NO
// A file name is one token directly after the command, like every text value.
// Paths are relative to the working directory of the program.
#pragma once
#include <cstdio>

// Runs cmd when it is an export command (true); false when it is none.
bool zelGenExportCommand(FILE* fp, const char* cmd);
