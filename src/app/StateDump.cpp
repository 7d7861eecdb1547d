#include "app/StateDump.h"

#include <fstream>
#include <iostream>

#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/json/Json.h"
#include "platform/Settings.h"
#include "platform/TypeInfo.h"

namespace app {

std::string stateJson() {
  sy::Engine& e = sy::Engine::get();
  nlohmann::ordered_json j;
  j["scene"] = e.sceneName();
  j["frame"] = e.frameCount();
  j["time"] = e.time();
  j["timeScale"] = e.timeScale();
  sy::Vec3 g = sy::Physics::gravity();
  j["gravity"] = {g.x, g.y, g.z};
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
  e.forEachObject([&](sy::GameObject& o) {
    if (!o.activeInHierarchy()) return;
    sy::Vec3 p = o.transform().position();
    objects.push_back({{"name", o.name()}, {"tag", o.tag()}, {"position", {p.x, p.y, p.z}}});
  });
  j["objects"] = objects;
  return j.dump(2);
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
