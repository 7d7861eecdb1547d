// Screen images, screen texts, 3D texts and the glyph layout, without a window.

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Mesh.h"
#include "platform/Render.h"
#include "platform/ScreenImage.h"
#include "platform/ScreenText.h"
#include "platform/Text3D.h"
#include "platform/Window.h"
#include "platform/render/Font.h"

namespace {

using sy::Engine;
using sy::Rect;
using sy::ScreenImage;
using sy::ScreenText;
using sy::TextAnchor;
using sy::Vec2;
using sy::Vec3;

// The engine and the screen size are shared by the whole process, so the fixture puts both back
// before and after each test. A test may therefore change the screen size or leave objects behind
// without upsetting the next one.
class ScreenParts : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::get().reset();
    Engine::get().setAssetRoot(STUNTYARD_ASSET_DIR);
    sy::Screen::setSize(1280, 720);
  }
  void TearDown() override {
    Engine::get().reset();
    sy::Screen::setSize(1280, 720);
  }
  // Builds an object with one ScreenImage on it. The default scale is zero in x and y, so the size
  // comes from the inset alone. The pointer is borrowed: it dies with its object, at the latest
  // when the engine is reset.
  ScreenImage* image(const char* name, Vec3 pos, Rect inset, Vec3 scale = {0, 0, 1}) {
    sy::GameObject* o = Engine::get().createObject(name);
    o->transform().setPosition(pos);
    o->transform().setLocalScale(scale);
    auto* img = o->addComponent<ScreenImage>();
    img->pixelInset = inset;
    return img;
  }
};

TEST_F(ScreenParts, ZeroScaleRectangleIsPositionTimesScreenPlusInset) {
  struct Case {
    int w, h;
    Vec3 pos;
    Rect inset;
  };
  // Positions are fractions of the screen and may lie outside 0 to 1, which puts the image off
  // screen; z varies but plays no part. In the second case 0.5 * 1280 - 128 = 512 and 0.5 * 720 -
  // 64 = 296, so the rectangle is (512, 296, 256, 128).
  const Case cases[] = {
      {1280, 720, {0, 0, 0}, {0, 0, 256, 128}},         {1280, 720, {0.5f, 0.5f, 1}, {-128, -64, 256, 128}},
      {1920, 1080, {0.1f, 0.83f, 0}, {7.5f, -3, 384, 192}}, {800, 480, {-1, 0.2f, 0}, {0, 0, 160, 80}},
      {800, 480, {1.87f, 0.3f, 2}, {12, 0, 100, 50}},   {333, 777, {0.3f, 0.7f, 0}, {0.25f, 0.75f, 1, 1}},
  };
  for (const Case& c : cases) {
    sy::Screen::setSize(c.w, c.h);
    ScreenImage* img = image("img", c.pos, c.inset);
    float W = static_cast<float>(c.w), H = static_cast<float>(c.h);
    // Exactly as the rule reads, to the bit: screens compare with ==.
    Rect want{c.pos.x * W + c.inset.x, c.pos.y * H + c.inset.y, c.inset.width, c.inset.height};
    EXPECT_EQ(img->screenRect(), want) << c.w << "x" << c.h << " at " << c.pos.x << "," << c.pos.y;
    // The object is removed before the next pass makes another one with the same name.
    Engine::get().destroyImmediate(&img->gameObject());
  }
}

TEST_F(ScreenParts, ScaleAddsScreenFractionsCentredOnTheAnchor) {
  ScreenImage* img = image("img", {0.5f, 0.5f, 0}, {-50, -25, 100, 50}, {0.5f, 0.25f, 1});
  // A scale of 0.5 by 0.25 adds 640 by 180 pixels, and half of that moves the corner left and down
  // so the growth is even about the anchor. The result is (270, 245, 740, 230).
  EXPECT_EQ(img->screenRect(), Rect(640 - 320 - 50, 360 - 90 - 25, 100 + 640, 50 + 180));
  img->transform().setLocalScale({0, 0, 0});  // where the pop-in tween ends
  EXPECT_EQ(img->screenRect(), Rect(590, 335, 100, 50));
}

