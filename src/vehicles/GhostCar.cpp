#include "vehicles/GhostCar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "cameras/camer.h"
#include "core/ownKeys.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Mesh.h"
#include "platform/Render.h"
#include "platform/RunRecorder.h"
#include "platform/Settings.h"
#include "platform/WatchRun.h"
#include "vehicles/GhostSplit.h"

namespace {

sy::Ref<GhostCar> gCurrent;

const char* const kSavePoints[] = {"SavePoint", "SavePoint1", "SavePoint2"};

// Metres between two starts that are the same start (the truck settles).
constexpr float kSameStart = 4.0f;
// The ghost fades out within this of the camera (metres): gone at kFadeNear.
constexpr float kFadeNear = 3.0f, kFadeSpan = 5.0f;

}  // namespace

std::string GhostCar::switchKey() { return ownkeys::key("ghost"); }

bool GhostCar::switchedOn() { return !sy::Settings::hasKey(switchKey()) || sy::Settings::getInt(switchKey()) != 0; }

void GhostCar::setSwitchedOn(bool on) { sy::Settings::setInt(switchKey(), on ? 1 : 0); }

GhostCar* GhostCar::current() { return gCurrent.get(); }

long GhostCar::ghostStep(long step, long startedAt, long recordedStart) {
  if (recordedStart <= 0) return step;
  // Waiting at the line until the player goes, then the same time after.
  if (startedAt <= 0) return std::min(step, recordedStart);
  return recordedStart + (step - startedAt);
}

bool GhostCar::drawnPose(const sy::RunRecording& r, long step, float fraction, sy::RunRecording::Pose& out) {
  const sy::RunRecording::Pose* to = r.poseAt(step);
  if (!to) return false;
  const sy::RunRecording::Pose* from = r.poseAt(step - 1);
  if (!from) {
    out = *to;  // the first pose has nothing before it
    return true;
  }
  out.position = sy::lerpUnclamped(from->position, to->position, fraction);
  out.rotation = sy::slerp(from->rotation, to->rotation, fraction);
  return true;
}

std::string GhostCar::gapText(double seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%+.2f", seconds);
  // Rounded to nothing it is a tie, not "-0.00".
  if (std::string(buf) == "-0.00") return "+0.00";
  return buf;
}

bool GhostCar::loadRun(const std::string& path) {
  loaded_ = false;
  std::string why;
  const std::string scene = sy::Engine::get().sceneName();
  if (best_.read(path, why)) {
    if (best_.scene == scene && !best_.poses.empty()) {
      loaded_ = true;
      return true;
    }
    why = best_.poses.empty() ? "it holds no poses" : "it is a run of " + best_.scene;
  }
  best_ = sy::RunRecording{};
  if (why.rfind("cannot read", 0) == 0) return false;  // no best run yet
  const std::string aside = sy::RunRecording::keepAside(path);
  sy::log::warning("ghost: best run " + path + " refused: " + why +
                   (aside.empty() ? std::string() : " (kept aside as " + aside + ")"));
  return false;
}

void GhostCar::attachSplits() {
  // Every save point of the course, wherever it sits in the scene.
  std::vector<sy::GameObject*> found;
  sy::Engine::get().forEachObject([&](sy::GameObject& g) {
    for (const char* n : kSavePoints)
      if (g.name() == n) found.push_back(&g);
  });
  for (sy::GameObject* g : found)
    if (!g->getComponent<GhostSplit>()) g->addComponent<GhostSplit>();
}

void GhostCar::start() {
  gCurrent = this;
  attachSplits();
  // While a run is watched the car on screen is already a recorded run.
  on_ = switchedOn() && !sy::WatchRun::active();
  const std::string scene = sy::Engine::get().sceneName();
  if (on_ && sy::RunRecorder::installed() && sy::RunRecording::safeName(scene))
    loadRun(sy::RunRecorder::bestPath(scene));
}

void GhostCar::onDestroy() {
  if (gCurrent.get() == this) gCurrent.reset();
  if (sy::GameObject* g = ghost_.get()) sy::Engine::get().destroy(g);
}

void GhostCar::fixedUpdate() {
  // The course clock runs from the first step after the vehicle is released.
  if (startedAt_ > 0 || camer::gameActive < 1) return;
  startedAt_ = sy::Engine::get().sceneSteps();
  sy::RunRecorder::savePointPassed(kStartSplit);
}

