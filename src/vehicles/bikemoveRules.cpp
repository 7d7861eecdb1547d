/*
 * Holds the arithmetic and the screen buttons that the simple bikes share. bikemove_3 turns wheel
 * rpm into engine rpm with usableRatio, passes it to selectGear, and feeds the chosen gear to
 * motorTorque; the caller keeps all the state between those calls. The buttons work out their
 * rectangles and look from the screen size on each draw, and a press goes through reloadCourse or
 * loadScene, which restore the time scale before loading.
 */
#include "vehicles/bikemoveRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/Physics.h"

namespace bikerules {

GearChoice selectGear(const std::vector<float>& ratios, int current, float e, float upThreshold,
                      float downThreshold, float upRpm, float downRpm) {
  GearChoice c{current, current};
  const int n = static_cast<int>(ratios.size());
  if (e >= upThreshold) {
    // The lowest index that brings the rpm under the limit wins. With ratios 3, 2, 1, a wheel at
    // 1200 rpm and a limit of 3000, gear 0 gives 3600 and fails, gear 1 gives 2400 and is taken.
    for (int i = 0; i < n; ++i)
      if (upThreshold > upRpm * ratios[i]) {
        c.gear = i;
        break;
      }
  }
  if (e <= downThreshold) {
    c.remembered = c.gear;
    int found = -1;
    // Scanned from the last gear, so the highest index that lifts the rpm over the lower limit
    // wins. At 400 rpm with ratios 3, 2, 1 and a limit of 1000, 400 and 800 fail and gear 0 is
    // taken with 1200.
    for (int j = n - 1; j >= 0; --j)
      if (downThreshold < downRpm * ratios[j]) {
        found = j;
        break;
      }
    c.gear = found >= 0 ? found : c.remembered;
  }
  return c;
}

float usableRatio(const std::vector<float>& ratios, int gear) {
  if (gear < 0 || gear >= static_cast<int>(ratios.size())) return 0;
  float r = ratios[gear];
  return std::isfinite(r) && r != 0 ? r : 0;
}

float motorTorque(const std::vector<float>& ratios, int gear, float engtorque, const char* who, bool& logged) {
  float r = usableRatio(ratios, gear);
  if (r != 0) return engtorque / r;
  if (!logged) {
    logged = true;
    std::string why = gear < 0 || gear >= static_cast<int>(ratios.size())
                          ? "has no gear " + std::to_string(gear) + " (" + std::to_string(ratios.size()) + " ratios)"
                          : "gear " + std::to_string(gear) + " has a ratio of " + std::to_string(ratios[gear]);
    sy::log::error(std::string(who) + ": " + why + "; the bike does not drive");
  }
  return 0;
}

// Radius 0.5 at 100 rpm gives 0.5 x 6 x 100 x 60 / 1000 = 18.
float rimSpeed(float radius, float rpm) {
  return std::nearbyint(radius * 6.0f * rpm * 60.0f / 1000.0f);
}

float newbike1Motor(bool accelerate, float currentSpeed, float maxSpeed, float drive) {
  if (accelerate && currentSpeed < maxSpeed) return drive;
  // Also reached with the throttle on once the speed is at maxSpeed: at 100 the result is -20.
  // Standing still or rolling backwards gives 0.
  float deceleration = currentSpeed / 5.0f;
  return currentSpeed > 0 ? -deceleration : 0.0f;
}

// On a 1280 x 720 screen this is x 180, y 320, 120 wide and 213 high.
sy::Rect resetRect(int W, int H) {
  return {static_cast<float>(H / 4), static_cast<float>(W / 4), static_cast<float>(H / 6), static_cast<float>(W / 6)};
}
sy::Rect nextLevelRect(int W, int H) {
  return {static_cast<float>(W / 3), static_cast<float>(H) / 3.5f, static_cast<float>(W / 6),
          static_cast<float>(H / 6)};
}
sy::Rect homeRect(int W, int H) {
  return {static_cast<float>(W / 2), static_cast<float>(H / 128), static_cast<float>(W / 10),
          static_cast<float>(H / 20)};
}
sy::Rect levelsRect(int W, int H) {
  return {static_cast<float>(W / 3), static_cast<float>(H / 128), static_cast<float>(W / 10),
          static_cast<float>(H / 20)};
}

std::string oneDecimal(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
  return buf;
}

void writeTimeText(std::string& out, float seconds) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "TIME :: %.1f", static_cast<double>(seconds));
  out.assign(buf);
}

void writeSpeedText(std::string& out, float kmh) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "SPEED ::%.1fkm/h", static_cast<double>(kmh));
  out.assign(buf);
}

std::string nextLevelScene(int count) {
  std::string name = "LEVEL" + std::to_string(count);
  return sy::Engine::get().sceneExists(name) ? name : "LEVELS";
}

void reloadCourse() {
  sy::Engine& e = sy::Engine::get();
  sy::Time::setTimeScale(1);
  int index = e.sceneBuildIndex();
  if (index >= 0)
    e.loadScene(index);
  else
    e.loadScene(e.sceneName());  // a course run on its own, outside the build list
}

void loadScene(const std::string& name) {
  sy::Time::setTimeScale(1);
  sy::Engine::get().loadScene(name);
}

sy::GuiStyle buttonStyle(int H) {
  sy::GuiStyle s = sy::Gui::style("classicButton");
  s.fontSize = std::max(10, H / 36);  // the small top buttons are H / 20 high
  return s;
}

void courseButtons(bool showReset, bool showNext, int finishCount) {
  const int W = sy::Screen::width(), H = sy::Screen::height();
  const sy::GuiStyle look = buttonStyle(H);
  sy::GuiStyle big = look;
  big.fontSize = std::max(12, H / 24);
  if (showReset && sy::Gui::button(resetRect(W, H), "Reset", big)) reloadCourse();
  if (showNext && sy::Gui::button(nextLevelRect(W, H), "NEXT LEVEL", big)) loadScene(nextLevelScene(finishCount));
  if (sy::Gui::button(homeRect(W, H), "HOME", look)) loadScene("START");
  if (sy::Gui::button(levelsRect(W, H), "LEVELS", look)) loadScene("LEVELS");
}

void placeWheelMesh(sy::WheelCollider* wheel, sy::GameObject* mesh, float& rotVal) {
  if (!wheel || !mesh) return;
  sy::Transform& wt = wheel->transform();
  const sy::Vec3 centre = wt.transformPoint(wheel->center);
  const sy::Vec3 up = wt.up();
  sy::RaycastHit hit;
  // The ray must not stop on the bike itself or on a trigger it drives through.
  bool onGround = false;
  // The first hit that passes the filter is taken, so this relies on raycastAll listing hits from
  // near to far.
  for (const sy::RaycastHit& h : sy::Physics::raycastAll({centre, -up}, wheel->suspensionDistance + wheel->radius)) {
    if (h.collider->isTrigger || h.collider->attachedRigidbody() == wheel->attachedRigidbody()) continue;
    hit = h;
    onGround = true;
    break;
  }
  sy::Vec3 p = onGround ? hit.point + up * wheel->radius : centre - up * wheel->suspensionDistance;
  mesh->transform().setPosition(p);
  mesh->transform().setRotation(wt.rotation() * sy::Quat::euler(0, wheel->steerAngle - 90, -rotVal));
  // One rpm is 360 degrees in 60 seconds, hence the 6; 100 rpm over a 0.02 second step adds 12. It
  // is added after the pose is set, so the mesh shows the angle from earlier steps.
  rotVal += wheel->rpm() * 6 * sy::Time::fixedDeltaTime();
}

}  // namespace bikerules
