#include "app/CourseStart.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/TypeInfo.h"

namespace app {

const std::vector<std::string>& courseStartFields() {
  static const std::vector<std::string> names = {
      "camer.savePoint1",     "camer.savePoint2",         "camer.helpDisplayed",
      // A course loaded again after a fall keeps the clock of the first try.
      "camer.startTime",      "camer.camDelay",
      "BodyTriggerCs.SavedPos", "VehSelection.fromvehicle", "VehSelection.cameFromLevelCompeter",
      "Levels.levelname",     "Loading.levelName",        "Motorcycle_Controller.CurrentLevel",
      // The on-screen controls' layout, worked out by the menus for the screen.
      "guiControl.xval", "guiControl.xdashval", "guiControl.ydashval", "guiControl.zval",
      "guiControl.buttonwidth", "guiControl.buttonheight", "guiControl.pageres", "guiControl.minscreen",
  };
  return names;
}

void applyCourseStart(const sy::RunRecording& r) {
  sy::Engine::get().setClock(r.startTime, r.startRealTime);
  // Keys held as the course loaded: held on its first frame, not just pressed.
  for (const auto& k : r.held) {
    sy::InputEvent e;
    e.type = sy::InputEvent::Type::KeyDown;
    e.name = k;
    sy::Input::queue(e);
  }
  if (!r.held.empty()) sy::Input::beginFrame(0);
  const auto& allowed = courseStartFields();
  for (const auto& [name, value] : r.fields) {
    if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
      sy::log::warning("recording: field " + name + " is not one a course starts with; left alone");
      continue;
    }
    std::string err;
    if (!sy::ClassFields::setFromText(name, value, err)) sy::log::warning("recording: " + name + ": " + err);
  }
}

}  // namespace app
