/*
 * Checks rotations, angles, scalar helpers, vectors, matrices and rectangles against values worked
 * out by hand or against a second way to the same result. Angles are in degrees, with x to the
 * right, y up and z forward. Rotations are compared by the angle between them, since different
 * components or Euler angles can describe one turn. The tests share no state, only the two
 * comparison helpers at the top.
 */
#include "platform/Math.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using sy::Quat;
using sy::Vec3;

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Same rotation (q and -q are the same turn).
void expectSameRotation(const Quat& a, const Quat& b, float degrees = 0.01f) { EXPECT_LT(sy::angle(a, b), degrees); }

TEST(MathQuat, AxesAndEulerComposition) {
  struct Case {
    Vec3 euler;
    Vec3 in;
    Vec3 out;
  };
  const Case cases[] = {
      {{0, 90, 0}, Vec3::forward(), Vec3::right()},  // yaw turns forward to the right
      {{90, 0, 0}, Vec3::forward(), Vec3::down()},   // pitch down
      {{0, 0, 90}, Vec3::right(), Vec3::up()},       // roll
      {{0, 180, 0}, Vec3::right(), Vec3::left()},
      {{0, -90, 0}, Vec3::forward(), Vec3::left()},
      // z first, then x, then y: roll right to up, pitch leaves x-axis things alone... then yaw
      {{90, 90, 0}, Vec3::forward(), Vec3::down()},
      {{0, 90, 90}, Vec3::right(), Vec3::up()},
      {{90, 0, 90}, Vec3::right(), Vec3{0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.euler.x) + "," + std::to_string(c.euler.y) + "," + std::to_string(c.euler.z));
    // The case {90, 0, 90} shows the order: z turns right to up, then x turns up to (0, 0, 1).
    expectNear(Quat::euler(c.euler) * c.in, c.out);
    // The rightmost factor acts first, so this product applies z, then x, then y, which euler()
    // has to match.
    Quat composed = Quat::angleAxis(c.euler.y, Vec3::up()) * Quat::angleAxis(c.euler.x, Vec3::right()) *
                    Quat::angleAxis(c.euler.z, Vec3::forward());
    expectSameRotation(Quat::euler(c.euler), composed);
  }
}

TEST(MathQuat, EulerRoundTrips) {
  // Some of these can't come back as written: {170, 0, 0} is the same turn as {10, 180, 180}, and
  // 400 has to wrap to 40.
  const Vec3 cases[] = {
      {0, 0, 0},     {10, 20, 30},   {-10, -20, -30}, {45, 0, 0},   {0, 270, 0},  {89, 10, 5},
      {-89, 200, 0}, {30, 400, -30}, {0, 0, 180},     {170, 0, 0},  {60, 120, 240},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(std::to_string(e.x) + "," + std::to_string(e.y) + "," + std::to_string(e.z));
    Quat q = Quat::euler(e);
    Vec3 back = q.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // Angles may come back in another but equivalent form; the turn is the same.
    expectSameRotation(Quat::euler(back), q);
  }
  // Simple cases come back as written, wrapped into [0, 360).
  expectNear(Quat::euler(0, -90, 0).eulerAngles(), {0, 270, 0}, 1e-3f);
  expectNear(Quat::euler(0, 30, 0).eulerAngles(), {0, 30, 0}, 1e-3f);
  expectNear(Quat::euler(20, 30, 40).eulerAngles(), {20, 30, 40}, 1e-3f);
  expectNear(Quat::euler(-20, 0, 0).eulerAngles(), {340, 0, 0}, 1e-3f);
}

TEST(MathQuat, GimbalLockStillRoundTrips) {
  // At x = 90 the y and z turns share one axis, so just y - z matters: {90, 35, 50} equals {90,
  // 345, 0}. The tolerance is wider because precision drops near this pole.
  for (float x : {90.0f, -90.0f}) {
    for (float y : {0.0f, 35.0f, 200.0f}) {
      for (float z : {0.0f, 50.0f}) {
        Quat q = Quat::euler(x, y, z);
        expectSameRotation(Quat::euler(q.eulerAngles()), q, 0.1f);
      }
    }
  }
}

