/*
 * Keeps a table from event names to subscriber records and delivers an event by sending each
 * subscriber its recorded operation as a message. addEventListener makes the table entry and
 * recordListener then adds the record unless the object's id is already there. awake settles which
 * instance serves, with persistent_ showing whether the surviving one still exists. A record can
 * outlive its object, so dispatchEvent skips such records and onSceneLoaded can prune them.
 */
#include "events/EventManager.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"

sy::Ref<EventManager> EventManager::instance;
bool EventManager::_created = false;
sy::Ref<EventManager> EventManager::persistent_;

SY_REGISTER(EventManager) {
  t.field("allowSingleton", &EventManager::allowSingleton)
      .field("allowWarningOutputs", &EventManager::allowWarningOutputs)
      .field("allowDebugOutputs", &EventManager::allowDebugOutputs)
      .field("allowAutoCleanUp", &EventManager::allowAutoCleanUp)
      .op("Setup", &EventManager::Setup)
      // As a message: the event itself, or an event name as text.
      .opFn("dispatchEvent", [](EventManager& m, const sy::Arg& a) {
        // An event object is tried first; text becomes an event without arguments, and any other
        // argument is ignored.
        if (const CustomEvent* e = a.as<CustomEvent>())
          m.dispatchEvent(*e);
        else if (a.value() && a.value()->isString())
          m.dispatchEvent(CustomEvent(a.value()->asString()));
      });
}
SY_CLASS_FIELD(EventManager, instance);
SY_CLASS_FIELD(EventManager, _created);

namespace {

std::string idText(const sy::GameObject& o) { return std::to_string(o.instanceId()); }

// An object marked for destruction can still have a valid pointer, so it is refused as well.
bool gone(const sy::GameObject* o) { return !o || o->isDestroyPending(); }

}  // namespace

void EventManager::awake() {
  // A persistent instance that has since been destroyed no longer counts:
  // otherwise every later scene's dispatcher would destroy itself and leave
  // the game with none.
  if (_created && !persistent_) _created = false;
  if (_created && allowSingleton) {
    if (instance && instance->allowWarningOutputs)
      sy::log::warning("Only a single instance of " + name() + " should exists!");
    // Destroys the whole scene object, including any other components on it, not just this
    // dispatcher.
    sy::Engine::get().destroy(&gameObject());
    return;
  }
  if (allowSingleton) {
    sy::Engine::get().dontDestroyOnLoad(&gameObject());
    instance = this;
    persistent_ = this;
    _created = true;
    return;
  }
  // Without allowSingleton the latest instance to awake takes over, and it is not marked to
  // outlive its scene.
  instance = this;
}

void EventManager::onSceneLoaded() {
  if (!allowAutoCleanUp) return;
  // Only records with an empty reference go. The event names stay, so checkForEvent still returns
  // true for a list that has become empty.
  for (auto& [type, list] : _listeners)
    list.erase(std::remove_if(list.begin(), list.end(), [](const EventListener& r) { return !r.listener; }),
               list.end());
}

void EventManager::onApplicationQuit() { _listeners.clear(); }

bool EventManager::addEventListener(const char* eventType, sy::GameObject* listener, const std::string& function) {
  // The pointer must be tested before the call below, because building a std::string from null is
  // undefined behaviour.
  if (!eventType || gone(listener)) {
    if (allowWarningOutputs)
      sy::log::warning("Event Manager: AddListener failed due to no listener or event name specified.");
    return false;
  }
  return addEventListener(std::string(eventType), listener, function);
}

bool EventManager::addEventListener(const std::string& eventType, sy::GameObject* listener,
                                    const std::string& function) {
  if (gone(listener)) {
    if (allowWarningOutputs)
      sy::log::warning("Event Manager: AddListener failed due to no listener or event name specified.");
    return false;
  }
  // Done first, so the event is known even if the listener is then refused as a duplicate.
  recordEvent(eventType);
  return recordListener(eventType, listener, function);
}

