// The real truck standing on pieces that per-frame code moves: it rides
// along without sliding off, sinking or shaking.

#include <gtest/gtest.h>

#include <filesystem>

#include "course/MovingTrain.h"
#include "course/truckCarrier.h"
#include "truck_support.h"

using sy::Engine;
using sy::Vec3;

namespace {

class Carry : public trucktest::TruckTest {
 protected:
  void SetUp() override {
    TruckTest::SetUp();
    // The course fixtures instead of the truck ones.
    std::filesystem::remove(scratch_.root() / "scenes");
    std::filesystem::create_directory_symlink(std::filesystem::path(STUNTYARD_FIXTURE_DIR) / "course" / "scenes",
                                              scratch_.root() / "scenes");
  }
};

struct Ride {
  const char* piece;
  bool switchedOn;   // false: it moves by itself (from the start, or once the truck lands)
  float exactTravel;  // over the 4 s watched, when known; else at least 1
};

TEST_F(Carry, TruckRidesMovingPiecesWithoutSlidingSinkingOrShaking) {
  // Only upward and downward here: the trucks are held in world x, and free
  // wheels roll on a deck that slides along z (the carriers push with their
  // back gate). Per-frame steps, a tween and the game clock each move one.
  const Ride rides[] = {{"Lift", true, 240 * 0.05f}, {"RisingTrack", false, 0}, {"BobbingDeck", false, 0}};
  for (const Ride& r : rides) {
    SCOPED_TRACE(r.piece);
    ASSERT_TRUE(Engine::get().loadSceneNow("Carry"));
    sy::GameObject* piece = Engine::get().find(r.piece);
    ASSERT_NE(piece, nullptr);
    Vec3 at = piece->transform().position() + Vec3{0, 1.2f, 0};
    sy::GameObject* truck = Engine::get().instantiate("monsterbike", at, sy::Quat{});
    ASSERT_NE(truck, nullptr);
    const float dt = 1.0f / 60;
    steps(120, dt);  // settle on the springs
    const Vec3 rest = truck->transform().position() - piece->transform().position();
    if (r.switchedOn) piece->getComponent<MovingTrain>()->setEnabled(true);
    float worstDrift = 0, worstStepJump = 0, path = 0;
    Vec3 lastRel = rest, lastAt = piece->transform().position();
    for (int i = 0; i < 240; ++i) {  // 4 s of travel
      steps(1, dt);
      Vec3 rel = truck->transform().position() - piece->transform().position();
      worstDrift = std::max(worstDrift, sy::distance(rel, rest));
      worstStepJump = std::max(worstStepJump, sy::distance(rel, lastRel));
      lastRel = rel;
      path += sy::distance(piece->transform().position(), lastAt);
      lastAt = piece->transform().position();
    }
    if (r.exactTravel > 0)
      EXPECT_NEAR(path, r.exactTravel, 0.01f);
    else
      EXPECT_GT(path, 1.0f) << "the piece moved while watched";
    EXPECT_LT(worstDrift, 0.25f) << "stays where it stood on the piece";
    EXPECT_GT(lastRel.y, rest.y - 0.05f) << "does not sink into it";
    EXPECT_LT(worstStepJump, 0.06f) << "no shaking from frame to frame";
  }
}

}  // namespace

namespace {

TEST_F(Carry, BargeSailsWithTheTruckOnBoardAndLetsItOffAtTheFarBank) {
  ASSERT_TRUE(Engine::get().loadSceneNow("Carry"));
  sy::GameObject* barge = Engine::get().instantiate("pieces/Barge", {0, 0, 100}, sy::Quat{});
  ASSERT_NE(barge, nullptr);
  auto* carrier = barge->getComponentInChildren<truckCarrier>();
  ASSERT_NE(carrier, nullptr);
  // On the deck, just short of the closed front gate.
  sy::GameObject* truck = Engine::get().instantiate("monsterbike", {0, 1.2f, 100 + 8.0f}, sy::Quat{});
  ASSERT_NE(truck, nullptr);
  const float dt = 1.0f / 60;
  int n = 0;
  while (!carrier->collidedOnce && n++ < 120) steps(1, dt);
  ASSERT_TRUE(carrier->collidedOnce) << "the wheels boarded it";
  steps(90, dt);  // settled on its springs; the barge waits 2 s before the gate rises
  const float deckY = truck->transform().position().y;
  float lowest = deckY;
  n = 0;
  while (!carrier->frontGateOpen && n++ < 1200) {
    steps(1, dt);
    lowest = std::min(lowest, truck->transform().position().y);
  }
  ASSERT_TRUE(carrier->frontGateOpen);
  // The back gate pushed it across the river with the barge, on the deck all the way.
  EXPECT_GT(truck->transform().position().z, 100 + 8.0f + 35.0f);
  EXPECT_GT(lowest, deckY - 0.1f) << "never sank into the deck or the water";
  EXPECT_EQ(truck->transform().position().x, 0.0f) << "the trucks are held in x; the barge drifts under it";
}

}  // namespace
