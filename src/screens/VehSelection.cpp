/*
 * Runs the truck garage: it turns the shown truck and the turntables, moves the strip between five
 * trucks, shows what is locked and starts a course with the chosen one. start() finds the trucks
 * by name and resets the shared state; update() then feeds each tap to tapped(), which chooses a
 * truck, moves clickCount or goes home. showTruck() and slideTo() bring the display in line with
 * the new index.
 */
#include "screens/VehSelection.h"

#include "cameras/camer.h"
#include "core/Progress.h"
#include "core/TapPicker.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "screens/Levels.h"
#include "screens/Loading.h"
#include "screens/SceneLink.h"
#include "vehicles/Motorcycle_Controller.h"

namespace {
constexpr float kReach = 300;
// About 0.286 degrees, applied per frame and not per second: some 17 degrees a second at 60
// frames.
constexpr float kTurnDegrees = 0.005f * 57.2957795f;  // 0.005 rad a frame
}  // namespace

// Trucks count from 1; a number outside 1 to 5 gives null.
sy::GameObject* VehSelection::truck(int k) const {
  const sy::Ref<sy::GameObject>* t[] = {&truck1, &truck2, &truck3, &truck4, &truck5};
  return k >= 1 && k <= 5 ? t[k - 1]->get() : nullptr;
}

void VehSelection::start() {
  camer::camDelay = 0;
  camer::savePoint1 = false;
  fromvehicle = false;
  clickCount = 0;
  sy::Ref<sy::GameObject>* t[] = {&truck1, &truck2, &truck3, &truck4, &truck5};
  for (int k = 1; k <= 5; ++k) {
    const std::string name = "truck" + std::to_string(k);
    t[k - 1]->reset(sy::Engine::get().find(name));
    if (!*t[k - 1]) sy::log::error("truck garage: no truck '" + name + "'");
  }
  rotobj = truck1;
  // Emptied first, so a repeated start() does not list a turntable twice and turn it at double
  // speed.
  turntables_.clear();
  for (sy::GameObject* o : sy::Engine::get().findAllWithTag("bikeround")) turntables_.emplace_back(o);
  if (LockBtn) LockBtn->setActive(false);
  if (LevelLockInfo) {
    // By the frame the caption lives in (the garage's landscape area).
    const sy::Rect f = sy::ScreenArea::of(LevelLockInfo->frame);
    const int w = static_cast<int>(f.width), h = static_cast<int>(f.height);
    // A 1280 x 720 frame gives an offset of 85, -9 and a font size of 25, all but the 80th rounded
    // down by integer division.
    LevelLockInfo->pixelOffset = {static_cast<float>(w / 15), -static_cast<float>(h) / 80.0f};
    LevelLockInfo->fontSize = w / 50;
    LevelLockInfo->text = "";
  }
  Progress::writeTruckFlags(Progress::levelsUnlocked());
}

void VehSelection::update() {
  fromvehicle = true;
  for (auto& o : turntables_)
    if (o) o->transform().rotateAround(o->transform().position(), sy::Vec3::up(), kTurnDegrees);
  if (rotobj) rotobj->transform().rotateAround(rotobj->transform().position(), sy::Vec3::up(), kTurnDegrees);
  // The caption lasts only while the lock marker is active; otherwise it is emptied here every
  // frame.
  if (LevelLockInfo && !(LockBtn && LockBtn->activeSelf())) LevelLockInfo->text = "";
  const std::string hit = TapPicker::tapped(kReach);
  if (!hit.empty()) tapped(hit);
}

void VehSelection::tapped(const std::string& name) {
  if (name == "truck1") {
    selectedbike = name;
    goToOtherLevel();
  }
  for (int k = 2; k <= 5; ++k)
    if (name == "truck" + std::to_string(k) && Progress::truckUnlocked(k)) {
      selectedbike = name;
      goToOtherLevel();
    }
  // The two arrow guards keep clickCount within 0 to 4, one index for each truck.
  if (name == "btn_prev" && clickCount >= 1) {
    --clickCount;
    showTruck(clickCount);
    slideTo(stripTarget(clickCount));
  }
  if (name == "btn_next" && clickCount <= 3) {
    ++clickCount;
    showTruck(clickCount);
    slideTo(stripTarget(clickCount));
  }
  if (name == "btn_home") SceneLink::go("Menu", "", "truck garage home");
}

void VehSelection::showTruck(int k) {
  // k counts from 0 and trucks from 1: k 2 turns truck3 and tests the threshold of truck 3.
  rotobj.reset(truck(k + 1));
  if (k == 0) {
    if (LockBtn) LockBtn->setActive(false);
    return;
  }
  const bool open = Progress::levelsUnlocked() >= Progress::truckThreshold(k + 1);
  if (LockBtn) LockBtn->setActive(!open);
  if (LevelLockInfo) LevelLockInfo->text = open ? "Available" : Progress::lockMessage(k + 1);
}

void VehSelection::slideTo(float x) {
  if (!Bikes) {
    sy::log::error("truck garage: no truck strip");
    return;
  }
  sy::Tween::moveTo(Bikes.get(), {.axis = sy::TweenAxis::X, .value = x, .time = 0.5f});
}

void VehSelection::goToOtherLevel() {
  if (cameFromLevelCompeter) {
    // Cleared before the request, so the return to the current level happens once, even if go()
    // finds no such scene; the next choice uses Levels::levelname.
    cameFromLevelCompeter = false;
    SceneLink::go("Level" + std::to_string(Motorcycle_Controller::CurrentLevel), "", "truck garage");
    return;
  }
  if (Levels::levelname.empty()) return;
  // go() sets this name only when it passes through a loading scene, and this load is direct, so
  // it is set here.
  Loading::levelName = Levels::levelname;
  SceneLink::go(Levels::levelname, "", "truck garage");
}

SY_REGISTER(VehSelection) {
  t.field("Bikes", &VehSelection::Bikes)
      .field("increase", &VehSelection::increase)
      .field("LockBtn", &VehSelection::LockBtn)
      .field("LevelLockInfo", &VehSelection::LevelLockInfo)
      .field("rotobj", &VehSelection::rotobj)
      .op("tapped", &VehSelection::tapped)
      .op("goToOtherLevel", &VehSelection::goToOtherLevel);
}
SY_CLASS_FIELD(VehSelection, fromvehicle);
// start() resets fromvehicle and clickCount but not this flag or selectedbike, so both keep their
// values when the garage is entered again.
SY_CLASS_FIELD(VehSelection, cameFromLevelCompeter);
SY_CLASS_FIELD(VehSelection, clickCount);
SY_CLASS_FIELD(VehSelection, selectedbike);
