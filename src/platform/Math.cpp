/*
 * Holds the longer vector, quaternion, matrix and scalar routines behind the header's small inline
 * ones. Results depend on the arguments alone; the only state carried between calls is the
 * velocity that the caller passes to smoothDamp() by reference. The rotation code builds on
 * itself: euler() multiplies angleAxis() turns, lookRotation() hands three axes to fromBasis(),
 * and rotateTowards() measures with angle() and steps with slerp(). Several routines test for a
 * near-zero length or determinant before dividing and return a fixed fallback such as zero or
 * identity.
 */
#include "platform/Math.h"

namespace sy {

// Dividing by the squared length lets n have any length: v (3, 4, 0) on n (0, 2, 0) gives 8 / 4 =
// 2 times n, which is (0, 4, 0). An n shorter than about 0.001 counts as zero.
Vec3 project(const Vec3& v, const Vec3& n) {
  float d = dot(n, n);
  if (d < kEpsilon) return {};
  return n * (dot(v, n) / d);
}

// When n is near zero the projection is zero, so v comes back unchanged.
Vec3 projectOnPlane(const Vec3& v, const Vec3& n) { return v - project(v, n); }

float angle(const Vec3& a, const Vec3& b) {
  float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
  if (d < 1e-15f) return 0.0f;
  // Rounding can push the quotient just past 1, where acos would return NaN, hence the clamp.
  return std::acos(std::clamp(dot(a, b) / d, -1.0f, 1.0f)) * kRad2Deg;
}

Quat Quat::angleAxis(float degrees, const Vec3& axis) {
  Vec3 n = axis.normalized();
  // A quaternion stores half the angle: 90 degrees about y becomes (0, 0.707, 0, 0.707).
  float h = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
  // The rightmost factor turns a vector first. eulerAngles() relies on this order, so the two must
  // change together.
  return angleAxis(yDeg, Vec3::up()) * angleAxis(xDeg, Vec3::right()) * angleAxis(zDeg, Vec3::forward());
}

// Each branch solves for the component that is safely away from zero and divides by s, four times
// that component. The identity has trace 3, so s is 4 and w is 1; a half turn about y has trace -1
// and takes the m11 branch, where s is 4 and y is 1.
static Quat fromBasis(const Vec3& r, const Vec3& u, const Vec3& f) {
  // Columns r, u, f of a rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quat Quat::lookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = forward.normalized();
  if (f.sqrMagnitude() < kEpsilon) return identity();
  Vec3 r = cross(up, f);
  if (r.sqrMagnitude() < kEpsilon) {
    // Looking straight along `up`: any right vector will do.
    r = cross(std::fabs(f.y) < 0.99f ? Vec3::up() : Vec3::forward(), f);
  }
  // The cross product is shorter than 1 unless `up` is a unit vector square to f. Once r is
  // normalized, f and r are perpendicular units, so u needs no normalizing.
  r = r.normalized();
  Vec3 u = cross(f, r);
  return fromBasis(r, u, f);
}

Quat Quat::fromToRotation(const Vec3& from, const Vec3& to) {
  Vec3 a = from.normalized(), b = to.normalized();
  float d = dot(a, b);
  if (d > 1.0f - 1e-6f) return identity();
  // For opposite vectors both the cross product and 1 + d vanish, so an axis perpendicular to a is
  // picked instead: from right, or from up when a lies along right.
  if (d < -1.0f + 1e-6f) {
    Vec3 axis = cross(Vec3::right(), a);
    if (axis.sqrMagnitude() < kEpsilon) axis = cross(Vec3::up(), a);
    return angleAxis(180.0f, axis);
  }
  Vec3 c = cross(a, b);
  // Normalizing (a x b, 1 + d) gives the half-angle form without trigonometry: right to up yields
  // (0, 0, 1, 1), which is 90 degrees about z.
  return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quat Quat::inverse() const {
  float n = x * x + y * y + z * z + w * w;
  if (n < 1e-12f) return identity();
  // Dividing by the squared length makes this the true inverse for a non-unit quaternion too; for
  // a unit one it equals conjugate().
  return {-x / n, -y / n, -z / n, w / n};
}

Quat Quat::normalized() const {
  float n = std::sqrt(x * x + y * y + z * z + w * w);
  if (n < 1e-12f) return identity();
  return {x / n, y / n, z / n, w / n};
}

static float wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  // fmod keeps the sign, so -30 becomes 330. A tiny negative plus 360 can round to exactly 360,
  // which the next test turns into 0.
  if (r < 0.0f) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

// Reads the needed rotation matrix elements straight from the quaternion. Pitch comes from asin,
// so it stays within 90 degrees of level, and other inputs return as an equal rotation: euler(100,
// 0, 0) reads back as about (80, 180, 180).
Vec3 Quat::eulerAngles() const {
  Quat q = normalized();
  float m12 = 2.0f * (q.y * q.z - q.w * q.x);
  float sx = std::clamp(-m12, -1.0f, 1.0f);
  float ex, ey, ez;
  // Looking almost straight up or down, yaw and roll turn about the same axis and cannot be told
  // apart, so the whole turn goes to yaw and roll is 0.
  if (std::fabs(sx) > 0.99999f) {
    ex = std::asin(sx);
    float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    ey = std::atan2(-m20, m00);
    ez = 0.0f;
  } else {
    ex = std::asin(sx);
    float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  }
  return {wrap360(ex * kRad2Deg), wrap360(ey * kRad2Deg), wrap360(ez * kRad2Deg)};
}

Quat slerp(const Quat& a, const Quat& b0, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  Quat b = b0;
  float c = dot(a, b);
  // q and -q are the same rotation; flipping the sign makes the blend take the shorter way round.
  if (c < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    c = -c;
  }
  // Below about 3.6 degrees of rotation sin(th) gets close to zero, and the plain blend is nearly
  // identical.
  if (c > 0.9995f) return lerp(a, b, t);
  float th = std::acos(c);
  float s = std::sin(th);
  float wa = std::sin((1.0f - t) * th) / s, wb = std::sin(t * th) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quat lerp(const Quat& a, const Quat& b0, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  Quat b = dot(a, b0) < 0.0f ? Quat{-b0.x, -b0.y, -b0.z, -b0.w} : b0;
  return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .normalized();
}

float angle(const Quat& a, const Quat& b) {
  // The absolute value treats q and -q as equal, and the cap keeps acos in range. Nearly equal
  // rotations give exactly 0, which rotateTowards() tests for before dividing.
  float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
  return d > 1.0f - 1e-7f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float a = angle(from, to);
  if (a == 0.0f) return to;
  // The step becomes a fraction of the way: 30 degrees out of 90 gives t = 1/3.
  return slerp(from, to, std::min(1.0f, maxDegrees / a));
}

// Vectors are columns, so in a product the right-hand matrix acts first.
Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int rr = 0; rr < 4; ++rr) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
      r.at(rr, c) = s;
    }
  return r;
}