TEST(MathQuat, InverseLookAndFromTo) {
  Quat q = Quat::euler(12, 34, 56);
  expectSameRotation(q * q.inverse(), Quat::identity());
  expectNear(q.inverse() * (q * Vec3{1, 2, 3}), {1, 2, 3});

  // Not all are of unit length, and straight up and down are among them, where the up vector gives
  // no sideways axis.
  const Vec3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0}, {-3, 0.5f, 2}};
  for (const auto& d : dirs) {
    Quat l = Quat::lookRotation(d);
    expectNear(l * Vec3::forward(), d.normalized());
    // Up stays as upright as the direction allows.
    if (std::fabs(d.normalized().y) < 0.99f) {
      EXPECT_GE((l * Vec3::up()).y, 0.0f);
    }
    expectNear(Quat::fromToRotation(Vec3::right(), d) * Vec3::right(), d.normalized());
  }
  // A zero direction has no heading; the result is the identity and not NaN.
  EXPECT_EQ(Quat::lookRotation(Vec3::zero()), Quat::identity());
  expectSameRotation(Quat::lookRotation(Vec3::right()), Quat::euler(0, 90, 0));
}

TEST(MathQuat, SlerpAndRotateTowards) {
  Quat a = Quat::euler(0, 0, 0), b = Quat::euler(0, 90, 0);
  expectSameRotation(sy::slerp(a, b, 0.5f), Quat::euler(0, 45, 0));
  expectSameRotation(sy::slerp(a, b, 0.0f), a);
  expectSameRotation(sy::slerp(a, b, 1.0f), b);
  expectSameRotation(sy::slerp(a, b, 2.0f), b);  // clamped
  EXPECT_NEAR(sy::angle(a, b), 90.0f, 1e-3f);
  expectSameRotation(sy::rotateTowards(a, b, 30), Quat::euler(0, 30, 0));
  expectSameRotation(sy::rotateTowards(a, b, 300), b);
  // The short way round: 350 to 10 degrees passes through 0.
  expectSameRotation(sy::slerp(Quat::euler(0, 350, 0), Quat::euler(0, 10, 0), 0.5f), Quat::identity());
}

TEST(MathAngles, LerpAngleAndDeltaAngle) {
  struct Case {
    float a, b, t, lerp;
  };
  // The step takes the short way and the result isn't wrapped: 350 to 10 is +20, so half way is
  // 360; -170 to 170 is -20, so a quarter of the way is -175. t is clamped to [0, 1].
  const Case lerps[] = {
      {0, 90, 0.5f, 45},    {350, 10, 0.5f, 360}, {10, 350, 0.5f, 0},  {0, 270, 0.5f, -45},
      {0, 90, 2.0f, 90},    {0, 90, -1.0f, 0},    {720, 0, 0.5f, 720}, {-170, 170, 0.25f, -175},
  };
  for (const auto& c : lerps) {
    SCOPED_TRACE(std::to_string(c.a) + " to " + std::to_string(c.b));
    EXPECT_NEAR(sy::mathf::lerpAngle(c.a, c.b, c.t), c.lerp, 1e-3f);
  }
  struct Delta {
    float a, b, d;
  };
  // Differences land in (-180, 180]: 0 to 181 gives -179, and exactly half a turn gives +180 in
  // either direction.
  const Delta deltas[] = {{0, 90, 90}, {90, 0, -90}, {350, 10, 20}, {10, 350, -20}, {1080, 90, 90},
                          {0, 180, 180}, {0, -180, 180}, {0, 181, -179}, {-720, 720, 0}};
  for (const auto& c : deltas) {
    SCOPED_TRACE(std::to_string(c.a) + " to " + std::to_string(c.b));
    EXPECT_NEAR(sy::mathf::deltaAngle(c.a, c.b), c.d, 1e-3f);
  }
  EXPECT_NEAR(sy::mathf::moveTowardsAngle(350, 10, 5), 355, 1e-3f);
  // The 20 degrees left fit within the limit of 50, so the target comes back as written, 10 and
  // not 370.
  EXPECT_NEAR(sy::mathf::moveTowardsAngle(350, 10, 50), 10, 1e-3f);
}

