/*
 * Checks the arithmetic that turns a button's authored width and height, a page width and a
 * reference size into two divisors, which give the drawn size when a screen width is divided by
 * them. The results live in static fields, so one step leaves its value for the next, and the
 * tests call the steps singly and as a whole.
 */
#include <gtest/gtest.h>

#include "core/guiControl.h"
#include "platform/TypeInfo.h"

namespace {

class GuiControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fields are class-wide and outlive a test, so zeroing them keeps one test's results out
    // of the next.
    guiControl::zval = guiControl::xval = guiControl::xdashval = guiControl::ydashval = 0;
    guiControl::buttonwidth = guiControl::buttonheight = guiControl::pageres = guiControl::minscreen = 0;
  }
};

TEST_F(GuiControlTest, DesignExampleKeepsTheAuthoredSizeOnTheDesignPage) {
  // 256 / 128 = 2, 256 * 480 / 1280 = 96, 480 / 96 = 5, and 2 * 5 = 10.
  guiControl::buttoncalculations(256, 128, 1280, 480);
  EXPECT_EQ(guiControl::xval, 2.0f);
  EXPECT_EQ(guiControl::xdashval, 96.0f);
  EXPECT_EQ(guiControl::ydashval, 5.0f);
  EXPECT_EQ(guiControl::zval, 10.0f);
  // A 1280-pixel screen shows it at 256 x 128.
  EXPECT_EQ(1280.0f / guiControl::ydashval, 256.0f);
  EXPECT_EQ(1280.0f / guiControl::zval, 128.0f);
}

TEST_F(GuiControlTest, MinscreenCancelsOut) {
  // The reference size multiplies in one step and divides in the next, leaving 1280 / 256 = 5; the
  // tolerance allows for rounding in between.
  for (float m : {1.0f, 480.0f, 3.7f, 0.001f, 10000.0f}) {
    guiControl::buttoncalculations(256, 128, 1280, m);
    EXPECT_NEAR(guiControl::ydashval, 5.0f, 5e-6f) << m;
    EXPECT_NEAR(guiControl::zval, 10.0f, 1e-5f) << m;
    EXPECT_FLOAT_EQ(guiControl::xdashval, 256.0f * m / 1280.0f) << m;
  }
  guiControl::buttoncalculations(256, 128, 1280, 1);
  EXPECT_FLOAT_EQ(guiControl::xdashval, 0.2f);
}

TEST_F(GuiControlTest, EachOperationStoresItsOwnResult) {
  guiControl::xfun(3, 4);
  EXPECT_EQ(guiControl::xval, 0.75f);
  // Multiplication first: (100 * 480) / 800 is exactly 60 in float, while
  // 100 * (480 / 800) would round to 60.0000038.
  guiControl::xdashfun(100, 800, 480);
  EXPECT_EQ(guiControl::xdashval, 60.0f);
  guiControl::ydashfun(480, 37.5f);  // takes its argument, not the stored xdashval
  EXPECT_EQ(guiControl::ydashval, 12.8f);
  EXPECT_EQ(guiControl::xdashval, 60.0f);
  guiControl::zfun();
  EXPECT_EQ(guiControl::zval, 0.75f * 12.8f);
}

TEST_F(GuiControlTest, ParameterNamedFieldsAreNeverTouched) {
  // The arguments share these fields' names, yet must not be stored in them.
  guiControl::buttoncalculations(300, 100, 1280, 480);
  EXPECT_EQ(guiControl::buttonwidth, 0.0f);
  EXPECT_EQ(guiControl::buttonheight, 0.0f);
  EXPECT_EQ(guiControl::pageres, 0.0f);
  EXPECT_EQ(guiControl::minscreen, 0.0f);
}

TEST_F(GuiControlTest, ClassWideFieldsAreRegistered) {
  for (const char* f : {"zval", "xval", "xdashval", "ydashval", "buttonwidth", "buttonheight", "pageres", "minscreen"})
    EXPECT_NE(sy::ClassFields::find(std::string("guiControl.") + f), nullptr) << f;
  guiControl::buttoncalculations(256, 128, 1280, 480);
  EXPECT_EQ(sy::ClassFields::get("guiControl.zval"), sy::Value(10.0f));
  std::string err;
  // Writing through the registry by text must reach the same static that the code reads.
  ASSERT_TRUE(sy::ClassFields::setFromText("guiControl.xval", "4", err)) << err;
  EXPECT_EQ(guiControl::xval, 4.0f);
  EXPECT_NE(sy::TypeRegistry::find("guiControl"), nullptr);
}

}  // namespace