Vec3 Mat4::transformPoint(const Vec3& p) const {
  float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
  float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
  float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
  float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
  // Only a projective matrix needs the divide; affine ones give w = 1. A point with w = 0 is
  // returned undivided.
  if (w != 0.0f && w != 1.0f) return {x / w, y / w, z / w};
  return {x, y, z};
}

// Leaves out the fourth column, so translation has no effect on directions.
Vec3 Mat4::transformVector(const Vec3& v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

// Scales first, then rotates, then translates: each rotation column is multiplied by one scale
// factor. q must be of unit length. The bottom row keeps the identity's 0, 0, 0, 1.
Mat4 Mat4::trs(const Vec3& t, const Quat& q, const Vec3& s) {
  Mat4 r;
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  r.at(0, 0) = (1 - 2 * (yy + zz)) * s.x;
  r.at(1, 0) = 2 * (xy + wz) * s.x;
  r.at(2, 0) = 2 * (xz - wy) * s.x;
  r.at(0, 1) = 2 * (xy - wz) * s.y;
  r.at(1, 1) = (1 - 2 * (xx + zz)) * s.y;
  r.at(2, 1) = 2 * (yz + wx) * s.y;
  r.at(0, 2) = 2 * (xz + wy) * s.z;
  r.at(1, 2) = 2 * (yz - wx) * s.z;
  r.at(2, 2) = (1 - 2 * (xx + yy)) * s.z;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Mat4::perspective(float fovYDeg, float aspect, float n, float f) {
  Mat4 r;
  float t = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
  // A new matrix is the identity, but here the bottom right element must be 0 so that w becomes
  // -z. Depth then runs from -1 at z = -n to 1 at z = -f.
  for (float& v : r.m) v = 0;
  r.at(0, 0) = t / aspect;
  r.at(1, 1) = t;
  r.at(2, 2) = (f + n) / (n - f);
  r.at(2, 3) = 2 * f * n / (n - f);
  r.at(3, 2) = -1;
  return r;
}

// Maps the box to -1..1 on each axis: with l = 0 and rr = 800, x = 0 gives -1 and x = 800 gives 1.
Mat4 Mat4::orthographic(float l, float rr, float b, float t, float n, float f) {
  Mat4 r;
  r.at(0, 0) = 2 / (rr - l);
  r.at(1, 1) = 2 / (t - b);
  r.at(2, 2) = -2 / (f - n);
  r.at(0, 3) = -(rr + l) / (rr - l);
  r.at(1, 3) = -(t + b) / (t - b);
  r.at(2, 3) = -(f + n) / (f - n);
  return r;
}

Mat4 Mat4::view(const Vec3& pos, const Quat& rot) {
  // World to camera, then flip z so the camera's +z becomes GL's -z.
  Mat4 inv = trs(pos, rot, Vec3::one()).inverse();
  Mat4 flip;
  flip.at(2, 2) = -1;
  return flip * inv;
}

// Fills inv with the signed cofactors, already transposed, then divides by the determinant, which
// is the first row of inv times the first column of the matrix.
Mat4 Mat4::inverse() const {
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 r;
  // A singular matrix yields the identity. The cutoff is tiny because the determinant goes with
  // the cube of a uniform scale: 0.001 already gives 1e-9.
  if (std::fabs(det) < 1e-20f) return r;
  det = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * det;
  return r;
}

namespace mathf {

float repeat(float t, float length) {
  if (length == 0.0f) return 0.0f;
  // floor rounds down, so negative values wrap upwards: repeat(-30, 360) is 330. The clamp absorbs
  // rounding and requires a length that is not negative.
  return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float deltaAngle(float current, float target) {
  float d = repeat(target - current, 360.0f);
  // From 350 to 10 the raw -340 wraps to 20; from 10 to 350 the 340 becomes -20.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360.
float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float moveTowards(float current, float target, float maxDelta) {
  // Landing exactly on the target once it is within reach prevents overshoot and jitter around it.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + sign(target - current) * maxDelta;
}

float moveTowardsAngle(float current, float target, float maxDelta) {
  float d = deltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  // Aims at the unwrapped equivalent of the target: from 350 towards 10 with a step of 5 it heads
  // for 370 and returns 355.
  return moveTowards(current, current + d, maxDelta);
}

// The caller keeps `velocity` between calls, one variable per damped value, since each step
// continues from it.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
  // Critically damped spring, the usual closed-form approximation.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance is what enforces maxSpeed. It shifts `target`, which is why the real one
  // was saved in `original`.
  change = std::clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the step has passed the real target, from either side, or was already there. The
  // value then snaps to it and the velocity becomes 0; the dt test avoids 0 / 0.
  if ((original - current > 0.0f) == (out > original)) {
    out = original;
    velocity = dt > 0.0f ? (out - original) / dt : 0.0f;
  }
  return out;
}

float pingPong(float t, float length) {
  t = repeat(t, length * 2.0f);
  // Rises to length, then falls back: with length 3, t = 4 gives 3 - 1 = 2.
  return length - std::fabs(t - length);
}

}  // namespace mathf

// Each axis is damped by itself, so maxSpeed limits each component and a diagonal move can be
// faster overall.
Vec3 smoothDamp(const Vec3& c, const Vec3& t, Vec3& v, float smoothTime, float dt, float maxSpeed) {
  return {mathf::smoothDamp(c.x, t.x, v.x, smoothTime, dt, maxSpeed),
          mathf::smoothDamp(c.y, t.y, v.y, smoothTime, dt, maxSpeed),
          mathf::smoothDamp(c.z, t.z, v.z, smoothTime, dt, maxSpeed)};
}

}  // namespace sy
