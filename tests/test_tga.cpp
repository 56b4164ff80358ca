// Guards the TGA loader: accepted and refused headers with their codes, the
// BGR(A) to RGB(A) exchange, and that a refused or truncated file uploads nothing.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/zeltest.h"
#include "core/zelgfx.h"
#include "render/zeltga.h"
#include "terrain/zeldef.h"

namespace {

// Feeds TGA files, written to a temporary directory or shipped, to loadTGA and looks at both the
// returned code and what reached the graphics layer. SetUp puts recordUpload in
// zelGfx.uploadTexture, so an accepted image ends up in the shared uploads list, and empties that
// list so that counts start from zero in each test. The bytes of the written files follow a known
// pattern, which lets expected pixels be computed from their offsets.
struct Upload {
  int id, w, h;
  zelTexFormat fmt;
  std::vector<unsigned char> pixels;
};
std::vector<Upload> uploads;

void recordUpload(int id, int w, int h, zelTexFormat fmt, const unsigned char* px) {
  // Formats other than RGBA and RGB count as one byte per pixel, so a 2 x 8 alpha image copies 16
  // bytes.
  size_t bpp = fmt == ZEL_TEX_RGBA ? 4 : fmt == ZEL_TEX_RGB ? 3 : 1;
  uploads.push_back({id, w, h, fmt, std::vector<unsigned char>(px, px + (size_t)w * h * bpp)});
}

class TgaTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    uploads.clear();
    zelGfx.uploadTexture = recordUpload;
  }
  // A file with the given header fields and pixel bytes (value i % 251 at byte i,
  // `missing` bytes short of a full image).
  std::string writeTga(int cmapType, int type, int w, int h, int bits, long missing = 0) {
    std::vector<unsigned char> f(18, 0);
    f[1] = (unsigned char)cmapType;
    f[2] = (unsigned char)type;
    // Sides are stored low byte first: 512 becomes 0, 2.
    f[12] = w & 255, f[13] = (w >> 8) & 255;
    f[14] = h & 255, f[15] = (h >> 8) & 255;
    f[16] = (unsigned char)bits;
    long bytes = (long)w * h * (bits / 8) - missing;
    // The period 251 is a multiple of neither 3 nor 4, so the pattern does not restart on the same
    // channel each time and misplaced bytes show up.
    for (long i = 0; i < bytes; i++) f.push_back((unsigned char)(i % 251));
    std::string path = ::testing::TempDir() + "test.tga";
    std::ofstream(path, std::ios::binary).write((const char*)f.data(), f.size());
    return path;
  }
};

TEST_F(TgaTest, TrueColourFilesLoadWithRedAndBlueExchanged) {
  ASSERT_EQ(loadTGA(writeTga(0, 2, 256, 64, 24).c_str(), TX_TERRAIN), TGA_OK);
  ASSERT_EQ(uploads.size(), 1u);
  const Upload& rgb = uploads[0];
  EXPECT_EQ(rgb.id, TX_TERRAIN);
  EXPECT_EQ(rgb.w, 256);
  EXPECT_EQ(rgb.h, 64);
  EXPECT_EQ(rgb.fmt, ZEL_TEX_RGB);
  EXPECT_EQ(texFormat, ZEL_TEX_RGB);
  // The first, second and last pixel catch a loop that stops early or steps wrongly; pixel 1 must
  // read 5, 4, 3.
  for (size_t p : {(size_t)0, (size_t)1, (size_t)256 * 64 - 1}) {
    size_t i = p * 3;
    EXPECT_EQ(rgb.pixels[i], (i + 2) % 251) << p;  // red came from byte 2
    EXPECT_EQ(rgb.pixels[i + 1], (i + 1) % 251) << p;
    EXPECT_EQ(rgb.pixels[i + 2], i % 251) << p;
  }

  ASSERT_EQ(loadTGA(writeTga(0, 2, 512, 512, 32).c_str(), TX_SKY), TGA_OK);
  const Upload& rgba = uploads.back();
  EXPECT_EQ(rgba.fmt, ZEL_TEX_RGBA);
  EXPECT_EQ(rgba.id, TX_SKY);
  size_t last = ((size_t)512 * 512 - 1) * 4;
  EXPECT_EQ(rgba.pixels[last], (last + 2) % 251);
  EXPECT_EQ(rgba.pixels[last + 2], last % 251);
  EXPECT_EQ(rgba.pixels[last + 3], (last + 3) % 251);  // alpha stays
}

