// The settings screen, the sound toggle and the background music as
// shipped: layout and entrance, home, mute through scene loads and pauses,
// one music source for the whole run.

#include <gtest/gtest.h>

#include "menus_support.h"
#include "screens/helpPop.h"
#include "screens/setting.h"
#include "screens/sounds.h"

using menutest::MenuTest;
using sy::Engine;

TEST_F(MenuTest, SettingsSlidesItsButtonsInAndHomeLeaves) {
  ship({"Settings"});
  stub("Menu");
  open("Settings");
  EXPECT_LT(camtest::centreOf("home_button").x, 0.0f) << "starts off screen to the left";
  frames(150);  // the last slide ends 2.5 s in
  const sy::Rect home = camtest::image("home_button")->screenRect();
  EXPECT_FLOAT_EQ(home.x, 0.2f * 1280);
  EXPECT_FLOAT_EQ(home.width, 150.0f);
  EXPECT_FLOAT_EQ(camtest::image("soundicon")->screenRect().x, 0.585f * 1280);
  EXPECT_FLOAT_EQ(camtest::image("settingsBG")->color.a, 1.0f);
  // A tap outside home does nothing.
  tap({5, 5});
  EXPECT_EQ(scene(), "Settings");
  press("home_button");
  EXPECT_EQ(scene(), "Menu");
}

TEST_F(MenuTest, SettingsImagesFollowTheScreenWidth) {
  ship({"Settings"});
  sy::Screen::setSize(800, 480);
  open("Settings");
  frames(150);
  const sy::Rect home = camtest::image("home_button")->screenRect();
  EXPECT_FLOAT_EQ(home.width, 150.0f * 800 / 1280);
  EXPECT_FLOAT_EQ(home.height, 150.0f * 800 / 1280);
  // Each image is sized once: the backdrop and the panel too.
  EXPECT_FLOAT_EQ(camtest::image("settingsBG")->screenRect().width, 640.0f * 800 / 1280);
  EXPECT_FLOAT_EQ(camtest::image("dummymenu")->screenRect().width, 800.0f);
}

TEST_F(MenuTest, MuteTogglesTheListenerAndHoldsThroughLoadsAndPauses) {
  ship({"Settings"});
  stub("Menu");
  open("Settings");
  frames(150);
  sy::ScreenImage* icon = camtest::image("soundicon");
  press("soundicon");
  EXPECT_TRUE(mute::mute1);
  EXPECT_EQ(sy::AudioListener::volume(), 0.0f);
  ASSERT_TRUE(icon->texture);
  EXPECT_EQ(icon->texture->name(), "menu/sound_off");
  // A scene load and a pause of the whole game leave it muted.
  open("Menu");
  sy::Time::setTimeScale(0);
  frames(3);
  sy::Time::setTimeScale(1);
  EXPECT_EQ(sy::AudioListener::volume(), 0.0f);
  open("Settings");
  frames(150);
  EXPECT_EQ(camtest::image("soundicon")->texture->name(), "menu/sound_off");
  press("soundicon");
  EXPECT_FALSE(mute::mute1);
  EXPECT_EQ(sy::AudioListener::volume(), 1.0f);
  EXPECT_EQ(camtest::image("soundicon")->texture->name(), "menu/sound_on");
}

TEST_F(MenuTest, MusicPlaysOnceThroughEveryLoad) {
  ship({"gameConfigs", "Menu"});
  sounds::SoundSource.reset();
  // The start-up scene entered twice, as a second copy of the music would arrive.
  for (int i = 0; i < 2; ++i) {
    open("gameConfigs");
    frames(3);
  }
  std::vector<sounds*> players = Engine::get().findComponents<sounds>();
  ASSERT_EQ(players.size(), 1u);
  ASSERT_TRUE(sounds::SoundSource);
  EXPECT_TRUE(sounds::SoundSource->isPlaying());
  EXPECT_TRUE(sounds::SoundSource->loop);
  EXPECT_EQ(sounds::SoundSource->clip->name, "music");
  sy::AudioSource* first = sounds::SoundSource.get();
  open("Menu");
  frames(2);
  EXPECT_EQ(sounds::SoundSource.get(), first) << "the same source plays on";
  EXPECT_EQ(Engine::get().findComponents<sy::AudioSource>().size(), 1u);
}

TEST(HelpPop, CloseButtonIsASquareThatFollowsTheWidth) {
  struct Case {
    int w, h;
  } cases[] = {{1280, 720}, {800, 480}, {2560, 1080}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    const sy::Rect r = helpPop::closeInset(c.w, c.h);
    EXPECT_FLOAT_EQ(r.x, static_cast<float>(c.w) / 2.2f);
    EXPECT_FLOAT_EQ(r.y, static_cast<float>(c.h) / 2.8f);
    EXPECT_EQ(r.width, static_cast<float>(c.w / 25));
    EXPECT_EQ(r.height, r.width);
  }
}

TEST_F(MenuTest, HelpPopSizesTheCloseButtonOnItsFirstFrame) {
  writeScene("Help", R"({"objects": [
    {"name": "helpClose", "scale": [0, 0, 1], "components": [{"type": "ScreenImage", "pixelInset": [0, 0, 10, 10]}]},
    {"name": "Help", "components": [{"type": "helpPop"}]}]})");
  open("Help");
  EXPECT_EQ(camtest::image("helpClose")->pixelInset, helpPop::closeInset(1280, 720));
}
