#include "cameras/SmoothFollowCs.h"

#include <cmath>
#include <cstdio>

#include "cameras/camer.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "screens/mute.h"
#include "screens/selectedBikeData.h"

using sy::Engine;
using sy::Vec3;

std::string SmoothFollowCs::templateFor(const std::string& selectedbike) {
  return selectedbike.empty() ? "monsterbike" : selectedbike;
}

void SmoothFollowCs::awake() {
  // A course left paused must not start the next one paused and silent.
  gamePause = false;
  // The clock counts this course, not the whole run of the app.
  startTime = sy::Time::time();
  stoppedAt_ = lastShownAt_ = -1;
  // The bike reads the keyboard only while the level camera's gate is open,
  // and a bike-tour course carries no level camera.
  camer::gameActive = 1;
  // The level-complete screen's next and replay read the course from here.
  camer::LevelName = Engine::get().sceneName();
  if (sy::GameObject* o = Engine::get().find("pauseScreen")) {
    pauseBg = o->getComponent<sy::ScreenImage>();
    if (pauseBg)
      pauseBg->pixelInset = {0, 0, static_cast<float>(sy::Screen::width()) / 1.9f,
                             static_cast<float>(sy::Screen::height()) * 0.5f};
    o->setActive(false);
  }
  spawnBike();
}

void SmoothFollowCs::spawnBike() {
  bikeToLoad = templateFor(selectedBikeData::selectedbike);
  sy::GameObject* point = Engine::get().find("playerPoint");
  playerPoint = point;
  if (!point) sy::log::error("SmoothFollowCs: the course has no \"playerPoint\"");
  sy::GameObject* bike = Engine::get().instantiate(bikeToLoad);
  if (!bike) return;  // logged by the engine
  bike->setTag("Player");
  if (point) bike->transform().setPosition(point->transform().position());
  if (!player) player = bike;
}

SmoothFollowCs::Pose SmoothFollowCs::chaseStep(const Pose& cam, const Vec3& target, float targetYaw,
                                               float dt) const {
  const float wantedYaw = targetYaw + 40.0f;
  const float wantedHeight = target.y + height;
  const float yaw = sy::mathf::lerpAngle(cam.rotation.eulerAngles().y, wantedYaw, rotationDamping * dt);
  const float y = sy::mathf::lerp(cam.position.y, wantedHeight, heightDamping * dt);
  Pose out;
  out.position = target - sy::Quat::euler(0, yaw, 0) * Vec3::forward() * distance;
  out.position.y = y;
  const Vec3 look = target - out.position;
  out.rotation = look.magnitude() > 1e-5f ? sy::Quat::lookRotation(look, Vec3::up()) : cam.rotation;
  // After aiming, so the bike sits off-centre.
  out.position.x += 3;
  return out;
}

void SmoothFollowCs::update() {
  if (gamePause && sy::Time::timeScale() > 0) gamePause = false;  // closed by the panel's own button
  if (sy::Input::getKeyDown("escape") || sy::Input::getKeyDown("gamepad start")) togglePause();
}

void SmoothFollowCs::lateUpdate() {
  if (!player) return;
  sy::Transform& t = transform();
  // Chased where the bike is drawn, between physics steps: chasing its
  // stepped pose the view jerked against it.
  Vec3 at;
  sy::Quat turn;
  drawnPoseOf(*player, at, turn);
  const Pose next = chaseStep({t.position(), t.rotation()}, at, turn.eulerAngles().y, sy::Time::deltaTime());
  t.setPosition(next.position);
  t.setRotation(next.rotation);
}

void SmoothFollowCs::drawnPoseOf(const sy::GameObject& o, Vec3& position, sy::Quat& rotation) {
  position = sy::Physics::drawnPosition(o);
  rotation = o.transform().rotation();
  const sy::Rigidbody* rb = o.getComponent<sy::Rigidbody>();
  Vec3 p;
  sy::Quat q;
  if (rb && sy::Physics::drawnPose(*rb, p, q)) rotation = q;
}

