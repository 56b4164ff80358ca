// Pictures of the documentation (see zelpicture.h).
#include "support/zelpicture.h"

#include <cstdio>
#include <cstdlib>

#include "app/zelpng.h"

// Compares a fresh RGB picture with a committed PNG, pixel by pixel. zelFileMatchesDocPicture
// decodes the fresh file and hands it to zelMatchesDocPicture, which loads the committed one,
// checks the sizes and leaves the count to zelPicturesAgree. A step that fails returns false with
// its reason in *why; on success *why is left alone.
std::string zelDocPicturePath(const std::string& name) {
  return std::string(ZEL_TEST_DATA) + "/../docs/images/" + name + ".png";
}

bool zelPicturesAgree(const std::string& name, int w, int h, const std::vector<unsigned char>& committed,
                      const std::vector<unsigned char>& fresh, zelPictureTolerance tol, std::string* why) {
  if (committed.size() != (size_t)w * h * 3 || fresh.size() != committed.size()) {
    *why = name + ": the pictures have different sizes";
    return false;
  }
  long differing = 0;
  for (size_t i = 0; i < committed.size(); i += 3) {
    bool off = false;
    // With a channel tolerance of 24, 100 against 124 still agrees and 100 against 125 does not.
    // One such channel is enough, and the pixel counts once however many are off.
    for (size_t c = i; c < i + 3; c++) off = off || std::abs(committed[c] - fresh[c]) > tol.channel;
    differing += off;
  }
  const double share = (double)differing / ((double)w * h);
  // At 800 x 600 a share of 0.01 lets 4800 of the 480000 pixels differ, but not 4801.
  if (share <= tol.share) return true;
  char text[256];
  snprintf(text, sizeof text, "%s.png: %.2f %% of the pixels differ by more than %d (at most %.2f %% may)",
           name.c_str(), 100 * share, tol.channel, 100 * tol.share);
  *why = text;
  return false;
}

bool zelMatchesDocPicture(const std::string& name, int w, int h, const std::vector<unsigned char>& rgbTopDown,
                          zelPictureTolerance tol, std::string* why) {
  int cw = 0, ch = 0;
  std::vector<unsigned char> committed;
  const std::string path = zelDocPicturePath(name);
  if (!zelReadPNG(path.c_str(), &cw, &ch, &committed)) {
    *why = "cannot read " + path;
    return false;
  }
  if (cw != w || ch != h || rgbTopDown.size() != (size_t)w * h * 3) {
    *why = name + ".png is " + std::to_string(cw) + " x " + std::to_string(ch) + ", the fresh picture " +
           std::to_string(w) + " x " + std::to_string(h);
    return false;
  }
  return zelPicturesAgree(name, w, h, committed, rgbTopDown, tol, why);
}

bool zelFileMatchesDocPicture(const std::string& name, const std::string& freshPng, zelPictureTolerance tol,
                              std::string* why) {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  if (!zelReadPNG(freshPng.c_str(), &w, &h, &rgb)) {
    *why = "cannot read the fresh picture " + freshPng;
    return false;
  }
  return zelMatchesDocPicture(name, w, h, rgb, tol, why);
}