TEST_F(TgaTest, GreyscaleBecomesAnAlphaTextureUnchanged) {
  ASSERT_EQ(loadTGA(writeTga(0, 3, 2, 8, 8).c_str(), TX_WATER), TGA_OK);
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].fmt, ZEL_TEX_ALPHA);
  for (int i = 0; i < 16; i++) EXPECT_EQ(uploads[0].pixels[i], i);
  // Type and depth are tested apart: greyscale type with 24 bits loads as RGB.
  ASSERT_EQ(loadTGA(writeTga(0, 3, 4, 4, 24).c_str(), TX_WATER), TGA_OK);
  EXPECT_EQ(uploads.back().fmt, ZEL_TEX_RGB);
}

TEST_F(TgaTest, RefusedFilesReturnTheirCodeAndUploadNothing) {
  struct Case {
    const char* what;
    int cmap, type, w, h, bits;
    long missing;
    int code;
  } cases[] = {
      {"side 1024", 0, 2, 1024, 1024, 24, 0, TGA_BAD_SIZE},
      {"width 1", 0, 2, 1, 64, 24, 0, TGA_BAD_SIZE},
      {"height 3", 0, 2, 64, 3, 24, 0, TGA_BAD_SIZE},
      {"RLE", 0, 10, 64, 64, 24, 0, TGA_BAD_TYPE},
      {"colour-mapped", 1, 1, 64, 64, 8, 0, TGA_BAD_TYPE},
      {"colour map with true-colour type", 1, 2, 64, 64, 24, 0, TGA_BAD_TYPE},
      {"16 bits", 0, 2, 64, 64, 16, 0, TGA_BAD_BITS},
      {"truncated pixels", 0, 2, 64, 64, 24, 1, TGA_BAD_DATA},
      {"header only", 0, 2, 64, 64, 32, 64 * 64 * 4, TGA_BAD_DATA},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same file; "header only" leaves out 64 * 64 * 4 bytes, so just the
    // 18 header bytes remain.
    std::string path = writeTga(c.cmap, c.type, c.w, c.h, c.bits, c.missing);
    EXPECT_EQ(loadTGA(path.c_str(), TX_TERRAIN), c.code) << c.what;
  }
  EXPECT_EQ(loadTGA("/nonexistent/none.tga", TX_TERRAIN), TGA_NO_FILE);
  // Checked once after all cases, as a stray upload from one of them would leave the list
  // non-empty.
  EXPECT_TRUE(uploads.empty());
}

TEST_F(TgaTest, AcceptedSidesArePowersOfTwoFrom2To512) {
  for (int x = -1; x <= 1100; x++) {
    // x & (x - 1) clears the lowest set bit: 64 gives 0, 96 gives 64. It also gives 0 for 0 and 1,
    // hence the lower bound.
    bool power = x >= 2 && x <= 512 && (x & (x - 1)) == 0;
    ASSERT_EQ(checkSize(x), power ? 1 : 0) << x;
  }
}

TEST_F(TgaTest, ShippedTexturesLoad) {
  for (const char* name : {"terrain.tga", "water.tga", "sky.tga"}) {
    std::string path = std::string(ZEL_TEST_DATA) + "/" + name;
    EXPECT_EQ(loadTGA(path.c_str(), TX_TERRAIN), TGA_OK) << name;
  }
  EXPECT_EQ(uploads.size(), 3u);
}

}  // namespace
