// Fuzz target of the height-map and mask readers: the input is a map file
// (16-bit PNG, raw 16-bit samples, EXR, or anything else), optionally
// followed by the marker "\n#side#\n" and the text of its side file
// (MAP.json). The map is imported as the land's heights (the importer tells
// the forms apart by their first bytes and reads the side file beside the
// map), then read as an IMAGE_MASK and laid over the land.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "export/zelheightin.h"
#include "fuzz/fuzz_support.h"
#include "terrain/zelmask.h"
#include "terrain/zelrivers.h"

static const char kSideMarker[] = "\n#side#\n";

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* end = data + size;
  const uint8_t* mark = std::search(data, end, kSideMarker, kSideMarker + sizeof kSideMarker - 1);
  zelFuzzBegin();
  const char* map = zelFuzzWrite(data, (size_t)(mark - data));
  if (mark == end)
    zelFuzzWriteBeside(".json", nullptr, 0);
  else
    zelFuzzWriteBeside(".json", mark + sizeof kSideMarker - 1, (size_t)(end - mark) - (sizeof kSideMarker - 1));
  std::string why;
  zelImportHeightMap(map, &why);
  zelMaskImage img;
  if (zelLoadMaskImage(map, img, why)) {
    std::vector<float> z = zelGridHeights();
    zelApplyImageMask(z.data(), zelGridSide(), img, 0.0f);
    zelSetGridHeights(z);
  }
  zelFuzzEnd();
  return 0;
}
