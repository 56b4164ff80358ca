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

// The file name of a command: the next token, on the line of the command, of
// at most 127 characters (ZEL_TOKEN_LEN - 1), read into `file`. Otherwise
// false with one error line; the rest of a longer name is read too, so that
// it runs as no command. A token cut by the end of the file carries the end
// mark: no file name.
bool zelScanFileName(FILE* fp, const char* cmd, char* file);
