// Text resources by name, with the texture name rules.

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/TextResource.h"

namespace {

class TextResourceTest : public ::testing::Test {
 protected:
  // The asset root belongs to the one shared engine, so it is set again before each test.
  void SetUp() override { sy::Engine::get().setAssetRoot(std::string(STUNTYARD_FIXTURE_DIR) + "/remote"); }
};

TEST_F(TextResourceTest, ByNameFromTheTextFolder) {
  std::string text, err;
  ASSERT_TRUE(sy::TextResources::load("myxml", text, err)) << err;
  EXPECT_NE(text.find("<games>"), std::string::npos);
  EXPECT_TRUE(sy::TextResources::load("myxml.xml", text, err)) << err;
  // The earlier loads left text filled, so the empty check shows that hitting the limit clears the
  // output instead of leaving it cut short or stale.
  EXPECT_FALSE(sy::TextResources::load("myxml", text, err, 10));
  EXPECT_NE(err.find("longer than 10 bytes"), std::string::npos) << err;
  EXPECT_TRUE(text.empty());
}

TEST_F(TextResourceTest, RefusedAndMissingNamesAreErrors) {
  for (const char* name : {"../scenes/Empty", "/etc/passwd", "a\\b", "", "semi;colon", "nothing"}) {
    SCOPED_TRACE(name);
    // Stale text here proves that a refused or missing name clears the output.
    std::string text = "left over", err;
    EXPECT_FALSE(sy::TextResources::load(name, text, err));
    EXPECT_FALSE(err.empty());
    EXPECT_TRUE(text.empty());
  }
  EXPECT_EQ(sy::TextResources::path("../scenes/Empty"), "");
}

}  // namespace
