// Placeholder bodies: replaced by the real implementation.
#include "export/zelexport.h"

bool zelExportXCModel(const char* expfile, zelXCMparams p) { return {}; }