TEST(MathScalars, HelpersAtTheirEdges) {
  using namespace sy::mathf;
  EXPECT_EQ(clamp01(-1), 0.0f);
  EXPECT_EQ(clamp01(2), 1.0f);
  EXPECT_EQ(lerp(2, 4, 0.5f), 3.0f);
  EXPECT_EQ(lerp(2, 4, 3), 4.0f);
  EXPECT_EQ(lerpUnclamped(2, 4, 3), 8.0f);
  EXPECT_EQ(inverseLerp(2, 4, 3), 0.5f);
  // An empty range gives 0 instead of a division by zero.
  EXPECT_EQ(inverseLerp(2, 2, 3), 0.0f);
  EXPECT_NEAR(repeat(7.5f, 3), 1.5f, 1e-6f);
  // Negatives wrap up into the range: -1 + 3 = 2. pingPong below walks back from the end: 3 - (4 -
  // 3) = 2.
  EXPECT_NEAR(repeat(-1, 3), 2.0f, 1e-6f);
  EXPECT_NEAR(pingPong(4, 3), 2.0f, 1e-6f);
  EXPECT_EQ(moveTowards(0, 10, 3), 3.0f);
  EXPECT_EQ(moveTowards(0, 10, 30), 10.0f);
  EXPECT_EQ(moveTowards(0, -10, 3), -3.0f);
  EXPECT_EQ(sign(0), 1.0f);
  EXPECT_EQ(sign(-2), -1.0f);
  EXPECT_EQ(roundToInt(2.5f), 2);  // ties to even
  EXPECT_EQ(roundToInt(3.5f), 4);
  EXPECT_EQ(floorToInt(-0.5f), -1);
  EXPECT_TRUE(approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(approximately(1.0f, 1.001f));

  float v = 0, x = 0;
  // v carries the speed from call to call, so it has to live outside the loop. 600 steps of 1/60 s
  // make 10 s, long against the smoothing time of 0.3.
  for (int i = 0; i < 600; ++i) x = smoothDamp(x, 10, v, 0.3f, 1.0f / 60);
  EXPECT_NEAR(x, 10, 1e-3f);
  // Clear the leftover speed, so that the next call starts from rest.
  v = 0;
  float y = smoothDamp(0, 10, v, 0.3f, 1.0f / 60);
  EXPECT_GT(y, 0.0f);
  EXPECT_LT(y, 10.0f);
}

TEST(MathVectors, Basics) {
  Vec3 a{3, 4, 0};
  EXPECT_EQ(a.magnitude(), 5.0f);
  expectNear(a.normalized(), {0.6f, 0.8f, 0});
  EXPECT_EQ(Vec3::zero().normalized(), Vec3::zero());
  EXPECT_EQ(sy::cross(Vec3::right(), Vec3::up()), Vec3::forward());
  EXPECT_NEAR(sy::angle(Vec3::right(), Vec3::up()), 90.0f, 1e-4f);
  EXPECT_EQ(sy::angle(Vec3::zero(), Vec3::up()), 0.0f);
  expectNear(sy::project({2, 3, 4}, Vec3::up()), {0, 3, 0});
  expectNear(sy::projectOnPlane({2, 3, 4}, Vec3::up()), {2, 0, 4});
  // t = 2 is clamped to 1, so the end point comes back and not (4, 8, 12).
  EXPECT_EQ(sy::lerp(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 2.0f), Vec3(2, 4, 6));
  EXPECT_EQ(sy::moveTowards(Vec3{0, 0, 0}, Vec3{0, 0, 10}, 4), Vec3(0, 0, 4));
}

TEST(MathMatrix, TrsInverseAndRect) {
  // With an unequal scale, transposing the rotation part is not enough to invert the matrix; the
  // scale has to be undone too.
  sy::Mat4 m = sy::Mat4::trs({1, 2, 3}, Quat::euler(10, 20, 30), {2, 3, 4});
  Vec3 p{0.5f, -1, 2};
  expectNear(m.inverse().transformPoint(m.transformPoint(p)), p);
  expectNear((m * m.inverse()).transformPoint(p), p);
  expectNear(m.transformPoint(Vec3::zero()), {1, 2, 3});
  expectNear(sy::Mat4::trs({}, Quat::euler(0, 90, 0), Vec3::one()).transformVector(Vec3::forward()), Vec3::right());

  // Position, then size: the right edge is 10 + 30 = 40 and the top 20 + 40 = 60. Edges are half
  // open, so rectangles side by side don't both claim a point on their common edge.
  sy::Rect r{10, 20, 30, 40};
  EXPECT_TRUE(r.contains({10, 20}));   // left and bottom edges inside
  EXPECT_FALSE(r.contains({40, 30}));  // right edge outside
  EXPECT_FALSE(r.contains({20, 60}));  // top edge outside
  EXPECT_TRUE(r.contains({39.9f, 59.9f}));
  EXPECT_EQ(r.center(), sy::Vec2(25, 40));
}

}  // namespace
