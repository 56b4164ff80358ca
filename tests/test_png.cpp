// Guards the screenshot files: rows written bottom-up come back top-down with
// every byte intact, and unwritable or invalid files are reported, not crashed on.
#include "app/zelpng.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

TEST(Png, RoundTripFlipsRowOrder) {
  const int w = 5, h = 3;  // odd width: rows are not 4-byte aligned
  std::vector<unsigned char> bottomUp(w * h * 3);
  for (size_t i = 0; i < bottomUp.size(); i++) bottomUp[i] = static_cast<unsigned char>(i * 7 + 1);
  std::string path = "/tmp/zelpng_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(zelWritePNG(path.c_str(), w, h, bottomUp.data()));
  int rw = 0, rh = 0;
  std::vector<unsigned char> topDown;
  ASSERT_TRUE(zelReadPNG(path.c_str(), &rw, &rh, &topDown));
  std::remove(path.c_str());
  ASSERT_EQ(rw, w);
  ASSERT_EQ(rh, h);
  ASSERT_EQ(topDown.size(), bottomUp.size());
  for (int row = 0; row < h; row++)
    for (int k = 0; k < w * 3; k++)
      ASSERT_EQ(topDown[row * w * 3 + k], bottomUp[(h - 1 - row) * w * 3 + k]) << "row " << row << " byte " << k;
}

TEST(Png, FailuresAreReported) {
  unsigned char px[3] = {1, 2, 3};
  EXPECT_FALSE(zelWritePNG("/nonexistent-dir/x.png", 1, 1, px));
  EXPECT_FALSE(zelWritePNG("/tmp/never.png", 0, 1, px));

  // Each failure gives its reason, a write past the file-size limit included
  // (libpng alone would say nothing the user can act on).
  std::vector<unsigned char> noise(300 * 300 * 3);
  for (size_t i = 0; i < noise.size(); i++) noise[i] = (unsigned char)(i * 2654435761u >> 13);
  const std::string big = "/tmp/zelpng_big_" + std::to_string(getpid()) + ".png";
  struct Case {
    const char* path;
    int w;
    const unsigned char* rgb;
    long limit;  // file-size limit in bytes, 0 for none
    const char* why;
  } cases[] = {{"/nonexistent-dir/x.png", 1, px, 0, "No such file or directory"},
               {"/tmp/never.png", 0, px, 0, "no picture to write"},
               {big.c_str(), 300, noise.data(), 4096, "File too large"}};
  for (const Case& c : cases) {
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = {(rlim_t)c.limit, old.rlim_max};
    if (c.limit) setrlimit(RLIMIT_FSIZE, &small);
    std::string why;
    const bool written = zelWritePNG(c.path, c.w, 300, c.rgb, &why);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written) << c.path;
    EXPECT_EQ(why, c.why) << c.path;
  }
  EXPECT_FALSE(std::filesystem::exists(big));

  std::string junk = "/tmp/zelpng_junk_" + std::to_string(getpid()) + ".png";
  FILE* f = std::fopen(junk.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("not a picture", f);
  std::fclose(f);
  int w = 7, h = 7;
  std::vector<unsigned char> rgb(4, 9);
  EXPECT_FALSE(zelReadPNG(junk.c_str(), &w, &h, &rgb));
  EXPECT_FALSE(zelReadPNG("/nonexistent-dir/x.png", &w, &h, &rgb));
  std::remove(junk.c_str());
  EXPECT_EQ(w, 7);  // outputs untouched on failure
  EXPECT_EQ(rgb.size(), 4u);
}
