#include <gtest/gtest.h>

#include "platform/Audio.h"
#include "platform/Effects.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Input.h"
#include "platform/ScriptedInput.h"

namespace {

// The showcase scene headless, driven by a script as a player would drive it.
class GuiShowcase : public ::testing::Test {
 protected:
  void SetUp() override {
    sy::Engine::get().reset();
    sy::Engine::get().setAssetRoot(STUNTYARD_ASSET_DIR);
    sy::Screen::setSize(1280, 720);
    sy::Gui::reloadStyles();
    sy::Gui::install(false);
  }
  void TearDown() override {
    sy::Input::removeSource(&script);
    sy::Engine::get().reset();
  }
  sy::ScriptedInput script;
};

TEST_F(GuiShowcase, ButtonSetsOffFireworksAndSliderDrivesTheHum) {
  ASSERT_TRUE(sy::Engine::get().loadSceneNow("ShowcaseTest"));
  auto* fireworks = sy::Engine::get().find("FireWorks")->getComponent<sy::ParticleSystem>();
  auto* hum = sy::Engine::get().find("Engine Sound")->getComponent<sy::AudioSource>();
  auto* barrier = sy::Engine::get().findPath("Course/Barrier")->getComponent<sy::Animation>();
  ASSERT_TRUE(fireworks && hum && barrier);
  EXPECT_TRUE(hum->isPlaying());
  EXPECT_FALSE(fireworks->isPlaying());

  // The button's centre is GUI (1160, 630), screen (1160, 90). The slider's
  // middle row, GUI y 673, is screen y 47; dragging past its right end sets
  // the highest pitch.
  std::string err;
  ASSERT_TRUE(script.parse("3 tap 1160 90\n6 pointer down 0 1100 47\n7 pointer move 1300 47\n8 pointer up 0 1300 47\n",
                           err))
      << err;
  sy::Input::addSource(&script);
  for (int i = 0; i < 10; ++i) sy::Engine::get().runFrame(1.0f / 60.0f);
  EXPECT_TRUE(fireworks->isPlaying());
  EXPECT_GT(fireworks->particleCount(), 0);
  EXPECT_EQ(hum->pitch, 2.0f);
  EXPECT_TRUE(barrier->isPlaying("Swing"));
  EXPECT_GT(sy::Engine::get().findPath("Course/Barrier/Arm")->transform().localEulerAngles().z, 0.0f);
}

}  // namespace
