#include "cameras/camer.h"

#include "cameras/camerIntro.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/courseName.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "screens/Onbtnclick.h"
#include "screens/VehSelection.h"
#include "vehicles/BodyTriggerCs.h"
#include "vehicles/Motorcycle_Controller.h"

using sy::Engine;
using sy::Vec3;

namespace {

std::string positionText(const Vec3& p) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
  return buf;
}

sy::ScreenImage* imageOf(const std::string& name) {
  sy::GameObject* o = Engine::get().find(name);
  sy::ScreenImage* img = o ? o->getComponent<sy::ScreenImage>() : nullptr;
  if (!img) sy::log::error("camer: the course has no screen image \"" + name + "\"");
  return img;
}

}  // namespace

std::string camer::templateFor(const std::string& selectedbike, const std::string& bikeToLoad) {
  if (selectedbike == "truck1") return "monsterbike";
  if (selectedbike == "truck2") return "monsterbike_truck2";
  if (selectedbike == "truck3") return "monsterbike_truck3";
  if (selectedbike == "truck4") return "monsterbike_truck4";
  if (selectedbike == "truck5") return "monsterbike_truck5";
  return bikeToLoad.empty() ? "monsterbike" : bikeToLoad;
}

camer::TimerValues camer::timerValues(int countDown, float now, float start) {
  TimerValues t{};
  t.restSeconds = static_cast<float>(countDown) - (now - start);
  t.roundedRestSeconds = static_cast<int>(std::ceil(t.restSeconds));
  // % and / truncate toward zero, so a negative time reads as its magnitude.
  t.displaySeconds = std::abs(t.roundedRestSeconds % 60);
  t.displayMinutes = std::abs(t.roundedRestSeconds / 60);
  return t;
}

sy::Rect camer::skipRect(int w, int h) {
  const float W = static_cast<float>(w), H = static_cast<float>(h);
  return {W / 1.5f, H / 10.0f, H / 3.0f, H / 6.0f};
}

void camer::ResetTimer() {
  startTime = sy::Time::time();
  stoppedAt_ = -1;
  lastPassAt_ = -1;
}

void camer::freshRun() {
  savePoint1 = false;
  freshRun_ = true;
}

void camer::StopTimer() {
  // Stopped at the time last shown, so the time noted at the line, the HUD
  // and the rating all read the same second.
  if (stoppedAt_ < 0) stoppedAt_ = lastPassAt_ >= 0 ? lastPassAt_ : sy::Time::time();
}

bool camer::holdsVehicle() {
  const camer* c = current_.get();
  return c && c->enabled() && c->gameObject().activeInHierarchy() && gameActive < 1;
}

void camer::awake() {
  const std::string scene = Engine::get().sceneName();
  findPedalImages();
  setUpHelp(scene);
  camview2 = {10, 10, -35};
  camview1 = {-3, 3, -10};
  // No truck component records the course number, yet the level-complete
  // thresholds and the next button read it: take it from the course name.
  if (course::isTruckCourse(scene))
    Motorcycle_Controller::CurrentLevel = course::courseNumber(scene, course::kTruckNumberAt);
  current_ = this;
  // Stopped at a finish of an earlier scene: this course's clock runs again.
  stoppedAt_ = -1;
  if (freshRun_) {
    freshRun_ = false;
    ResetTimer();
  }
  // Until the first follow frame says so, a pending intro holds the vehicle;
  // the class-wide value may still say 1 from the course before.
  gameActive = helpDisplayed && camDelay + 1 >= 400 ? 1 : 0;
  spawnVehicle();
  LevelName = scene;
  if (camDelay >= 501) {
    // The intro has been played in this run of the app: start framing the
    // vehicle wherever it was created (the start, or a save point), not at
    // the course start (the spawn has already spent the save-point flag).
    if (CameraPos) transform().setPosition(CameraPos->transform().position());
    if (player) {
      ViewingPosCheck(player->transform().position() + relCameraPos);
      snapToFollow();
    }
  }
}

void camer::findPedalImages() {
  const float side = static_cast<float>(sy::Screen::height()) / 4.5f;
  sy::Ref<sy::ScreenImage>* slots[] = {&front, &back, &left, &right};
  const char* names[] = {"Acceleration", "back", "tiltleft", "tiltright"};
  for (int i = 0; i < 4; ++i) {
    sy::ScreenImage* img = imageOf(names[i]);
    *slots[i] = img;
    if (!img) continue;
    img->pixelInset = {0, 0, side, side};
    img->setEnabled(false);
  }
}

void camer::setUpHelp(const std::string& scene) {
  sy::ScreenImage* help = imageOf("helpScreen");
  helpPop = help;
  if (isLevelStart && scene == "Level1" && VehSelection::fromvehicle) {
    // The game stands still behind the help until it is tapped.
    sy::Time::setTimeScale(0);
    if (help)
      help->pixelInset = {0, 0, static_cast<float>(sy::Screen::width()),
                          static_cast<float>(sy::Screen::height()) / 0.98f};
  } else {
    sy::Time::setTimeScale(1);
    helpDisplayed = true;
    VehSelection::fromvehicle = false;
    if (help) help->gameObject().setActive(false);
  }
  if (helpDisplayed && scene == "VelkLevel-1") {
    sy::Time::setTimeScale(1);
    if (helpPop) helpPop->gameObject().setActive(false);
  }
}

