// The windowed runtime drawing a real scene through GL (Mesa's llvmpipe under
// SDL's offscreen driver, so no X server is needed).

#include <gtest/gtest.h>
#include <unistd.h>


#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Camera.h"
#include "platform/Effects.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Mesh.h"
#include "platform/Render.h"
#include "platform/ScreenImage.h"
#include "platform/ScreenText.h"
#include "platform/Text3D.h"
#include "platform/Window.h"
#include "platform/render/Font.h"

namespace {

namespace fs = std::filesystem;
using sy::Color;
using sy::Engine;
using sy::Window;

struct Frame {
  std::vector<unsigned char> rgba;
  int w = 0, h = 0;
  // x from the left, y from the bottom, as screen rectangles count.
  Color at(int x, int y) const {
    const unsigned char* p = &rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  }
};

bool near(const Color& a, const Color& b, float tol = 2.5f / 255.0f) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

std::string str(const Color& c) {
  return "(" + std::to_string(int(c.r * 255)) + "," + std::to_string(int(c.g * 255)) + "," +
         std::to_string(int(c.b * 255)) + ")";
}

class WindowRender : public ::testing::Test {
 protected:
  void SetUp() override {
    // The offscreen driver gives GL without an X server; a developer may pick another.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine::get().reset();
    Engine::get().setAssetRoot(STUNTYARD_ASSET_DIR);
    sy::Input::reset();
    std::string err;
    sy::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.hidden = true;
    o.vsync = false;
    if (!Window::open(o, &err)) GTEST_SKIP() << "no GL context can be created here: " << err;
  }
  void TearDown() override {
    Engine::get().reset();
    Window::close();
  }
  // One frame of the loop a windowed run uses.
  void frame() {
    ASSERT_TRUE(Window::pumpEvents());
    Engine::get().runFrame(1.0f / 60.0f);
    Window::present();
  }
  Frame grab() {
    Frame f;
    EXPECT_TRUE(Window::readPixels(f.rgba, f.w, f.h));
    return f;
  }
};

TEST_F(WindowRender, ShowcaseDrawsTheScreenImageExactlyOverItsRectangleAndSkyAround) {
  ASSERT_TRUE(Engine::get().loadSceneNow("ShowcaseTest"));
  frame();
  Frame f = grab();
  ASSERT_EQ(f.w, 1280);
  ASSERT_EQ(f.h, 720);

  auto* panel = Engine::get().find("ShowcasePanel")->getComponent<sy::ScreenImage>();
  ASSERT_TRUE(panel);
  sy::Rect r = panel->screenRect();
  EXPECT_EQ(r, sy::Rect(64, 576, 220, 90));  // 0.05 * 1280, 0.8 * 720
  const Color want = panel->color;
  int l = static_cast<int>(r.x), b = static_cast<int>(r.y), rt = static_cast<int>(r.xMax()), t = static_cast<int>(r.yMax());
  // Corners and edges inside, clear of the badge drawn over its middle.
  for (auto [x, y] : {std::pair{l, b}, {rt - 1, b}, {l, t - 1}, {rt - 1, t - 1}, {l + 5, b + 40}, {rt - 4, b + 45}})
    EXPECT_TRUE(near(f.at(x, y), want)) << x << "," << y << " is " << str(f.at(x, y));
  // One pixel outside each edge is sky, not the image.
  for (auto [x, y] : {std::pair{l - 1, b + 45}, {rt, b + 45}, {l + 100, b - 1}, {l + 100, t}}) {
    Color c = f.at(x, y);
    EXPECT_FALSE(near(c, want, 0.1f)) << x << "," << y << " is " << str(c);
    EXPECT_GT(c.b, c.r) << "sky at " << x << "," << y << " is " << str(c);
  }
  // Sky high up is bluer than sky near the horizon (a gradient, not a flat clear).
  Color high = f.at(1200, 715), low = f.at(1200, 560);
  EXPECT_LT(high.r, low.r) << str(high) << " vs " << str(low);

  // Everything drew: the course, its shadows, the screen layer and the glyphs.
  const sy::RenderStats& s = sy::Render::lastStats();
  EXPECT_GE(s.meshesDrawn, 20);
  EXPECT_GE(s.shadowCasters, 20);
  EXPECT_EQ(s.screenItems, 4);
  EXPECT_GT(s.textGlyphs, 30);
}

// A world drawn below full size is scaled up over the whole frame, while the
// screen layer stays at full size, pixel-exact.
TEST_F(WindowRender, AScaledWorldFillsTheFrameAndTheScreenLayerStaysSharp) {
  ASSERT_TRUE(Engine::get().loadSceneNow("ShowcaseTest"));
  Engine::get().setTimeScale(0);
  frame();
  Frame full = grab();
  struct Case {
    float scale;
    int w, h;
  };
  for (Case c : {Case{0.5f, 640, 360}, Case{0.75f, 960, 540}, Case{0.1f, 320, 180}}) {  // 0.1 is held at 0.25
    SCOPED_TRACE(c.scale);
    sy::Render::setRenderScale(c.scale);
    frame();
    Frame f = grab();
    EXPECT_EQ(sy::Render::lastStats().worldWidth, c.w);
    EXPECT_EQ(sy::Render::lastStats().worldHeight, c.h);
    ASSERT_EQ(f.w, 1280);
    // The panel's edge pixels exactly as at full size, the sky beside them too.
    auto* panel = Engine::get().find("ShowcasePanel")->getComponent<sy::ScreenImage>();
    sy::Rect r = panel->screenRect();
    int l = static_cast<int>(r.x), b = static_cast<int>(r.y);
    EXPECT_TRUE(near(f.at(l, b), panel->color)) << str(f.at(l, b));
    EXPECT_GT(f.at(l - 1, b + 45).b, f.at(l - 1, b + 45).r) << str(f.at(l - 1, b + 45));
    // The world reaches every corner (no black border left by a small viewport)
    // and looks broadly as at full size.
    for (auto [x, y] : {std::pair{2, 2}, {1277, 2}, {2, 717}, {1277, 717}, {640, 200}}) {
      Color a = f.at(x, y), want = full.at(x, y);
      EXPECT_GT(a.r + a.g + a.b, 0.15f) << x << "," << y << " is " << str(a);
      EXPECT_TRUE(near(a, want, 0.12f)) << x << "," << y << " is " << str(a) << ", full size " << str(want);
    }
  }
  sy::Render::setRenderScale(1);
  frame();
  EXPECT_EQ(sy::Render::lastStats().worldWidth, 1280);
}

TEST_F(WindowRender, SunCastsAShadowOnTheGround) {
  ASSERT_TRUE(Engine::get().loadSceneNow("ShowcaseTest"));
  // A lone tall box on open ground, the sun straight above and a little behind.
  Engine& e = Engine::get();
  for (const char* hide : {"Course", "Tree 1", "Tree 2", "Tree 3", "Tree 4"}) e.find(hide)->setActive(false);
  e.find("Sun")->transform().setRotation(sy::Quat::euler(90, 0, 0));  // straight down
  auto* cam = sy::Camera::main();
  cam->transform().setPosition({0, 12, 0});
  cam->transform().setRotation(sy::Quat::euler(90, 0, 0));  // looking down at the origin
  sy::GameObject* post = e.createObject("Post");
  post->transform().setPosition({3, 2, 0});
  post->transform().setLocalScale({1, 4, 1});
  post->addComponent<sy::MeshFilter>()->shape = "box";
  post->addComponent<sy::MeshRenderer>();
  frame();
  Frame lit = grab();
  // Under the post from straight above the top face hides the ground: look
  // beside it with a slanted sun instead.
  e.find("Sun")->transform().setRotation(sy::Quat::euler(60, 90, 0));  // from -x, going +x and down
  frame();
  Frame shadowed = grab();
  sy::Vec3 beside = cam->worldToScreenPoint({5.5f, 0, 0});  // on the far side of the post from the sun
  sy::Vec3 open = cam->worldToScreenPoint({-3, 0, 4});
  Color inShadow = shadowed.at(static_cast<int>(beside.x), static_cast<int>(beside.y));
  Color inSun = shadowed.at(static_cast<int>(open.x), static_cast<int>(open.y));
  float lum = inShadow.r + inShadow.g + inShadow.b, lumSun = inSun.r + inSun.g + inSun.b;
  EXPECT_LT(lum, lumSun * 0.8f) << "shadow " << str(inShadow) << " sunlit " << str(inSun);
  // With the sun overhead that spot is in the open and lit like the rest.
  Color before = lit.at(static_cast<int>(beside.x), static_cast<int>(beside.y));
  EXPECT_GT(before.r + before.g + before.b, lum * 1.2f);
}

// The world pass uploads a picture the first time a mesh shows it, while the
// shadow map is bound for the meshes to read: the first frame of a scene used
// to come out without shadows (and the next one with them).
TEST_F(WindowRender, TheFrameThatUploadsAPictureKeepsItsShadows) {
  ASSERT_TRUE(Engine::get().loadSceneNow("ShowcaseTest"));
  Engine::get().setTimeScale(0);
  frame();
  Frame first = grab();
  frame();
  Frame next = grab();
  int differ = 0;
  for (int y = 0; y < 720; y += 8)
    for (int x = 0; x < 1280; x += 8) differ += !near(first.at(x, y), next.at(x, y), 1.5f / 255.0f);
  EXPECT_EQ(differ, 0) << "of " << (720 / 8) * (1280 / 8) << " points";
}

TEST_F(WindowRender, HiddenRenderersAndInactiveObjectsAreNotDrawn) {
  Engine& e = Engine::get();
  ASSERT_TRUE(e.loadSceneNow("ShowcaseTest"));
  frame();
  int all = sy::Render::lastStats().meshesDrawn;
  e.findPath("Course/Road")->getComponent<sy::MeshRenderer>()->hidden = true;
  e.findPath("Course/Ramp")->getComponent<sy::MeshRenderer>()->setEnabled(false);
  e.find("Tree 1")->setActive(false);  // three renderers
  frame();
  EXPECT_EQ(sy::Render::lastStats().meshesDrawn, all - 5);
}

TEST_F(WindowRender, WhatLiesOutsideTheViewIsNotDrawn) {
  Engine& e = Engine::get();
  ASSERT_TRUE(e.loadSceneNow("ShowcaseTest"));
  frame();
  int drawn = sy::Render::lastStats().meshesDrawn;
  sy::GameObject* behind = e.createObject("Behind the camera");
  behind->transform().setPosition({0, 7, -40});
  behind->addComponent<sy::MeshFilter>()->shape = "sphere";
  behind->addComponent<sy::MeshRenderer>();
  frame();
  EXPECT_EQ(sy::Render::lastStats().meshesDrawn, drawn);
  EXPECT_EQ(sy::Render::lastStats().meshesCulled, 1);
  // Once in front of the camera it is drawn.
  behind->transform().setPosition({0, 5, 0});
  frame();
  EXPECT_EQ(sy::Render::lastStats().meshesDrawn, drawn + 1);
}

TEST_F(WindowRender, ParticlesAreDrawnAsSoftSquares) {
  Engine& e = Engine::get();
  ASSERT_TRUE(e.loadSceneNow("ShowcaseTest"));
  frame();
  Frame before = grab();
  sy::GameObject* o = e.createObject("Sparks");
  o->transform().setPosition({0, 8, -6});  // in the sky part of the view
  auto* ps = o->addComponent<sy::ParticleSystem>();
  ps->preset = "fireworks";
  ps->play();
  ps->emit(200);
  frame();
  Frame after = grab();
  EXPECT_GT(sy::Render::lastStats().particlesDrawn, 100);
  int changed = 0;
  for (int y = 360; y < 720; y += 2)
    for (int x = 300; x < 980; x += 2) changed += !near(before.at(x, y), after.at(x, y), 8.0f / 255.0f);
  EXPECT_GT(changed, 100);
}

TEST_F(WindowRender, FadedImageBlendsWithWhatIsBehind) {
  Engine& e = Engine::get();
  ASSERT_TRUE(e.loadSceneNow("ShowcaseTest"));
  auto* panel = e.find("ShowcasePanel")->getComponent<sy::ScreenImage>();
  e.find("ShowcaseBadge")->setActive(false);
  panel->setAlpha(0.0f);
  frame();
  Color behind = grab().at(100, 620);
  panel->setAlpha(0.5f);
  frame();
  Color half = grab().at(100, 620);
  Color want{(panel->color.r + behind.r) / 2, (panel->color.g + behind.g) / 2, (panel->color.b + behind.b) / 2, 1};
  EXPECT_TRUE(near(half, want, 3.0f / 255.0f)) << str(half) << " vs " << str(want);
  EXPECT_EQ(sy::Render::lastStats().screenItems, 3);
}

TEST_F(WindowRender, LargerZDrawsInFront) {
  Engine& e = Engine::get();
  ASSERT_TRUE(e.loadSceneNow("ShowcaseTest"));
  auto make = [&](const char* name, float z, Color c) {
    sy::GameObject* o = e.createObject(name);
    o->transform().setPosition({0.5f, 0.5f, z});
    o->transform().setLocalScale({0, 0, 1});
    auto* img = o->addComponent<sy::ScreenImage>();
    img->color = c;
    img->pixelInset = {-20, -20, 40, 40};
    return img;
  };
  make("Front", 5, Color(0, 1, 0));
  make("Back", 4, Color(1, 0, 1));  // later in scene order, yet behind
  frame();
  EXPECT_TRUE(near(grab().at(640, 360), Color(0, 1, 0)));
}

TEST_F(WindowRender, ScaleAddsScreenFractionsCentredOnThePosition) {
  Engine& e = Engine::get();
  ASSERT_TRUE(e.loadSceneNow("ShowcaseTest"));
  sy::GameObject* o = e.createObject("Pop");
  o->transform().setPosition({0.5f, 0.5f, 10});
  o->transform().setLocalScale({0.25f, 0.5f, 1});
  auto* img = o->addComponent<sy::ScreenImage>();
  img->color = Color(1, 1, 0);
  img->pixelInset = {0, 0, 0, 0};
  EXPECT_EQ(img->screenRect(), sy::Rect(480, 180, 320, 360));
  frame();
  Frame f = grab();
  EXPECT_TRUE(near(f.at(480, 180), Color(1, 1, 0)));
  EXPECT_TRUE(near(f.at(799, 539), Color(1, 1, 0)));
  EXPECT_FALSE(near(f.at(800, 360), Color(1, 1, 0), 0.1f));
  EXPECT_FALSE(near(f.at(479, 360), Color(1, 1, 0), 0.1f));
}

TEST_F(WindowRender, ScreenTextIsDrawnInsideItsRectangle) {
  Engine& e = Engine::get();
  ASSERT_TRUE(e.loadSceneNow("ShowcaseTest"));
  for (const char* n : {"ShowcasePanel", "ShowcaseBadge", "ShowcaseHint"}) e.find(n)->setActive(false);
  auto* title = e.find("ShowcaseTitle")->getComponent<sy::ScreenText>();
  title->color = Color(1, 0, 0);
  frame();
  Frame f = grab();
  sy::Rect r = title->screenRect();
  ASSERT_GT(r.width, 200);
  ASSERT_GT(r.height, 20);
  // Upper-centre anchor at (0.5, 0.96): centred and hanging from y = 691.2.
  EXPECT_NEAR(r.center().x, 640, 1.0f);
  EXPECT_NEAR(r.yMax(), 0.96f * 720, 1.0f);
  int red = 0, redOutside = 0;
  for (int y = 400; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) {
      Color c = f.at(x, y);
      if (c.r > 0.8f && c.g < 0.25f && c.b < 0.25f) {
        bool inside = x >= r.x - 1 && x <= r.xMax() + 1 && y >= r.y - 1 && y <= r.yMax() + 1;
        (inside ? red : redOutside)++;
      }
    }
  EXPECT_GT(red, 500);  // the glyphs
  EXPECT_EQ(redOutside, 0);
}

// Glyphs are stored as one coverage byte a texel; on screen each must still
// be the text's colour at exactly that coverage over what is behind it.
TEST_F(WindowRender, GlyphPixelsAreTheTextColourAtTheAtlasCoverage) {
  Engine& e = Engine::get();
  sy::render::FontAtlas::get().reset();
  auto* text = e.createObject("Caption")->addComponent<sy::ScreenText>();
  text->transform().setPosition({0, 1, 0});
  text->pixelOffset = {100, -100};  // whole pixels: texels land 1:1 on pixels
  text->anchor = sy::TextAnchor::UpperLeft;
  text->fontSize = 40;
  text->text = "Wg&8 quiz";
  const Color ink(1.0f, 0.8f, 0.6f);
  text->color = ink;
  frame();  // no camera: the screen layer over black
  Frame f = grab();

  sy::render::TextLayout l;
  auto& atlas = sy::render::FontAtlas::get();
  atlas.layout(text->font, text->effectiveFontSize(), text->text, 0, text->lineSpacing, l);
  ASSERT_EQ(l.quads.size(), 8u);
  const sy::Image& cover = atlas.texture()->image();
  const int left = 100, top = 620;
  int inked = 0, partial = 0, wrong = 0;
  for (const auto& q : l.quads) {
    const int tx = static_cast<int>(std::lround(q.u0 * cover.width));
    const int ty = static_cast<int>(std::lround(q.v0 * cover.height));
    const int w = static_cast<int>(q.x1 - q.x0), h = static_cast<int>(q.y1 - q.y0);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        const float a = cover.pixel(tx + i, ty + j).a;
        const Color want(ink.r * a, ink.g * a, ink.b * a);
        const Color got = f.at(left + static_cast<int>(q.x0) + i, top - static_cast<int>(q.y0) - 1 - j);
        if (!near(got, want, 3.0f / 255.0f) && ++wrong <= 5)
          ADD_FAILURE() << "glyph texel " << tx + i << "," << ty + j << " coverage " << a << ": " << str(got)
                        << " instead of " << str(want);
        inked += a > 0.5f;
        partial += a > 0.05f && a < 0.95f;
      }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(inked, 1000);
  EXPECT_GT(partial, 100);  // smooth edges, not a cut-out
  // Nothing is drawn beside the glyphs.
  EXPECT_TRUE(near(f.at(90, 630), Color::black()));
  EXPECT_TRUE(near(f.at(1000, 300), Color::black()));
  atlas.reset();
}

TEST_F(WindowRender, ResizeChangesTheScreenSizeAndTheLayoutFollows) {
  Engine& e = Engine::get();
  ASSERT_TRUE(e.loadSceneNow("ShowcaseTest"));
  frame();
  Window::setSize(800, 600);
  frame();
  EXPECT_EQ(sy::Screen::width(), 800);
  EXPECT_EQ(sy::Screen::height(), 600);
  auto* panel = e.find("ShowcasePanel")->getComponent<sy::ScreenImage>();
  EXPECT_EQ(panel->screenRect(), sy::Rect(40, 480, 220, 90));
  EXPECT_FLOAT_EQ(sy::Camera::main()->aspect(), 800.0f / 600.0f);
  Frame f = grab();
  ASSERT_EQ(f.w, 800);
  ASSERT_EQ(f.h, 600);
  EXPECT_TRUE(near(f.at(40, 480), panel->color)) << str(f.at(40, 480));
  EXPECT_TRUE(near(f.at(259, 569), panel->color));
  EXPECT_FALSE(near(f.at(39, 500), panel->color, 0.1f));
}

TEST_F(WindowRender, ScreenshotFilesMatchTheFrame) {
  Engine& e = Engine::get();
  ASSERT_TRUE(e.loadSceneNow("ShowcaseTest"));
  fs::path dir = fs::temp_directory_path() / ("sy_shots_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  Window::requestScreenshot((dir / "now.png").string());
  Window::scheduleScreenshot(3, (dir / "third.png").string());
  frame();
  Frame first = grab();
  EXPECT_TRUE(fs::exists(dir / "now.png"));
  EXPECT_FALSE(fs::exists(dir / "third.png"));
  frame();
  frame();
  EXPECT_TRUE(fs::exists(dir / "third.png"));
  sy::Image shot;
  std::string err;
  ASSERT_TRUE(sy::loadImageFile((dir / "now.png").string(), shot, err)) << err;
  ASSERT_EQ(shot.width, 1280);
  ASSERT_EQ(shot.height, 720);
  EXPECT_EQ(shot.rgba, first.rgba);
  fs::remove_all(dir);
}

TEST_F(WindowRender, ScreenshotToAnUnwritablePlaceIsALoggedError) {
  ASSERT_TRUE(Engine::get().loadSceneNow("ShowcaseTest"));
  sy::log::Capture cap;
  Window::requestScreenshot("/proc/no/such/place.png");
  frame();
  EXPECT_TRUE(cap.containsSubstring("screenshot: cannot write /proc/no/such/place.png"));
}

TEST_F(WindowRender, SameFrameTwiceGivesTheSamePixels) {
  ASSERT_TRUE(Engine::get().loadSceneNow("ShowcaseTest"));
  sy::Engine::get().setTimeScale(0);
  frame();
  frame();
  Frame a = grab();
  frame();
  Frame b = grab();
  EXPECT_EQ(a.rgba, b.rgba);
}

TEST_F(WindowRender, GuiPassIsDrawnOverTheFrameAndInTheScreenshot) {
  Engine& e = Engine::get();
  ASSERT_TRUE(e.loadSceneNow("ShowcaseTest"));
  frame();
  Frame before = grab();
  ASSERT_TRUE(sy::Gui::hasRenderer());
  sy::GameObject* o = e.createObject("Go Button");
  auto* b = o->addComponent<sy::GuiButton>();
  b->rect = {900, 40, 200, 60};  // pixels from the top-left
  b->caption = "GO";
  frame();
  frame();
  Frame after = grab();
  // The button's dark plate over the sky, beside its caption, at (920, 50) from the top.
  Color was = before.at(920, 720 - 1 - 50), now = after.at(920, 720 - 1 - 50);
  EXPECT_LT(now.r + now.g + now.b, (was.r + was.g + was.b) * 0.6f) << str(was) << " -> " << str(now);
  EXPECT_GT(sy::Gui::lastPassStats().vertices, 0);
  // Outside it nothing changed.
  EXPECT_TRUE(near(before.at(700, 700), after.at(700, 700), 0.5f / 255.0f));
}

TEST_F(WindowRender, PicturesChangedAtRunTimeAreDrawnAnew) {
  Engine& e = Engine::get();
  ASSERT_TRUE(e.loadSceneNow("ShowcaseTest"));
  sy::GameObject* o = e.createObject("Icon");
  o->transform().setPosition({0.5f, 0.5f, 10});
  o->transform().setLocalScale({0, 0, 1});
  auto* img = o->addComponent<sy::ScreenImage>();
  img->pixelInset = {0, 0, 100, 100};
  img->texture = sy::Texture::create(100, 100);
  img->texture->setImage(sy::Image::filled(4, 4, Color(1, 0, 0)));
  frame();
  EXPECT_TRUE(near(grab().at(650, 370), Color(1, 0, 0)));
  // A download replacing the picture, as the more-games strip does.
  img->texture->setImage(sy::Image::filled(8, 2, Color(0, 0, 1)));
  frame();
  EXPECT_TRUE(near(grab().at(650, 370), Color(0, 0, 1)));
  // Another texture object altogether, as a mute button swaps its pictures.
  img->texture = sy::Textures::get("white");
  img->color = Color(0, 1, 0);
  frame();
  EXPECT_TRUE(near(grab().at(650, 370), Color(0, 1, 0)));
}

TEST_F(WindowRender, MeshesChangedInCodeAreDrawnAnew) {
  Engine& e = Engine::get();
  ASSERT_TRUE(e.loadSceneNow("ShowcaseTest"));
  for (const char* n : {"Course", "Tree 1", "Tree 2", "Tree 3", "Tree 4", "Ground"}) e.find(n)->setActive(false);
  sy::GameObject* o = e.createObject("Custom");
  auto* f = o->addComponent<sy::MeshFilter>();
  auto* r = o->addComponent<sy::MeshRenderer>();
  r->color = Color(1, 0, 1);
  r->emission = 1;  // its own colour, unlit
  e.find("Render Settings")->getComponent<sy::RenderSettings>()->fog = false;
  auto mesh = std::make_shared<sy::Mesh>(*sy::meshes::box());
  mesh->version = 1;
  f->setMesh(mesh);
  o->transform().setPosition({0, 7, -10});  // 6 in front of the camera
  frame();
  sy::Vec3 c = sy::Camera::main()->worldToScreenPoint({0, 7, -10});
  EXPECT_TRUE(near(grab().at(static_cast<int>(c.x), static_cast<int>(c.y)), Color(1, 0, 1), 4.0f / 255.0f));
  // Shift every vertex two units to the right, clear of the old spot.
  for (auto& p : mesh->positions) p.x += 2.0f;
  mesh->version++;
  frame();
  EXPECT_FALSE(near(grab().at(static_cast<int>(c.x), static_cast<int>(c.y)), Color(1, 0, 1), 0.2f));
  sy::Vec3 moved = sy::Camera::main()->worldToScreenPoint({2, 7, -10});
  EXPECT_TRUE(near(grab().at(static_cast<int>(moved.x), static_cast<int>(moved.y)), Color(1, 0, 1), 4.0f / 255.0f));
}

// Near and far draws of three materials, mixed. On a software GL they go by
// material within a band of distance, so the program and texture change a
// few times a frame instead of at nearly every draw; near still hides far.
TEST_F(WindowRender, DrawsOfOneMaterialGoTogetherOnSoftwareGlAndNearStillHidesFar) {
  Engine& e = Engine::get();
  ASSERT_TRUE(e.loadSceneNow("ShowcaseTest"));
  for (const char* n : {"Course", "Tree 1", "Tree 2", "Tree 3", "Tree 4", "Ground", "FireWorks"}) e.find(n)->setActive(false);
  const sy::Transform& cam = sy::Camera::main()->transform();
  const sy::Vec3 eye = cam.position(), ahead = cam.forward(), side = cam.right();
  struct Look {
    Color color;
    const char* texture;
  };
  const Look looks[3] = {{Color(1, 0, 0), nullptr}, {Color(0, 1, 0), "checker"}, {Color(0, 0, 1), "stripes"}};
  // Twelve small cubes 9-14 m away (one band), materials in turn, nearest first.
  for (int i = 0; i < 12; ++i) {
    sy::GameObject* o = e.createObject("Cube " + std::to_string(i));
    o->transform().setPosition(eye + ahead * (9.0f + 0.4f * static_cast<float>(i)) + side * (static_cast<float>(i) - 5.5f) * 0.7f);
    o->transform().setLocalScale({0.4f, 0.4f, 0.4f});
    o->addComponent<sy::MeshFilter>()->shape = "box";
    auto* r = o->addComponent<sy::MeshRenderer>();
    r->color = looks[i % 3].color;
    if (looks[i % 3].texture) r->texture = sy::Textures::get(looks[i % 3].texture);
  }
  // A red wall 30 m away (a farther band) behind a white cube at 6 m (a nearer one).
  sy::GameObject* wall = e.createObject("Wall");
  wall->transform().setPosition(eye + ahead * 30.0f + cam.up() * -4.0f);
  wall->transform().setLocalScale({6, 3, 0.2f});
  wall->addComponent<sy::MeshFilter>()->shape = "box";
  wall->addComponent<sy::MeshRenderer>()->color = Color(1, 0, 0);
  sy::GameObject* front = e.createObject("Front");
  const sy::Vec3 frontAt = eye + ahead * 6.0f + cam.up() * -0.8f;
  front->transform().setPosition(frontAt);
  front->transform().setLocalScale({0.5f, 0.5f, 0.5f});
  front->addComponent<sy::MeshFilter>()->shape = "box";
  front->addComponent<sy::MeshRenderer>()->color = Color(1, 1, 1);
  frame();
  const sy::RenderStats& s = sy::Render::lastStats();
  EXPECT_EQ(s.meshesDrawn, 14);
  if (sy::Render::softwareRenderer())
    EXPECT_LE(s.materialChanges, 5);  // three materials in the cubes' band, the white cube's and the wall's
  else
    EXPECT_GE(s.materialChanges, 12);  // nearest first, the materials in turn
  // The white cube covers the wall where both are.
  const sy::Vec3 p = sy::Camera::main()->worldToScreenPoint(frontAt);
  Color c = grab().at(static_cast<int>(p.x), static_cast<int>(p.y));
  EXPECT_GT(c.g, 0.5f) << str(c);
  EXPECT_GT(c.b, 0.5f) << str(c);
}

// Mesh programs are built as scenes show their kinds of material, each
// before the first frame that draws one, not all eight up front.
TEST_F(WindowRender, OnlyTheMeshProgramsOfMaterialsShownAreBuilt) {
  Engine& e = Engine::get();
  ASSERT_TRUE(e.loadSceneNow("ShowcaseTest"));
  frame();
  const int first = sy::Render::lastStats().meshPrograms;
  EXPECT_GE(first, 1);
  EXPECT_LT(first, 8);
  frame();
  EXPECT_EQ(sy::Render::lastStats().meshPrograms, first) << "nothing new shown, nothing built";
  // Smooth, textured and out of the shadows: a kind the showcase lacks.
  sy::GameObject* o = e.createObject("Odd one");
  o->transform().setPosition(sy::Camera::main()->transform().position() + sy::Camera::main()->transform().forward() * 8.0f);
  o->addComponent<sy::MeshFilter>()->shape = "sphere";
  auto* r = o->addComponent<sy::MeshRenderer>();
  r->texture = sy::Textures::get("checker");
  r->receiveShadows = false;
  r->color = Color(1, 0, 1);
  frame();
  EXPECT_EQ(sy::Render::lastStats().meshPrograms, first + 1);
  const sy::Vec3 p = sy::Camera::main()->worldToScreenPoint(o->transform().position());
  Color c = grab().at(static_cast<int>(p.x), static_cast<int>(p.y));
  EXPECT_GT(c.r, c.g + 0.2f) << "drawn with its own program: " << str(c);
  EXPECT_GT(c.b, c.g + 0.2f) << str(c);
}

// Pictures from art files and generated ones keep no pixels once GL has
// them; a new GL context makes them again, drawn the same. A picture made
// in code has nothing to make it from, so it keeps its pixels.
TEST_F(WindowRender, PicturesThatCanBeMadeAgainLetGoOfTheirPixelsAndComeBackForANewContext) {
  Engine& e = Engine::get();
  for (const char* name : {"menu/background", "checker"}) {
    SCOPED_TRACE(name);
    sy::TextureRef t = sy::Textures::get(name);
    ASSERT_TRUE(t);
    // An earlier test in this process may have drawn it already.
    if (t->pixelsReleased()) {
      ASSERT_TRUE(t->restorePixels());
    }
    const sy::Image want = t->image();
    const int w = std::min(want.width, 1280), h = std::min(want.height, 720);
    auto* img = e.createObject("Picture")->addComponent<sy::ScreenImage>();
    img->transform().setPosition({0, 0, 0});
    img->transform().setLocalScale({0, 0, 1});
    img->pixelInset = {0, 0, static_cast<float>(want.width), static_cast<float>(want.height)};
    img->texture = t;
    auto drawnAsPicture = [&] {
      frame();
      Frame f = grab();
      int wrong = 0;
      for (int y = 1; y < h - 1; y += 37)
        for (int x = 1; x < w - 1; x += 41) {
          Color texel = want.pixel(x, want.height - 1 - y);
          if (!near(f.at(x, y), Color(texel.r * texel.a, texel.g * texel.a, texel.b * texel.a), 3.0f / 255.0f)) ++wrong;
        }
      return wrong;
    };
    EXPECT_EQ(drawnAsPicture(), 0);
    EXPECT_TRUE(t->pixelsReleased());
    EXPECT_TRUE(t->image().rgba.empty());
    EXPECT_EQ(t->width(), want.width);
    EXPECT_EQ(t->image().pixel(1, 1), Color::clear()) << "no pixels, no reads past them";
    // A new context: the picture is uploaded from its source again.
    Window::close();
    sy::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.hidden = true;
    o.vsync = false;
    ASSERT_TRUE(Window::open(o));
    // A picture of the same size first, so the driver cannot hand back the
    // old storage with the old pixels still in it.
    img->texture = sy::Texture::create(want.width, want.height);
    img->texture->setImage(sy::Image::filled(want.width, want.height, Color(1, 0, 1)));
    frame();
    img->texture = t;
    EXPECT_EQ(drawnAsPicture(), 0);
    EXPECT_TRUE(t->pixelsReleased());
    e.destroyImmediate(&img->gameObject());
  }
  // Made in code: kept.
  sy::TextureRef own = sy::Texture::create(8, 8);
  own->setImage(sy::Image::filled(8, 8, Color(0, 1, 0)));
  auto* img = e.createObject("Own")->addComponent<sy::ScreenImage>();
  img->transform().setLocalScale({0, 0, 1});
  img->pixelInset = {100, 100, 8, 8};
  img->texture = own;
  frame();
  EXPECT_TRUE(near(grab().at(104, 104), Color(0, 1, 0)));
  EXPECT_FALSE(own->pixelsReleased());
  EXPECT_EQ(own->image().rgba.size(), 8u * 8u * 4u);
}

// The start-up screen's full-window picture is held by the picture cache
// alone once the menu is up: its GL copy goes then, while a picture the new
// scene still shows, or one the GUI draws by name within a scene, stays.
TEST_F(WindowRender, APictureOnlyTheLastSceneShowedLetsGoOfItsGlCopy) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("sy_render_scenes_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "scenes");
  fs::create_directory_symlink(fs::path(STUNTYARD_ASSET_DIR) / "art", root / "art");
  auto scene = [&](const char* name, const std::string& images) {
    std::ofstream(root / "scenes" / (std::string(name) + ".json")) << "{ \"objects\": [ " << images << " ] }";
  };
  auto image = [](const char* name, const char* texture, const char* inset) {
    return std::string("{ \"name\": \"") + name + "\", \"scale\": [0, 0, 1], \"components\": [ { \"type\": " +
           "\"ScreenImage\", \"texture\": \"" + texture + "\", \"pixelInset\": [" + inset + "] } ] }";
  };
  scene("Splash", image("Splash", "menu/loading", "0, 0, 1280, 720") + ", " + image("Lock", "menu/lock", "0, 0, 64, 64"));
  scene("Next", image("Lock", "menu/lock", "0, 0, 64, 64"));
  Engine& e = Engine::get();
  e.setAssetRoot(root.string());
  ASSERT_TRUE(e.loadSceneNow("Splash"));
  frame();
  const int withSplash = sy::Render::lastStats().texturesHeld;
  const sy::TextureRef lock = sy::Textures::get("menu/lock");
  ASSERT_TRUE(e.loadSceneNow("Next"));
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(sy::Render::lastStats().texturesHeld, withSplash - 1) << "the splash picture's copy went, the lock's stayed";
  // A picture the GUI asks for by name, shown and then hidden within a scene.
  EXPECT_NE(sy::Render::textureId("menu/title"), 0u);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(sy::Render::lastStats().texturesHeld, withSplash) << "kept while its scene lasts";
  // Back again: uploaded anew from its file, drawn as before.
  ASSERT_TRUE(e.loadSceneNow("Splash"));
  frame();
  const sy::TextureRef splash = sy::Textures::get("menu/loading");
  ASSERT_TRUE(splash->restorePixels());
  const Frame f = grab();
  int wrong = 0;
  for (int y = 101; y < 719; y += 37)
    for (int x = 101; x < 1279; x += 41) {
      const Color texel = splash->image().pixel(x, splash->image().height - 1 - y);
      wrong += !near(f.at(x, y), Color(texel.r * texel.a, texel.g * texel.a, texel.b * texel.a), 3.0f / 255.0f);
    }
  EXPECT_EQ(wrong, 0);
  e.setAssetRoot(STUNTYARD_ASSET_DIR);
  fs::remove_all(root);
}

TEST_F(WindowRender, WithoutACameraOnlyTheScreenLayerIsDrawn) {
  Engine& e = Engine::get();
  ASSERT_TRUE(e.loadSceneNow("ShowcaseTest"));
  e.destroyImmediate(e.find("Main Camera"));
  frame();
  Frame f = grab();
  EXPECT_EQ(sy::Render::lastStats().meshesDrawn, 0);
  EXPECT_TRUE(near(f.at(64, 576), Color::hex(0xe4572e)));
  EXPECT_TRUE(near(f.at(1000, 300), Color::black()));
}

TEST(WindowRenderGles, TheSameShadersRunOnGles3) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Engine::get().reset();
  Engine::get().setAssetRoot(STUNTYARD_ASSET_DIR);
  sy::WindowOptions o;
  o.hidden = true;
  o.vsync = false;
  o.preferGles = true;
  std::string err;
  if (!Window::open(o, &err)) GTEST_SKIP() << "no GL context can be created here: " << err;
  if (!Window::isGles()) {
    Window::close();
    GTEST_SKIP() << "this GL offers no GLES 3 context";
  }
  EXPECT_NE(Window::glDescription().find("OpenGL ES"), std::string::npos) << Window::glDescription();
  ASSERT_TRUE(Engine::get().loadSceneNow("ShowcaseTest"));
  ASSERT_TRUE(Window::pumpEvents());
  Engine::get().runFrame(1.0f / 60.0f);
  Window::present();
  Frame f;
  ASSERT_TRUE(Window::readPixels(f.rgba, f.w, f.h));
  EXPECT_TRUE(near(f.at(64, 576), Color::hex(0xe4572e))) << str(f.at(64, 576));
  EXPECT_GE(sy::Render::lastStats().meshesDrawn, 20);
  EXPECT_GT(sy::Render::lastStats().shadowCasters, 0);
  Color sky = f.at(1200, 715);
  EXPECT_GT(sky.b, sky.r);
  Engine::get().reset();
  Window::close();
}

}  // namespace