TEST_F(ScreenParts, HitTestTakesLeftAndBottomEdgesOnly) {
  // The rectangle is half open, so two buttons that share an edge can never both take the same
  // point.
  ScreenImage* img = image("btn", {0.25f, 0.5f, 0}, {0, 0, 100, 40});  // (320, 360) .. (420, 400)
  EXPECT_TRUE(img->hitTest({320, 360}));
  EXPECT_TRUE(img->hitTest({419.9f, 399.9f}));
  EXPECT_FALSE(img->hitTest({420, 380}));
  EXPECT_FALSE(img->hitTest({350, 400}));
  EXPECT_FALSE(img->hitTest({319.9f, 380}));
  // The point (315, 380) lies between 310 and 320, where the rectangle would be if its negative
  // width were flipped. This catches a hit test that normalises the size first.
  img->pixelInset = {0, 0, -10, 40};  // a negative size covers nothing
  EXPECT_FALSE(img->hitTest({315, 380}));
}

TEST_F(ScreenParts, PressPointIsTheCentreOfAnActiveEnabledImage) {
  ScreenImage* img = image("Play", {0.5f, 0.5f, 0}, {-100, -20, 200, 40});
  // The corner is at (540, 340) and half the size is (100, 20), which gives (640, 360).
  EXPECT_EQ(ScreenImage::pressPoint("Play"), std::optional<Vec2>(Vec2(640, 360)));
  EXPECT_FALSE(ScreenImage::pressPoint("Nothing"));
  img->setEnabled(false);
  EXPECT_FALSE(ScreenImage::pressPoint("Play"));
  img->setEnabled(true);
  img->gameObject().setActive(false);
  EXPECT_FALSE(ScreenImage::pressPoint("Play"));
  // The object exists and is active, but it has no ScreenImage, so there is nothing to press.
  Engine::get().createObject("Plain");
  EXPECT_FALSE(ScreenImage::pressPoint("Plain"));
}

TEST_F(ScreenParts, EveryFadeableComponentIsAnAlphaCarrier) {
  sy::GameObject* o = Engine::get().createObject("fader");
  // All four components sit on one object, so the search at the end also shows that
  // getComponentsInChildren starts with the object itself and can search by an interface type.
  std::vector<sy::Component*> parts = {o->addComponent<ScreenImage>(), o->addComponent<ScreenText>(),
                                       o->addComponent<sy::Text3D>(), o->addComponent<sy::MeshRenderer>()};
  for (sy::Component* c : parts) {
    // AlphaCarrier is a separate base beside Component, so it takes a dynamic_cast to cross over;
    // a component that does not implement it gives null.
    auto* a = dynamic_cast<sy::AlphaCarrier*>(c);
    ASSERT_TRUE(a) << c->typeName();
    a->setAlpha(0.25f);
    EXPECT_EQ(a->alpha(), 0.25f) << c->typeName();
  }
  // The alpha is not a second value kept next to the colour: setting it must show up in the
  // colour's own alpha.
  EXPECT_EQ(o->getComponent<ScreenImage>()->color.a, 0.25f);
  EXPECT_EQ(o->getComponent<sy::MeshRenderer>()->color.a, 0.25f);
  EXPECT_EQ(o->getComponentsInChildren<sy::AlphaCarrier>().size(), 4u);
}

TEST_F(ScreenParts, ShowcaseSceneSetsTheFieldsItNames) {
  // The lines below follow the results of find() and getComponent() without a null check, so a
  // scene that failed to load has to stop the test here.
  ASSERT_TRUE(Engine::get().loadSceneNow("ShowcaseTest"));
  auto* panel = Engine::get().find("ShowcasePanel")->getComponent<ScreenImage>();
  EXPECT_EQ(panel->pixelInset, Rect(0, 0, 220, 90));
  EXPECT_EQ(panel->color, sy::Color::hex(0xe4572e));
  EXPECT_FALSE(panel->texture);
  auto* badge = Engine::get().find("ShowcaseBadge")->getComponent<ScreenImage>();
  ASSERT_TRUE(badge->texture);
  EXPECT_EQ(badge->texture->name(), "showcase/badge");  // a PNG file under art/
  EXPECT_EQ(badge->texture->width(), 256);
  auto* title = Engine::get().find("ShowcaseTitle")->getComponent<ScreenText>();
  EXPECT_EQ(title->anchor, TextAnchor::UpperCenter);
  EXPECT_EQ(title->fontSize, 34);
  auto* hint = Engine::get().find("ShowcaseHint")->getComponent<ScreenText>();
  EXPECT_EQ(hint->pixelOffset, Vec2(0, 4));
  auto* sign = Engine::get().findPath("Course/FinishText")->getComponent<sy::Text3D>();
  EXPECT_EQ(sign->text, "FINISH");
  auto* ramp = Engine::get().findPath("Course/Ramp")->getComponent<sy::MeshRenderer>();
  EXPECT_EQ(ramp->textureScale, Vec2(3, 3));
  ASSERT_TRUE(ramp->texture);
  EXPECT_EQ(ramp->texture->name(), "stripes");
  // Compares addresses, not contents: the crown must use the one shared sphere mesh and not a copy
  // that looks the same.
  EXPECT_EQ(Engine::get().findPath("Tree 2/Crown")->getComponent<sy::MeshFilter>()->mesh().get(),
            sy::meshes::sphere().get());
}