void camer::spawnVehicle() {
  bikeToLoad = templateFor(Onbtnclick::selectedbike, bikeToLoad);
  if (Onbtnclick::selectedbike == "truck1") sy::log::debug("biketoload=" + bikeToLoad);
  sy::GameObject* point = Engine::get().find("playerPoint");
  playerPoint = point;
  if (!point) sy::log::error("camer: the course has no \"playerPoint\"");
  sy::GameObject* vehicle = Engine::get().instantiate(bikeToLoad);
  if (!vehicle) return;  // logged by the engine; the course cannot be played
  vehicle->setTag("Player");
  if (!savePoint1 && !savePoint2 && point) vehicle->transform().setPosition(point->transform().position());
  if (!noSavePoints && savePoint1) {
    vehicle->transform().setPosition(BodyTriggerCs::SavedPos);
    sy::log::debug("position " + positionText(BodyTriggerCs::SavedPos));
    savePoint1 = false;
  }
  player = vehicle;
}

void camer::update() {
  if (isLevelStart && sy::Input::getMouseButtonDown(0)) MovementControl(sy::Input::mousePosition());
}

void camer::MovementControl(sy::Vec2 position) {
  sy::ScreenImage* help = helpPop.get();
  if (!help || !help->hitTest(position) || !help->gameObject().activeInHierarchy()) return;
  help->gameObject().setActive(false);
  sy::Time::setTimeScale(1);
  helpDisplayed = true;
  VehSelection::fromvehicle = false;
}

bool camer::ViewingPosCheck(Vec3 checkPos) {
  newPos = checkPos;
  return true;
}

float camer::fittedFov(float fov, int w, int h) {
  if (w <= 0 || h <= 0) return fov;
  const float aspect = static_cast<float>(w) / static_cast<float>(h);
  constexpr float kNarrowest = 4.0f / 3.0f, kDeg = 3.14159265f / 180.0f;
  if (aspect >= kNarrowest) return fov;
  const float halfH = std::atan(std::tan(fov * 0.5f * kDeg) * kNarrowest / aspect);
  return std::min(2.0f * halfH / kDeg, 120.0f);
}

void camer::fitViewToScreen() {
  sy::Camera* cam = gameObject().getComponent<sy::Camera>();
  if (!cam) return;
  if (authoredFov_ <= 0) authoredFov_ = cam->fieldOfView;
  cam->fieldOfView = fittedFov(authoredFov_, sy::Screen::width(), sy::Screen::height());
}

void camer::lateUpdate() {
  fitViewToScreen();
  sy::GameObject* target = player.get();
  if (!target) return;
  const float dt = sy::Time::deltaTime();

  camview = BodyTriggerCs::cameraName;
  if (camview == "cam1")
    relCameraPos = sy::lerp(relCameraPos, camview1, 6 * dt);
  else
    relCameraPos = sy::lerp(relCameraPos, camview2, dt);
  // Pull back while the throttle is held, come closer when it is released.
  Motorcycle_Controller* bike = Motorcycle_Controller::mee.get();
  if (bike && bike->accelerate) {
    if (camview1.z > -18) camview1.z -= 0.1f;
  } else if (camview1.z < -10) {
    camview1.z += 0.2f;
  }
  // Followed where it is drawn, between physics steps, so the camera moves as
  // evenly as the truck does on screen.
  ViewingPosCheck(sy::Physics::drawnPosition(*target) + relCameraPos);

  if (!helpDisplayed) return;  // waiting behind the help screen
  if (camDelay < 700) ++camDelay;
  if (camDelay < 400) {
    introStep();
    ResetTimer();
    gameActive = 0;
  } else {
    smooth = camDelay < 600 ? 1.0f : 3.0f;
    transform().setPosition(sy::lerp(transform().position(), newPos, smooth * dt));
    SmoothLookAt();
    gameActive = 1;
  }
}

void camer::introStep() {
  if (introPath.empty()) {
    Vec3 p = transform().position();
    if (p.x > newPos.x) transform().setPosition({p.x - 2, p.y, p.z});
    return;
  }
  // The flight ends where following begins, so the hand-over does not jump.
  camerintro::Pose pose =
      camerintro::sample(introPath, introLook, camerintro::progress(camDelay, 400), lookTarget());
  transform().setPosition(pose.position);
  const Vec3 along = pose.lookAt - pose.position;
  if (along.magnitude() > 0) transform().setRotation(sy::Quat::lookRotation(along, Vec3::up()));
}

