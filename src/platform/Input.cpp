/*
 * Turns queued raw events into per-frame key, pointer, touch and axis state, held in one static
 * State that the getters read. queue() only stores an event, once the capture hook has declined
 * it. beginFrame() clears last frame's edges, lets the sources feed, then hands each event in
 * arrival order to the observer and to apply(). Key, pointer, touch and axis answers therefore
 * hold still from one beginFrame() to the next unless reset() is called. Nothing here locks, so
 * queueing and reading belong on one thread.
 */
#include "platform/Input.h"

#include <algorithm>
#include <map>
#include <set>

namespace sy {

namespace {

struct ButtonState {
  // down and up are edges that last one frame. A tap that starts and finishes between two frames
  // sets both and leaves held false.
  bool held = false, down = false, up = false;
};

struct State {
  std::vector<InputEvent> queued;
  std::vector<InputSource*> sources;
  // Scratch lists reused every frame, so a steady frame allocates nothing.
  std::vector<InputSource*> feeding;
  std::vector<InputEvent> applying;
  std::map<std::string, ButtonState> keys;
  ButtonState pointer[3];
  Vec2 pointerPos, pointerPrev;
  float wheel = 0;
  std::vector<Touch> touches;
  // -1 when no touch drives the pointer. When that finger lifts, another finger already down does
  // not take over; the next TouchBegin does.
  int pointerFinger = -1;  // the touch acting as pointer button 0
  bool multiTouch = true;
  std::map<std::string, float> axes;
  Vec3 accel;
};

State& st() {
  static State s;
  return s;
}

// A repeated press while held makes no new down edge, so key auto-repeat counts as one press.
void press(ButtonState& b) {
  if (!b.held) b.down = true;
  b.held = true;
}
// A release with no press before it, as can follow reset(), makes no up edge.
void release(ButtonState& b) {
  if (b.held) b.up = true;
  b.held = false;
}

// Finished touches are skipped, so a finger id reused within one frame gets a new entry beside the
// ended one. The returned pointer goes stale once the touch list is changed.
Touch* findTouch(int id) {
  for (auto& t : st().touches)
    if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
  return nullptr;
}

void apply(const InputEvent& e) {
  State& s = st();
  switch (e.type) {
    case InputEvent::Type::KeyDown: press(s.keys[e.name]); break;
    case InputEvent::Type::KeyUp: release(s.keys[e.name]); break;
    case InputEvent::Type::PointerDown:
      // The check guards the three-element array; a button outside it still moves the pointer.
      if (e.id >= 0 && e.id < 3) press(s.pointer[e.id]);
      s.pointerPos = e.position;
      break;
    case InputEvent::Type::PointerUp:
      if (e.id >= 0 && e.id < 3) release(s.pointer[e.id]);
      s.pointerPos = e.position;
      break;
    case InputEvent::Type::PointerMove: s.pointerPos = e.position; break;
    case InputEvent::Type::TouchBegin: {
      if (findTouch(e.id)) break;
      // Single-touch mode: one finger at a time; a touch that ended this frame no longer counts.
      if (!s.multiTouch && std::any_of(s.touches.begin(), s.touches.end(), [](const Touch& t) {
            return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
          }))
        break;
      s.touches.push_back({e.id, e.position, {}, TouchPhase::Began});
      if (s.pointerFinger < 0) {
        s.pointerFinger = e.id;
        s.pointerPos = e.position;
        press(s.pointer[0]);
      }
      break;
    }
    case InputEvent::Type::TouchMove:
      if (Touch* t = findTouch(e.id)) {
        // Moves within one frame add up: x going from 10 to 14 to 20 gives a delta of 10, not 6.
        t->deltaPosition = t->deltaPosition + (e.position - t->position);
        t->position = e.position;
        // A touch that begins and moves in the same frame still reads as Began, so its start is
        // not lost.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        if (s.pointerFinger == e.id) s.pointerPos = e.position;
      }
      break;
    case InputEvent::Type::TouchEnd:
    case InputEvent::Type::TouchCancel:
      if (Touch* t = findTouch(e.id)) {
        // The entry stays listed so the game can see the end during this frame; the next
        // beginFrame() removes it.
        t->phase = e.type == InputEvent::Type::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
        if (s.pointerFinger == e.id) {
          s.pointerFinger = -1;
          release(s.pointer[0]);
        }
      }
      break;
    case InputEvent::Type::Axis: s.axes[e.name] = e.value; break;
    case InputEvent::Type::Accel: s.accel = e.vector; break;
    // Notches add up over the frame, while an axis or acceleration value replaces the last one and
    // persists across frames.
    case InputEvent::Type::Wheel: s.wheel += e.value; break;
  }
}

}  // namespace

namespace {
Input::Capture gCapture = nullptr;
}

void Input::queue(const InputEvent& e) {
  if (gCapture && gCapture(e)) return;
  st().queued.push_back(e);
}

void Input::setCapture(Capture c) { gCapture = c; }

void Input::addSource(InputSource* src) {
  auto& v = st().sources;
  if (std::find(v.begin(), v.end(), src) == v.end()) v.push_back(src);
}

void Input::removeSource(InputSource* src) {
  auto& v = st().sources;
  v.erase(std::remove(v.begin(), v.end(), src), v.end());
}

namespace {
Input::Observer gObserver = nullptr;
}

void Input::beginFrame(long frame) {
  State& s = st();
  for (auto& [k, b] : s.keys) b.down = b.up = false;
  for (auto& b : s.pointer) b.down = b.up = false;
  s.wheel = 0;
  // Taken before any event is applied, so pointerPos minus pointerPrev is the whole movement of
  // this frame.
  s.pointerPrev = s.pointerPos;
  // Touches that ended last frame are gone; the rest become stationary until they move.
  s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                 [](const Touch& t) {
                                   return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                 }),
                  s.touches.end());
  for (auto& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  // A source may add or remove sources while it feeds: walk a copy.
  s.feeding.assign(s.sources.begin(), s.sources.end());
  // Events queued here still land in this frame, because the queue is taken afterwards. A source
  // removed during the walk is still called, so it must stay alive until the loop ends.
  for (InputSource* src : s.feeding) src->feed(frame);
  s.applying.clear();
  // Swapping keeps both buffers' capacity. An event queued by the observer goes into the emptied
  // list and waits for the next frame, so the list being walked never grows.
  s.applying.swap(s.queued);
  for (const auto& e : s.applying) {
    if (gObserver) gObserver(frame, e);
    apply(e);
  }
  s.applying.clear();
}

