#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/render/MipChain.h"

namespace {

using sy::Image;
using sy::render::mipChain;

// Each texel's grey is its index times `step`, so every average is known.
Image ramp(int w, int h, int step) {
  Image im;
  im.width = w;
  im.height = h;
  im.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int i = 0; i < w * h; ++i) {
    auto v = static_cast<uint8_t>((i * step) % 256);
    im.rgba[i * 4 + 0] = v;
    im.rgba[i * 4 + 1] = static_cast<uint8_t>(255 - v);
    im.rgba[i * 4 + 2] = v;
    im.rgba[i * 4 + 3] = 255;
  }
  return im;
}

struct SizeCase {
  const char* name;
  int w, h;
  std::vector<std::pair<int, int>> levels;
};

class MipChainSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(MipChainSizes, HalvesDownToOneTexelRoundingDown) {
  const SizeCase& c = GetParam();
  std::vector<Image> levels = mipChain(ramp(c.w, c.h, 1));
  ASSERT_EQ(levels.size(), c.levels.size());
  for (size_t i = 0; i < levels.size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    EXPECT_EQ(levels[i].width, c.levels[i].first);
    EXPECT_EQ(levels[i].height, c.levels[i].second);
    EXPECT_EQ(levels[i].rgba.size(), static_cast<size_t>(levels[i].width) * levels[i].height * 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, MipChainSizes,
                         testing::Values(SizeCase{"square", 4, 4, {{2, 2}, {1, 1}}},
                                         SizeCase{"wide", 8, 2, {{4, 1}, {2, 1}, {1, 1}}},
                                         SizeCase{"tall_strip", 1, 8, {{1, 4}, {1, 2}, {1, 1}}},
                                         SizeCase{"odd", 5, 3, {{2, 1}, {1, 1}}},
                                         SizeCase{"one_texel", 1, 1, {}},
                                         SizeCase{"empty", 0, 0, {}}),
                         [](const testing::TestParamInfo<SizeCase>& i) { return std::string(i.param.name); });

TEST(MipChain, EachTexelIsTheRoundedAverageOfTheTexelsItCovers) {
  // 2 x 2 blocks of a 4 x 2 picture: greys 0,10 over 40,50 and 20,30 over 60,70.
  std::vector<Image> levels = mipChain(ramp(4, 2, 10));
  ASSERT_FALSE(levels.empty());
  const Image& l1 = levels[0];
  EXPECT_EQ(l1.rgba[0], 25);
  EXPECT_EQ(l1.rgba[1], 230);  // the inverted channel averages the same way
  EXPECT_EQ(l1.rgba[3], 255);
  EXPECT_EQ(l1.rgba[4], 45);
  // Rounded to nearest, not down: 0, 1, 1, 1 averages to 0.75.
  Image im = ramp(2, 2, 0);
  im.rgba[4] = im.rgba[8] = im.rgba[12] = 1;
  EXPECT_EQ(mipChain(im)[0].rgba[0], 1);
}

TEST(MipChain, AnOddEdgeFoldsItsLastTexelsInsteadOfDroppingThem) {
  // 3 x 1: greys 0, 30, 90. Dropping the last would give 15; folding gives 40.
  Image im = ramp(3, 1, 30);
  im.rgba[8] = 90;
  std::vector<Image> levels = mipChain(im);
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0].rgba[0], 40);
  // 5 x 5 of one bright corner texel: it still shows in the 1 x 1 level.
  Image dot = ramp(5, 5, 0);
  dot.rgba[(5 * 5 - 1) * 4] = 250;
  std::vector<Image> chain = mipChain(dot);
  ASSERT_FALSE(chain.empty());
  EXPECT_GT(chain.back().rgba[0], 0);
}

TEST(MipChain, ACoveragePictureHalvesItsOneChannel) {
  // 4 x 2 coverage: 0, 40, 80, 120 over 20, 60, 100, 140.
  Image im = Image::coverage(4, 2);
  for (int i = 0; i < 8; ++i) im.rgba[i] = static_cast<uint8_t>((i % 4) * 40 + (i / 4) * 20);
  std::vector<Image> levels = mipChain(im);
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0].channels, 1);
  EXPECT_EQ(levels[0].rgba, (std::vector<uint8_t>{30, 110}));
  EXPECT_EQ(levels[1].rgba, (std::vector<uint8_t>{70}));
}

TEST(MipChain, KeepsTheMeanBrightnessOfAPowerOfTwoPicture) {
  Image im = ramp(16, 8, 7);
  double mean = 0;
  for (int i = 0; i < 16 * 8; ++i) mean += im.rgba[i * 4];
  mean /= 16 * 8;
  std::vector<Image> levels = mipChain(im);
  ASSERT_FALSE(levels.empty());
  // Four roundings of at most half a step each.
  EXPECT_NEAR(levels.back().rgba[0], mean, 2.0);
}

}  // namespace
