// zelexpcmd: the export commands of the Generation section.
//   EXPORT_HEIGHTMAP file   EXPORT_HEIGHTRAW file   EXPORT_HEIGHTEXR file
//   EXPORT_COLORMAP file    EXPORT_NORMALMAP file   EXPORT_GLTF file
//   EXPORT_OBJ file         EXPORT_NURBS file
//   EXPORT format file (format: a command-line name)
//   EXPORT_LOD step         EXPORT_SHADOWS YES|NO
// A file name is one token directly after the command, on the command's own
// line, of at most 127 characters; otherwise the command writes nothing and
// reports an error line. Paths are relative to the working directory.
#pragma once
#include <cstdio>

// Runs cmd when it is an export command (true); false when it is none.
bool zelGenExportCommand(FILE* fp, const char* cmd);
