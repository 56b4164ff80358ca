// The export formats as the documentation names them. Tests that cover every
// format take the list from here, never from the program's own table, so a
// format dropped from that table (or renamed) fails them.
#pragma once

struct zelNamedFormat {
  const char* name;     // --export FORMAT and EXPORT FORMAT
  const char* command;  // the script command
};

inline const zelNamedFormat kZelExportFormats[] = {
    {"heightmap", "EXPORT_HEIGHTMAP"},       {"heightraw", "EXPORT_HEIGHTRAW"},
    {"heightexr", "EXPORT_HEIGHTEXR"},       {"colormap", "EXPORT_COLORMAP"},
    {"normalmap", "EXPORT_NORMALMAP"},       {"gltf", "EXPORT_GLTF"},
    {"obj", "EXPORT_OBJ"},                   {"gltftextured", "EXPORT_GLTFTEXTURED"},
    {"splatmap", "EXPORT_SPLATMAP"},         {"slopemask", "EXPORT_SLOPEMASK"},
    {"flowmask", "EXPORT_FLOWMASK"},         {"sedimentmask", "EXPORT_SEDIMENTMASK"},
    {"drainagemask", "EXPORT_DRAINAGEMASK"}, {"depthmask", "EXPORT_DEPTHMASK"},
    {"shadowmask", "EXPORT_SHADOWMASK"},
    {"aomask", "EXPORT_AOMASK"},             {"plantscsv", "EXPORT_PLANTSCSV"},
    {"plantsjson", "EXPORT_PLANTSJSON"},     {"nurbs", "EXPORT_NURBS"},
};
