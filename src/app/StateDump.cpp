#include "app/StateDump.h"

#include <fstream>
#include <iostream>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/json/Json.h"
#include "platform/ScreenImage.h"
#include "platform/ScreenText.h"
#include "platform/Settings.h"
#include "platform/TypeInfo.h"

namespace app {

namespace {
nlohmann::ordered_json vec(const sy::Vec3& v) { return {v.x, v.y, v.z}; }

// Position and tag for every object; what a screen shows for the objects that
// carry a screen text or image, so menus can be checked without a window.
nlohmann::ordered_json objectJson(const sy::GameObject& o) {
  const sy::Transform& t = o.transform();
  nlohmann::ordered_json j = {{"name", o.name()}, {"tag", o.tag()}, {"position", vec(t.position())},
                              {"scale", vec(t.localScale())}, {"rotation", vec(t.localEulerAngles())}};
  if (const auto* text = o.getComponent<sy::ScreenText>()) {
    j["text"] = text->text;
    j["alpha"] = text->color.a;
  }
  if (const auto* img = o.getComponent<sy::ScreenImage>()) {
    j["texture"] = img->texture ? img->texture->name() : std::string();
    const sy::Rect& r = img->pixelInset;
    j["pixelInset"] = {r.x, r.y, r.width, r.height};
    // Where it is drawn on this window (frame, scale and all), for layout checks.
    const sy::Rect d = img->screenRect();
    j["screenRect"] = {d.x, d.y, d.width, d.height};
    j["alpha"] = img->color.a;
  }
  return j;
}
}  // namespace

std::string stateJson() {
  sy::Engine& e = sy::Engine::get();
  nlohmann::ordered_json j;
  j["scene"] = e.sceneName();
  j["frame"] = e.frameCount();
  j["time"] = e.time();
  j["timeScale"] = e.timeScale();
  j["listenerVolume"] = sy::AudioListener::volume();
  j["gravity"] = vec(sy::Physics::gravity());
  nlohmann::ordered_json fields = nlohmann::ordered_json::object();
  for (const sy::ClassFieldInfo* f : sy::ClassFields::all()) fields[f->name] = sy::json::fromValue(f->get());
  j["fields"] = fields;
  nlohmann::ordered_json settings = nlohmann::ordered_json::object();
  for (const auto& s : sy::Settings::all()) {
    if (s.isInt)
      settings[s.key] = s.intValue;
    else
      settings[s.key] = s.text;
  }
  j["settings"] = settings;
  nlohmann::ordered_json objects = nlohmann::ordered_json::array();
  nlohmann::ordered_json inactive = nlohmann::ordered_json::array();
  e.forEachObject([&](sy::GameObject& o) {
    if (!o.activeInHierarchy()) {
      inactive.push_back(o.name());
      return;
    }
    objects.push_back(objectJson(o));
  });
  j["objects"] = objects;
  // Screens hide and show parts by activity; the hidden ones by name.
  j["inactive"] = inactive;
  // Stored texts and names may hold any bytes; bad UTF-8 becomes U+FFFD
  // rather than an exception.
  return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool writeState(const std::string& file) {
  std::string text = stateJson();
  if (file == "-") {
    std::cout << text << "\n";
    return static_cast<bool>(std::cout);
  }
  std::ofstream out(file);
  out << text << "\n";
  return static_cast<bool>(out);
}

}  // namespace app