Vec3 camer::lookTarget() const {
  const sy::GameObject* target = player.get();
  const Vec3 at = target ? sy::Physics::drawnPosition(*target) : transform().position();
  return at + (camview == "cam1" ? Vec3{5, 0, 0} : Vec3{-5, 0, 0});
}

void camer::snapToFollow() {
  // Skipping cuts straight to the follow view rather than blending out of
  // wherever the sweep had got to (often facing away from the road).
  if (!player) return;
  transform().setPosition(newPos);
  const Vec3 along = lookTarget() - newPos;
  if (along.magnitude() > 0) transform().setRotation(sy::Quat::lookRotation(along, Vec3::up()));
}

void camer::SmoothLookAt() {
  sy::GameObject* target = player.get();
  if (!target) return;
  Vec3 lookAt = lookTarget();
  relPlayerPosition = lookAt - transform().position();
  if (relPlayerPosition.magnitude() <= 0) return;  // no direction to look along
  sy::Quat want = sy::Quat::lookRotation(relPlayerPosition, Vec3::up());
  transform().setRotation(sy::lerp(transform().rotation(), want, smooth * sy::Time::deltaTime()));
}

void camer::drawKeysHint() {
  // The intro is where a new player waits: tell them where the keys are.
  const float W = static_cast<float>(sy::Screen::width()), H = static_cast<float>(sy::Screen::height());
  const float k = std::min(W / 1280.0f, H / 720.0f);
  static const std::string hint = "Esc: pause      F1: keys";
  sy::GuiStyle text;
  text.font = "DejaVuSans-Bold";
  text.fontSize = std::max(static_cast<int>(22 * k), 10);
  text.alignment = sy::TextAnchor::MiddleCenter;
  text.normal.textColor = sy::Color::white();
  sy::GuiStyle back;
  back.normal.fill = sy::Color(0.06f, 0.08f, 0.16f, 0.7f);
  const float w = sy::Gui::textSize(text, hint).x + 40 * k, h = 44 * k;
  const sy::Rect r{(W - w) / 2, H - h - 24 * k, w, h};
  sy::Gui::box(r, "", back);
  sy::Gui::label(r, hint, text);
}

void camer::onGUI() {
  // Not over a frozen course (the pause panel): a skip there would start the run unseen.
  if (gameActive < 1 && helpDisplayed && sy::Time::timeScale() > 0) {
    if (course::isTruckCourse(LevelName) || course::isFreeDrive(LevelName)) drawKeysHint();
    if (sy::Gui::button(skipRect(sy::Screen::width(), sy::Screen::height()), "", SkipStyle)) {
      gameActive = 1;
      camDelay = 500;
      snapToFollow();
    }
  }
  const float now = timerStopped() ? stoppedAt_ : sy::Time::time();
  lastPassAt_ = now;
  TimerValues t = timerValues(countDownSeconds, now, startTime);
  restSeconds = t.restSeconds;
  roundedRestSeconds = t.roundedRestSeconds;
  displaySeconds = t.displaySeconds;
  displayMinutes = t.displayMinutes;
}

SY_REGISTER(camer) {
  t.field("smooth", &camer::smooth)
      .field("player", &camer::player)
      .field("relCameraPos", &camer::relCameraPos)
      .field("newPos", &camer::newPos)
      .field("camview", &camer::camview)
      .field("camview1", &camer::camview1)
      .field("camview2", &camer::camview2)
      .field("bikeToLoad", &camer::bikeToLoad)
      .field("playerPoint", &camer::playerPoint)
      .field("helpPop", &camer::helpPop)
      .field("isLevelStart", &camer::isLevelStart)
      .field("front", &camer::front)
      .field("back", &camer::back)
      .field("left", &camer::left)
      .field("right", &camer::right)
      .field("noSavePoints", &camer::noSavePoints)
      .field("CameraPos", &camer::CameraPos)
      .field("tempVal", &camer::tempVal)
      .field("relPlayerPosition", &camer::relPlayerPosition)
      .field("countDownSeconds", &camer::countDownSeconds)
      .field("SkipStyle", &camer::SkipStyle)
      .field("introPath", &camer::introPath)
      .field("introLook", &camer::introLook)
      .opFn("ResetTimer", [](camer&) { camer::ResetTimer(); })
      .op("SmoothLookAt", &camer::SmoothLookAt)
      .op("MovementControl", &camer::MovementControl);
}
SY_CLASS_FIELD(camer, savePoint1);
SY_CLASS_FIELD(camer, savePoint2);
SY_CLASS_FIELD(camer, helpDisplayed);
SY_CLASS_FIELD(camer, gameActive);
SY_CLASS_FIELD(camer, camDelay);
SY_CLASS_FIELD(camer, startTime);
SY_CLASS_FIELD(camer, restSeconds);
SY_CLASS_FIELD(camer, roundedRestSeconds);
SY_CLASS_FIELD(camer, displayMinutes);
SY_CLASS_FIELD(camer, displaySeconds);
SY_CLASS_FIELD(camer, LevelName);
