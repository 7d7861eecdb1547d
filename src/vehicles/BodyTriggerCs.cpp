/*
 * Turns trigger contacts into course events. onTriggerEnter() hands the other object's name, tag
 * and position to contact(), which sets class-wide state that update() and the bike's controller
 * read. The order of tests in contact() decides the outcome: the finish first, then the save point
 * and the camera zone, and a crash last.
 */
#include "vehicles/BodyTriggerCs.h"

#include "cameras/FinishMoment.h"
#include "cameras/camer.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "vehicles/Motorcycle_Controller.h"

// The flag is class-wide and outlives a scene load; left set, the next course would begin as
// finished.
void BodyTriggerCs::start() { finish = false; }

void BodyTriggerCs::update() {
  // The celebration at the line ends in the level-complete screen on its own.
  if (!finish || FinishMoment::running()) return;
  bool firstTouch = sy::Input::touchCount() > 0 && sy::Input::getTouch(0).phase == sy::TouchPhase::Began;
  if (sy::Input::getKeyDown("space") || firstTouch) {
    sy::Engine& e = sy::Engine::get();
    e.loadScene(nextLevel ? e.sceneBuildIndex() + 1 : 0);
  }
}

void BodyTriggerCs::onTriggerEnter(sy::Collider& other) {
  sy::GameObject& o = other.gameObject();
  contact(o.name(), o.tag(), o.transform().position());
}

void BodyTriggerCs::contact(const std::string& name, const std::string& tag, const sy::Vec3& position) {
  if (tag == "Finish" && !Motorcycle_Controller::crash) {
    finish = true;
    Motorcycle_Controller::isControllable = false;
    FinishMoment::atCourseLine(position, [] { sy::Engine::get().loadScene("levelcom"); });
    return;
  }
  // Past the line the run is over: a tumble there takes nothing away.
  if (finish) return;
  if (name == "SavePoint") {
    camer::savePoint1 = true;
    SavedPos = position;
    return;
  }
  if (name == "camera2") {
    cameraName = "cam2";
    startRoutine(switchCam());
    return;
  }
  // After a crash the view stays as it is and the crash is not logged again.
  if (Motorcycle_Controller::crash) return;
  // A contact that gets this far, a coin included, ends the wide view without waiting for
  // switchCam().
  cameraName = "cam1";
  if (tag != "Coin" && name != "Head001") {
    Motorcycle_Controller::crash = true;
    sy::log::debug("crash: " + gameObject().name() + " touched " + name);
  }
}

sy::Routine BodyTriggerCs::switchCam() {
  co_await sy::WaitSeconds{4.0f};
  cameraName = "cam1";
}

SY_REGISTER(BodyTriggerCs) {
  t.field("nextLevel", &BodyTriggerCs::nextLevel).routine("switchCam", &BodyTriggerCs::switchCam);
}
SY_CLASS_FIELD(BodyTriggerCs, finish);
SY_CLASS_FIELD(BodyTriggerCs, SavedPos);
SY_CLASS_FIELD(BodyTriggerCs, cameraName);