void SmoothFollowCs::togglePause() {
  const bool pausing = !gamePause;
  sy::Time::setTimeScale(pausing ? 0.0f : 1.0f);
  if (pauseBg) pauseBg->gameObject().setActive(pausing);
  gamePause = pausing;
}

void SmoothFollowCs::stopClock() {
  // At the time last shown, so the rating reads what the player saw at the line.
  if (stoppedAt_ < 0) stoppedAt_ = lastShownAt_ >= 0 ? lastShownAt_ : sy::Time::time();
}

float SmoothFollowCs::listenerVolume(bool paused, float timeScale, bool muted, float current) {
  if (paused && timeScale == 0) return 0;
  return muted ? current : 1;
}

std::string SmoothFollowCs::clockText(int countDown, float now, float start) {
  const camer::TimerValues v = camer::timerValues(countDown, now, start);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", v.displayMinutes, v.displaySeconds);
  return buf;
}

void SmoothFollowCs::onGUI() {
  const int W = sy::Screen::width(), H = sy::Screen::height();
  // The pause panel's own close button resumes without telling us.
  if (gamePause && sy::Time::timeScale() > 0) gamePause = false;
  if (sy::Gui::button({static_cast<float>(W - 80), 20, 50, 50}, "", pauseStyle)) togglePause();
  sy::AudioListener::setVolume(
      listenerVolume(gamePause, sy::Time::timeScale(), mute::mute1, sy::AudioListener::volume()));
  const float now = stoppedAt_ >= 0 ? stoppedAt_ : sy::Time::time();
  lastShownAt_ = now;
  const camer::TimerValues v = camer::timerValues(countDownSeconds, now, startTime);
  restSeconds = v.restSeconds;
  roundedRestSeconds = v.roundedRestSeconds;
  displayMinutes = v.displayMinutes;
  displaySeconds = v.displaySeconds;
  // The level-complete screen rates a run by the course time as last shown,
  // which a bike course has no level camera to keep: this clock is it.
  camer::displayMinutes = v.displayMinutes;
  camer::displaySeconds = v.displaySeconds;
  text = clockText(countDownSeconds, now, startTime);
  sy::GuiStyle style;
  style.font = myFont;
  style.fontSize = 20;
  style.normal.textColor = sy::Color::black();
  sy::Gui::label({static_cast<float>(W / 2 - 40), static_cast<float>(H / 20), 100, 50}, text, style);
}

SY_REGISTER(SmoothFollowCs) {
  t.field("player", &SmoothFollowCs::player)
      .field("distance", &SmoothFollowCs::distance)
      .field("height", &SmoothFollowCs::height)
      .field("heightDamping", &SmoothFollowCs::heightDamping)
      .field("rotationDamping", &SmoothFollowCs::rotationDamping)
      .field("pauseBg", &SmoothFollowCs::pauseBg)
      .field("bikeToLoad", &SmoothFollowCs::bikeToLoad)
      .field("playerPoint", &SmoothFollowCs::playerPoint)
      .field("myFont", &SmoothFollowCs::myFont)
      .field("pauseStyle", &SmoothFollowCs::pauseStyle)
      .field("countDownSeconds", &SmoothFollowCs::countDownSeconds)
      .field("displayMinutes", &SmoothFollowCs::displayMinutes)
      .field("displaySeconds", &SmoothFollowCs::displaySeconds)
      .field("text", &SmoothFollowCs::text)
      .op("togglePause", &SmoothFollowCs::togglePause);
}
SY_CLASS_FIELD(SmoothFollowCs, gamePause);
SY_CLASS_FIELD(SmoothFollowCs, startTime);
SY_CLASS_FIELD(SmoothFollowCs, restSeconds);
SY_CLASS_FIELD(SmoothFollowCs, roundedRestSeconds);
