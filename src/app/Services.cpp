#include "app/Services.h"

#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Gui.h"
#include "platform/Physics.h"
#include "platform/ScreenImage.h"
#include "platform/ScriptedInput.h"
#include "platform/Tween.h"
#include "platform/Window.h"

namespace app {

namespace {
// `press OBJECT` on a 3D object: the centre of its collider seen through the main camera.
std::optional<sy::Vec2> colliderPressPoint(const std::string& name) {
  sy::GameObject* o = sy::Engine::get().find(name);
  sy::Camera* cam = sy::Camera::main();
  if (!o || !cam) return std::nullopt;
  sy::Collider* c = o->getComponent<sy::Collider>();
  if (!c || !c->isActiveAndEnabled()) return std::nullopt;
  sy::Vec3 p = cam->worldToScreenPoint(c->bounds().center);
  if (p.z <= 0) return std::nullopt;
  return sy::Vec2(p.x, p.y);
}
}  // namespace

void installServices(bool windowed) {
  sy::Physics::install();
  sy::Tween::install();
  // The window installs drawing and the GUI with its renderer; headless runs
  // still run the GUI pass so scripted taps press buttons.
  if (!windowed) sy::Gui::install(false);
  // The sound device is found while the first frames draw.
  if (windowed) sy::Audio::openInBackground();
  sy::ScriptedInput::clearPressResolvers();
  sy::ScriptedInput::addPressResolver(&sy::ScreenImage::pressPoint);
  sy::ScriptedInput::addPressResolver(&colliderPressPoint);
  if (windowed)
    sy::ScriptedInput::setScreenshotHandler([](const std::string& f) { sy::Window::requestScreenshot(f); });
  else
    sy::ScriptedInput::setScreenshotHandler(nullptr);
}

void shutdownServices() {
  sy::Tween::clear();
  sy::Audio::close();
  if (!sy::Window::isOpen()) sy::Gui::shutdown();
}

}  // namespace app