void Input::setObserver(Observer o) { gObserver = o; }

void Input::reset() {
  // Sources stay registered while queued events, held keys and the multi-touch setting return to
  // their defaults. The observer and capture hooks live outside State and stay set.
  auto sources = st().sources;
  st() = State{};
  st().sources = sources;
}

// Looks up without inserting, so polling a name that was never pressed does not grow the map.
static const ButtonState* key(const std::string& name) {
  auto it = st().keys.find(name);
  return it == st().keys.end() ? nullptr : &it->second;
}

bool Input::getKey(const std::string& n) {
  auto* k = key(n);
  return k && k->held;
}
bool Input::getKeyDown(const std::string& n) {
  auto* k = key(n);
  return k && k->down;
}
bool Input::getKeyUp(const std::string& n) {
  auto* k = key(n);
  return k && k->up;
}
bool Input::anyKey() {
  for (auto& [k, b] : st().keys)
    if (b.held) return true;
  return false;
}
std::vector<std::string> Input::keysDown() {
  std::vector<std::string> v;
  for (auto& [k, b] : st().keys)
    if (b.down) v.push_back(k);
  return v;
}

std::vector<std::string> Input::keysHeld() {
  std::vector<std::string> v;
  for (auto& [k, b] : st().keys)
    if (b.held) v.push_back(k);
  return v;
}

bool Input::anyKeyDown() {
  for (auto& [k, b] : st().keys)
    if (b.down) return true;
  return false;
}

bool Input::getMouseButton(int b) { return b >= 0 && b < 3 && st().pointer[b].held; }
bool Input::getMouseButtonDown(int b) { return b >= 0 && b < 3 && st().pointer[b].down; }
bool Input::getMouseButtonUp(int b) { return b >= 0 && b < 3 && st().pointer[b].up; }
Vec2 Input::mousePosition() { return st().pointerPos; }

int Input::touchCount() { return static_cast<int>(st().touches.size()); }
const Touch& Input::getTouch(int i) {
  static const Touch none;
  return (i >= 0 && i < touchCount()) ? st().touches[i] : none;
}
const std::vector<Touch>& Input::touches() { return st().touches; }
bool Input::multiTouchEnabled() { return st().multiTouch; }
// Turning this off leaves fingers already down in place; it only refuses new ones while a touch is
// live.
void Input::setMultiTouchEnabled(bool on) { st().multiTouch = on; }

float Input::getAxis(const std::string& name) {
  State& s = st();
  if (name == "Left Trigger" || name == "Right Trigger") {
    auto it = s.axes.find(name);
    return it == s.axes.end() ? 0.0f : std::clamp(it->second, 0.0f, 1.0f);
  }
  // An exact 0 falls through to the keys and stick. Stick names are answered here too, and at 0
  // they run down to the final return.
  if (auto it = s.axes.find(name); it != s.axes.end() && it->second != 0.0f) return std::clamp(it->second, -1.0f, 1.0f);
  auto held = [](const char* k) { return Input::getKey(k) ? 1.0f : 0.0f; };
  // The keys first; with none held the first gamepad's left stick.
  auto stick = [&](const char* axis) {
    auto it = s.axes.find(axis);
    return it == s.axes.end() ? 0.0f : std::clamp(it->second, -1.0f, 1.0f);
  };
  if (name == "Horizontal") {
    // Right plus d makes 2 and clamps to 1; right plus a makes 0, which lets the stick decide.
    float k = std::clamp(held("right") + held("d") - held("left") - held("a"), -1.0f, 1.0f);
    return k != 0.0f ? k : stick("Left Stick X");
  }
  if (name == "Vertical") {
    float k = std::clamp(held("up") + held("w") - held("down") - held("s"), -1.0f, 1.0f);
    return k != 0.0f ? k : stick("Left Stick Y");
  }
  if (name == "Mouse X") return (s.pointerPos.x - s.pointerPrev.x) * 0.1f;
  if (name == "Mouse Y") return (s.pointerPos.y - s.pointerPrev.y) * 0.1f;
  if (name == "Mouse ScrollWheel") return s.wheel * 0.1f;
  return 0.0f;
}

Vec3 Input::acceleration() { return st().accel; }

}  // namespace sy
