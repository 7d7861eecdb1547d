#include "app/Services.h"

#include "platform/Audio.h"
#include "platform/Gui.h"
#include "platform/ScreenImage.h"
#include "platform/ScriptedInput.h"
#include "platform/Tween.h"
#include "platform/Window.h"

namespace app {

void installServices(bool windowed) {
  sy::Tween::install();
  // The window installs drawing and the GUI with its renderer; headless runs
  // still run the GUI pass so scripted taps press buttons.
  if (!windowed) sy::Gui::install(false);
  if (windowed) sy::Audio::open();
  sy::ScriptedInput::clearPressResolvers();
  sy::ScriptedInput::addPressResolver(&sy::ScreenImage::pressPoint);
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