void GhostCar::savePointPassed(const std::string& name) {
  if (std::find(passed_.begin(), passed_.end(), name) != passed_.end()) return;
  passed_.push_back(name);
  sy::RunRecorder::savePointPassed(name);
  if (!loaded_) return;
  const sy::RunRecording::SavePoint* then = best_.savePoint(name);
  if (!then) return;
  const sy::RunRecording::SavePoint* go = best_.savePoint(kStartSplit);
  const long recorded = then->step - (go ? go->step : 0);
  const long now = sy::Engine::get().sceneSteps() - (go ? startedAt_ : 0);
  gap_ = static_cast<double>(now - recorded) * sy::Time::fixedDeltaTime();
  gapUntil_ = sy::Time::time() + gapShownSeconds;
  sy::log::debug("ghost split " + name + " " + gapText(gap_));
}

bool GhostCar::gapShown() const { return gapUntil_ >= 0 && sy::Time::time() < gapUntil_; }

void GhostCar::build(sy::GameObject& player) {
  sy::Engine& e = sy::Engine::get();
  sy::GameObject* root = e.createObject("Ghost");
  ghost_ = root;
  parts_.clear();
  const sy::Transform& pt = player.transform();
  const sy::Quat inv = pt.rotation().inverse();
  for (sy::MeshRenderer* r : player.getComponentsInChildren<sy::MeshRenderer>()) {
    const sy::MeshFilter* f = r->gameObject().getComponent<sy::MeshFilter>();
    if (!f || !r->visible()) continue;
    const sy::Transform& t = r->transform();
    sy::GameObject* part = e.createObject(r->gameObject().name(), root);
    part->transform().setLocalPosition(inv * (t.position() - pt.position()));
    part->transform().setLocalRotation(inv * t.rotation());
    part->transform().setLocalScale(t.lossyScale());
    auto* mf = part->addComponent<sy::MeshFilter>();
    mf->shape = f->shape;
    mf->setMesh(f->mesh());
    auto* mr = part->addComponent<sy::MeshRenderer>();
    parts_.emplace_back(mr);
    mr->material = "Ghost";
    mr->color = r->color * tint;
    mr->color.a = alpha;
    mr->texture = r->texture;
    mr->textureScale = r->textureScale;
    mr->flatShading = r->flatShading;
    mr->castShadows = false;
    mr->receiveShadows = false;
    // Lit from within a little, so it reads as a ghost and not a dim truck in the fog.
    mr->emission = std::max(r->emission, glow);
  }
}

void GhostCar::place() {
  sy::GameObject* g = ghost_.get();
  if (!g) return;
  sy::Engine& e = sy::Engine::get();
  const sy::RunRecording::SavePoint* go = best_.savePoint(kStartSplit);
  const long step = ghostStep(e.sceneSteps(), startedAt_, go ? go->step : 0);
  sy::RunRecording::Pose p;
  // Waiting at the line, or where the run ended, it stands still; before its
  // first pose it is not there yet.
  const bool still = (go && startedAt_ == 0 && e.sceneSteps() >= go->step) || step > best_.lastPoseStep();
  const bool there = drawnPose(best_, std::min(step, best_.lastPoseStep()), still ? 1.0f : e.stepFraction(), p);
  g->setActive(there);
  if (!there) return;
  g->transform().setPosition(p.position);
  g->transform().setRotation(p.rotation);
  // Between the chase camera and the player it would hide the road: it fades
  // out as it comes near the camera.
  float a = alpha;
  if (const sy::Camera* cam = sy::Camera::main())
    a *= std::clamp((sy::distance(cam->transform().position(), p.position) - kFadeNear) / kFadeSpan, 0.0f, 1.0f);
  for (const auto& part : parts_)
    if (sy::MeshRenderer* r = part.get()) {
      r->color.a = a;
      r->hidden = a <= 0.01f;
    }
}

void GhostCar::lateUpdate() {
  if (!loaded_ || !on_) return;
  if (!ghost_.get()) {
    sy::GameObject* player = sy::Engine::get().findWithTag("Player");
    if (!player) return;
    // A best run that began at a save point (after a fall) is no race for
    // one that begins at the line, nor the other way round.
    if (sy::distance(player->transform().position(), best_.poses.front().position) > kSameStart) {
      sy::log::debug("ghost: the best run of " + best_.scene + " started elsewhere; no ghost");
      loaded_ = false;
      return;
    }
    build(*player);
  }
  place();
}

SY_REGISTER(GhostCar) {
  t.field("alpha", &GhostCar::alpha)
      .field("tint", &GhostCar::tint)
      .field("glow", &GhostCar::glow)
      .field("gapShownSeconds", &GhostCar::gapShownSeconds);
}
