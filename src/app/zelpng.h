// zelpng: PNG files of 8-bit RGB pictures (screenshots), through libpng.
#pragma once
#include <string>
#include <vector>

// Writes a w x h RGB picture whose first row is the bottom one (as glReadPixels
// returns it) to path; false when the file cannot be written, with the reason
// in *why when why is given.
bool zelWritePNG(const char* path, int w, int h, const unsigned char* rgbBottomUp, std::string* why = nullptr);

// Reads any PNG as 8-bit RGB, first row the top one; false (outputs untouched)
// when the file is missing or is no valid PNG.
bool zelReadPNG(const char* path, int* w, int* h, std::vector<unsigned char>* rgbTopDown);