TEST_F(ScreenParts, HeadlessRunsDrawNothingAndOpenNothing) {
  ASSERT_TRUE(Engine::get().loadSceneNow("ShowcaseTest"));
  for (int i = 0; i < 5; ++i) Engine::get().runFrame(1.0f / 60.0f);
  EXPECT_FALSE(sy::Window::isOpen());
  EXPECT_FALSE(sy::Render::ready());
  EXPECT_EQ(sy::Render::lastStats().meshesDrawn, 0);
  sy::Render::drawFrame();  // harmless without a context
}

TEST_F(ScreenParts, InstallSetsTheDrawHookAndShutdownTakesOnlyItsOwn) {
  auto& hooks = Engine::get().hooks();
  // Starting from an empty hook makes sure the one found below was put there by install().
  hooks.draw = nullptr;
  sy::Render::install();
  ASSERT_TRUE(hooks.draw);
  sy::Render::shutdown();
  EXPECT_FALSE(hooks.draw);
  bool called = false;
  hooks.draw = [&] { called = true; };
  // The hook now belongs to the test, so this second shutdown must leave it in place. Calling it
  // afterwards proves it is still the same function and not just some hook.
  sy::Render::shutdown();
  ASSERT_TRUE(hooks.draw);
  hooks.draw();
  EXPECT_TRUE(called);
  // The lambda refers to a local variable, so it must not stay in the engine after this test
  // returns.
  hooks.draw = nullptr;
}

TEST(TextAnchorField, ReadsNamesAndNumbers) {
  using Traits = sy::ValueTraits<TextAnchor>;
  // Names match whatever their case, with spaces or underscores between the words, and with either
  // spelling of centre. Numbers run row by row from the top left: 7 is row 7 / 3 = 2 and column 7
  // % 3 = 1, the middle of the lower row.
  const std::pair<sy::Value, TextAnchor> good[] = {
      {sy::Value("UpperLeft"), TextAnchor::UpperLeft},     {sy::Value("upper left"), TextAnchor::UpperLeft},
      {sy::Value("middleCenter"), TextAnchor::MiddleCenter}, {sy::Value("middle centre"), TextAnchor::MiddleCenter},
      {sy::Value("LOWER_RIGHT"), TextAnchor::LowerRight},   {sy::Value(7), TextAnchor::LowerCenter},
      {sy::Value(0), TextAnchor::UpperLeft},
  };
  for (const auto& [v, want] : good) {
    // None of the good cases expects MiddleRight, so a conversion that reports success without
    // writing its result is caught.
    TextAnchor a = TextAnchor::MiddleRight;
    std::string err;
    EXPECT_TRUE(Traits::from(v, a, nullptr, err)) << v.toJson() << ": " << err;
    EXPECT_EQ(a, want) << v.toJson();
  }
  // 9 and -1 are just outside the nine anchors, 2.5 is not a whole number and a boolean does not
  // count as one. A refused value must give a message and leave the target as it was.
  for (const sy::Value& v : {sy::Value("top"), sy::Value(9), sy::Value(-1), sy::Value(2.5), sy::Value(true)}) {
    TextAnchor a = TextAnchor::MiddleRight;
    std::string err;
    EXPECT_FALSE(Traits::from(v, a, nullptr, err)) << v.toJson();
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(a, TextAnchor::MiddleRight);
  }
  EXPECT_EQ(Traits::to(TextAnchor::LowerCenter), sy::Value("LowerCenter"));
}

// Joins the engine fixture with an integer parameter, so each anchor gets its own test and its own
// clean engine.
class ScreenTextRect : public ScreenParts, public ::testing::WithParamInterface<int> {};

