// The export formats as the documentation names them. Tests that cover every
// format take the list from here, never from the program's own table, so a
// format dropped from that table (or renamed) fails them.
#pragma once

struct zelNamedFormat {
  const char* name;     // --export FORMAT and EXPORT FORMAT
  const char* command;  // the script command
  bool sideFile;        // writes FILE.json beside the map
};

inline const zelNamedFormat kZelExportFormats[] = {
    {"heightmap", "EXPORT_HEIGHTMAP", true}, {"heightraw", "EXPORT_HEIGHTRAW", true},
    {"heightexr", "EXPORT_HEIGHTEXR", false}, {"colormap", "EXPORT_COLORMAP", false},
    {"normalmap", "EXPORT_NORMALMAP", false}, {"gltf", "EXPORT_GLTF", false},
    {"obj", "EXPORT_OBJ", false},             {"nurbs", "EXPORT_NURBS", false},
};
