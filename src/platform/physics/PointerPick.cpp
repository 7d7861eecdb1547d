// Pointer presses on scene objects: a ray from the main camera picks the
// collider whose object (and body object) hears onPointerDown / onPointerUp.

#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/physics/World.h"

namespace sy {

using phys::World;

namespace {

// The object pressed by pointer button 0, and its body's object.
std::vector<Ref<GameObject>>& pressed() {
  static std::vector<Ref<GameObject>> p;
  return p;
}

void callPointer(GameObject& o, bool down) {
  std::vector<Ref<Component>> comps;
  for (auto& c : o.components()) comps.emplace_back(c.get());
  for (auto& r : comps) {
    if (!o.activeInHierarchy()) return;
    Component* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (down)
      c->onPointerDown();
    else
      c->onPointerUp();
  }
}

void pointerPick() {
  if (Input::getMouseButtonDown(0)) {
    pressed().clear();
    Camera* cam = Camera::main();
    RaycastHit hit;
    if (cam && Physics::raycast(cam->screenPointToRay(Input::mousePosition()), hit, cam->farClip)) {
      pressed().emplace_back(hit.gameObject());
      if (hit.rigidbody && &hit.rigidbody->gameObject() != hit.gameObject())
        pressed().emplace_back(&hit.rigidbody->gameObject());
      auto targets = pressed();
      for (auto& t : targets)
        if (t && t->activeInHierarchy()) callPointer(*t, true);
    }
  }
  if (Input::getMouseButtonUp(0)) {
    auto targets = std::move(pressed());
    pressed().clear();
    for (auto& t : targets)
      if (t && t->activeInHierarchy()) callPointer(*t, false);
  }
}

}  // namespace

void Physics::install() {
  World::get().install();
  pressed().clear();
  FrameHooks& h = Engine::get().hooks();
  h.physicsStep = [](float dt) { World::get().step(dt); };
  h.pointerPick = pointerPick;
  // Gravity and the ignored layer pairs are a scene's own settings: each
  // scene starts from the defaults and sets again what it needs.
  h.sceneUnloading = [prev = h.sceneUnloading] {
    if (prev) prev();
    Physics::resetSceneSettings();
  };
}

void Physics::resetSceneSettings() {
  Physics::setGravity({0, -9.81f, 0});
  for (int a = 0; a < 32; ++a)
    for (int b = a; b < 32; ++b)
      if (Physics::getIgnoreLayerCollision(a, b)) Physics::ignoreLayerCollision(a, b, false);
}

}  // namespace sy