TEST_P(ScreenTextRect, AnchorPicksThePointOfTheBoxAtThePosition) {
  auto anchor = static_cast<TextAnchor>(GetParam());
  sy::GameObject* o = Engine::get().createObject("label");
  o->transform().setPosition({0.25f, 0.5f, 0});
  auto* t = o->addComponent<ScreenText>();
  t->text = "Save Point";
  t->fontSize = 24;
  t->anchor = anchor;
  t->pixelOffset = {10, -6};
  Rect r = t->screenRect();
  // An empty box would meet the checks below for any anchor, because every point of it is the same
  // point. The text must have a real size first.
  ASSERT_GT(r.width, 60);
  ASSERT_GT(r.height, 20);
  // The expected point is (330, 354): a quarter of 1280 plus 10, and half of 720 minus 6.
  float ax = 320 + 10, ay = 360 - 6;
  float fx = sy::anchorX(anchor), fy = sy::anchorY(anchor);  // from the left, from the top
  EXPECT_NEAR(r.x + fx * r.width, ax, 1e-3f);
  // Screen y grows upwards while the anchor fraction counts down from the top, so it is taken off
  // the upper edge. A fraction of 0 gives the top of the box and 1 gives its bottom.
  EXPECT_NEAR(r.yMax() - fy * r.height, ay, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(AllNine, ScreenTextRect, ::testing::Range(0, 9));

TEST_F(ScreenParts, TextSizeFollowsFontSizeLinesAndText) {
  sy::GameObject* o = Engine::get().createObject("label");
  auto* t = o->addComponent<ScreenText>();
  t->text = "";
  EXPECT_EQ(t->screenRect().width, 0);
  EXPECT_EQ(t->screenRect().height, 0);
  t->text = "TIME :: 12.5";
  t->fontSize = 20;
  Rect small = t->screenRect();
  t->fontSize = 40;
  Rect big = t->screenRect();
  // Doubling the font size should double the box, but glyph measures need not scale exactly, hence
  // the tolerance.
  EXPECT_NEAR(big.width / small.width, 2.0f, 0.1f);
  EXPECT_NEAR(big.height / small.height, 2.0f, 0.1f);
  t->text = "TIME ::\n12.5";
  Rect two = t->screenRect();
  // The width is that of the widest line, so breaking the text makes the box narrower while the
  // second line nearly doubles its height.
  EXPECT_LT(two.width, big.width);
  EXPECT_GT(two.height, big.height * 1.8f);
  t->fontSize = 0;  // the default size
  t->text = "x";
  EXPECT_EQ(t->effectiveFontSize(), 16);
  EXPECT_GT(t->screenRect().width, 0);
}

// ---- glyph layout

TEST(FontLayout, LinesAlignWithinTheWidestLine) {
  auto& atlas = sy::render::FontAtlas::get();
  ASSERT_FALSE(atlas.fontFile("DejaVuSans").empty()) << "fonts-dejavu-core is not installed";
  sy::render::TextLayout left, right;
  atlas.layout("DejaVuSans", 32, "wide line\nab", 0.0f, 1.0f, left);
  atlas.layout("DejaVuSans", 32, "wide line\nab", 1.0f, 1.0f, right);
  EXPECT_EQ(left.lines, 2);
  ASSERT_EQ(left.quads.size(), right.quads.size());
  // The first line has eight letters and the second has two, so quads 8 and 9 are the a and the b
  // looked at below.
  ASSERT_EQ(left.quads.size(), 10u);  // no quad for the space
  // The short second line starts at 0 on the left and ends at the box's right edge on the right.
  const auto& firstB = left.quads[8];
  // The few pixels of slack here and at the right edge allow for the blank margin a glyph may have
  // beside its ink.
  EXPECT_LT(firstB.x0, 4.0f);
  EXPECT_GT(right.quads[9].x1, right.width - 4.0f);
  EXPECT_GT(right.quads[8].x0, left.quads[8].x0 + 40.0f);
  // Every glyph sits inside the box and inside the atlas.
  for (const auto& q : left.quads) {
    EXPECT_GE(q.y0, -1.0f);
    EXPECT_LE(q.y1, left.height + 1.0f);
    EXPECT_GE(q.u0, 0.0f);
    EXPECT_LE(q.u1, 1.0f);
    EXPECT_LT(q.u0, q.u1);
    EXPECT_LT(q.v0, q.v1);
  }
}

TEST(FontLayout, UnknownFontFallsBackWithOneWarning) {
  auto& atlas = sy::render::FontAtlas::get();
  sy::log::Capture cap;
  sy::render::TextLayout a, b;
  atlas.layout("NoSuchFont", 20, "Loading.", 0, 1, a);
  // The text differs, so this is a new layout and not a repeat of the first, yet the missing font
  // must still be reported only once.
  atlas.layout("NoSuchFont", 20, "Loading..", 0, 1, b);
  sy::render::TextLayout want;
  atlas.layout("DejaVuSans", 20, "Loading.", 0, 1, want);
  // An equal width shows that the fallback font is the one named in the layout above.
  EXPECT_EQ(a.width, want.width);
  EXPECT_EQ(cap.count(sy::log::Level::Warning), 1u);
  EXPECT_TRUE(cap.containsSubstring("font 'NoSuchFont' not found"));
  // A name that could walk out of the font folder is just unknown.
  EXPECT_TRUE(atlas.fontFile("../../etc/passwd").empty());
  // An absolute path is refused even where adding a font file's extension would name an installed
  // font.
  EXPECT_TRUE(atlas.fontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans").empty());
}

TEST(FontLayout, GlyphsSurviveTheAtlasStartingOver) {
  auto& atlas = sy::render::FontAtlas::get();
  // Other tests share this atlas and may already have made it grow, so the size check needs a
  // fresh start.
  atlas.reset();
  sy::render::TextLayout small;
  atlas.layout("DejaVuSans", 20, "Loading...", 0, 1, small);
  EXPECT_EQ(atlas.texture()->width(), sy::render::FontAtlas::kFirstAtlasSize) << "small until it fills";
  // Big glyphs of many letters fill a 1024 x 1024 atlas several times over.
  std::string letters;
  for (char c = 'A'; c <= 'Z'; ++c) letters += c;
  for (char c = 'a'; c <= 'z'; ++c) letters += c;
  sy::render::TextLayout l;
  // Sixteen sizes of 52 letters ask for 832 large glyphs. Only the last layout matters here, and
  // the same object can be reused because each call replaces its quads, as the count of 2 below
  // confirms.
  for (int size = 100; size <= 250; size += 10) atlas.layout("DejaVuSans-Bold", size, letters, 0, 1, l);
  atlas.layout("DejaVuSans", 240, "Wg", 0, 1, l);
  EXPECT_EQ(atlas.texture()->width(), sy::render::FontAtlas::kAtlasSize) << "grown once, then started over";
  ASSERT_EQ(l.quads.size(), 2u);
  // Fetched after the last layout, because the texture may grow or start over during any layout
  // call.
  const sy::Image& im = atlas.texture()->image();
  for (const auto& q : l.quads) {
    // The glyph's picture is in the atlas where its quad points.
    int x0 = static_cast<int>(q.u0 * im.width), x1 = static_cast<int>(q.u1 * im.width);
    // Texture coordinates run from 0 to 1, so multiplying by the image size gives the pixel box of
    // the glyph.
    int y0 = static_cast<int>(q.v0 * im.height), y1 = static_cast<int>(q.v1 * im.height);
    int covered = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) covered += im.pixel(x, y).a > 0.5f;
    // More than an eighth of the box must be mostly opaque. A quad that still pointed at a cleared
    // or moved place would find too few such pixels.
    EXPECT_GT(covered, (x1 - x0) * (y1 - y0) / 8);
  }
  atlas.reset();
}

TEST(Utf8, DecodesValidTextAndReplacesBrokenBytes) {
  using sy::render::decodeUtf8;
  // The four characters take one, two, three and four bytes, so each sequence length is decoded
  // once.
  EXPECT_EQ(decodeUtf8("Aé€😀"), (std::vector<uint32_t>{'A', 0xe9, 0x20ac, 0x1f600}));
  // Each byte that cannot be used gives its own replacement character, and reading goes on at the
  // next byte. In the last case e2 needs a continuation byte but 28 is not one, so the bracket
  // survives between two replacements.
  const std::pair<std::string, std::vector<uint32_t>> broken[] = {
      {"\xff", {0xfffd}},
      {"a\xc3", {'a', 0xfffd}},                        // cut short
      {"\xc0\xaf", {0xfffd, 0xfffd}},                  // overlong '/'
      {"\xed\xa0\x80", {0xfffd, 0xfffd, 0xfffd}},      // a surrogate
      {"\xf4\x90\x80\x80", {0xfffd, 0xfffd, 0xfffd, 0xfffd}},  // beyond U+10FFFF
      {"\xe2\x28\xa1", {0xfffd, '(', 0xfffd}},
  };
  for (const auto& [in, want] : broken) EXPECT_EQ(decodeUtf8(in), want);
}

}  // namespace