bool EventManager::removeEventListener(const std::string& eventType, sy::GameObject* listener) {
  auto it = _listeners.find(eventType);
  if (it == _listeners.end() || !listener) return false;
  const std::string id = idText(*listener);
  auto& list = it->second;
  for (auto r = list.begin(); r != list.end(); ++r)
    if (r->name == id) {
      // erase invalidates the iterator, so the loop must end here; one match is enough because an
      // id occurs once per list.
      list.erase(r);
      return true;
    }
  return false;
}

// Covers every event but keeps the names. Records whose reference is already empty do not match
// and are left to onSceneLoaded.
void EventManager::removeAllEventListeners(sy::GameObject* listener) {
  if (!listener) return;
  const std::string id = idText(*listener);
  for (auto& [type, list] : _listeners)
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const EventListener& r) { return r.listener && r.name == id; }),
               list.end());
}

bool EventManager::dispatchEvent(const CustomEvent& evt) {
  const std::string type = evt.type();
  auto it = _listeners.find(type);
  if (it == _listeners.end()) {
    if (allowWarningOutputs) sy::log::warning("Event Manager: Event \"" + type + "\" triggered has no listeners!");
    return false;
  }
  // Counts records, not deliveries: with three subscribers of which one is inactive, the log still
  // says 3.
  const size_t n = it->second.size();
  if (allowDebugOutputs)
    sy::log::debug("Event Manager: Event " + type + " dispatched to " + std::to_string(n) +
                   (n == 1 ? " listener." : " listeners."));
  // Handlers may change any list, this one included: walk a copy, and check
  // each record is still subscribed before it is served.
  const std::vector<EventListener> snapshot = it->second;
  for (const EventListener& rec : snapshot) {
    // Looked up again each turn, since a handler may have deleted the event. If A, B and C are
    // subscribed and A removes B, B is skipped and C is still served; an object added meanwhile is
    // not in the copy and waits for the next dispatch.
    auto live = _listeners.find(type);
    if (live == _listeners.end()) break;
    auto r = std::find_if(live->second.begin(), live->second.end(),
                          [&](const EventListener& x) { return x.name == rec.name; });
    if (r == live->second.end()) continue;
    sy::GameObject* o = r->listener.get();
    if (gone(o) || !o->activeSelf()) continue;
    // Copied out because the handler may unsubscribe its own object, which destroys the record
    // during the call.
    const std::string function = r->function;
    o->sendMessage(function, sy::Arg::object(evt));
  }
  return false;
}

bool EventManager::checkForEvent(const std::string& eventType) const { return _listeners.count(eventType) != 0; }

// try_emplace leaves an existing list untouched, so recording a known event keeps its subscribers.
bool EventManager::recordEvent(const std::string& eventType) {
  _listeners.try_emplace(eventType);
  return true;
}

// Drops the event's subscriptions with its name; a dispatch of it in progress stops at its next
// lookup unless the event has been recorded again.
bool EventManager::deleteEvent(const std::string& eventType) { return _listeners.erase(eventType) != 0; }

bool EventManager::checkForListener(const std::string& eventType, sy::GameObject* listener) {
  // operator[] creates a missing entry, so merely asking about an event makes it known to
  // checkForEvent.
  auto& list = _listeners[eventType];
  if (!listener) return false;
  const std::string id = idText(*listener);
  return std::any_of(list.begin(), list.end(), [&](const EventListener& r) { return r.name == id; });
}

bool EventManager::recordListener(const std::string& eventType, sy::GameObject* listener,
                                  const std::string& function) {
  if (!listener) return false;
  // Identity is the object alone: subscribing it again with a different function is refused, and
  // the first function stays in force.
  if (checkForListener(eventType, listener)) {
    if (allowWarningOutputs)
      sy::log::warning("Event Manager: Listener: " + listener->name() + " is already in list for event: " +
                       eventType);
    return false;
  }
  _listeners[eventType].push_back({idText(*listener), sy::Ref<sy::GameObject>(listener), function});
  return true;
}

void EventManager::Setup() {}
