#pragma once
// Named-event dispatcher. Scene objects subscribe to events by name; a
// dispatched CustomEvent is sent as a message (an operation called by name,
// with the event as its argument) to every subscriber. Normally one instance
// lives for the whole run: it survives scene loads, later scenes' copies
// destroy themselves, and after each load it drops subscribers that died
// with the old scene. Other code reaches it through EventManager::instance.
//
// Handlers may subscribe and unsubscribe (to any event) while a dispatch
// runs. The dispatch walks a copy of the event's list taken when it began:
// records added meanwhile wait for the next dispatch, and records removed
// meanwhile are skipped, since their object asked not to hear any more.
//
// Should the persistent instance ever be destroyed, the next one created
// takes its place instead of destroying itself.
//
// A subscriber is "destroyed" once its object is destroyed or about to be
// (destroy requested this frame): it can no longer subscribe and receives
// nothing, but it can still unsubscribe from its own onDestroy.

#include <map>
#include <string>
#include <vector>

#include "events/CustomEvent.h"
#include "events/EventListener.h"
#include "platform/Object.h"
#include "platform/TypeInfo.h"

class EventManager : public sy::Component {
  SY_COMPONENT(EventManager)
 public:
  bool allowSingleton = true;       // keep one persistent instance, destroy later ones
  bool allowWarningOutputs = true;  // warnings to the log
  bool allowDebugOutputs = true;    // a debug line per dispatch
  bool allowAutoCleanUp = true;     // drop dead subscribers after each scene load
  // Event name to its subscriptions, in the order they were made.
  std::map<std::string, std::vector<EventListener>> _listeners;

  // The current dispatcher; empty at start and once it is destroyed.
  static sy::Ref<EventManager> instance;
  // Whether a persistent instance exists.
  static bool _created;

  void awake() override;
  void onSceneLoaded() override;
  void onApplicationQuit() override;

  // A null event name or a null or destroyed listener is refused with a
  // warning. An empty name is a name like any other.
  bool addEventListener(const char* eventType, sy::GameObject* listener, const std::string& function);
  bool addEventListener(const std::string& eventType, sy::GameObject* listener, const std::string& function);
  bool removeEventListener(const std::string& eventType, sy::GameObject* listener);
  void removeAllEventListeners(sy::GameObject* listener);
  // Always false: nothing reads the result.
  bool dispatchEvent(const CustomEvent& evt);
  bool checkForEvent(const std::string& eventType) const;
  bool recordEvent(const std::string& eventType);
  bool deleteEvent(const std::string& eventType);
  // Records the event name when it is missing.
  bool checkForListener(const std::string& eventType, sy::GameObject* listener);
  bool recordListener(const std::string& eventType, sy::GameObject* listener, const std::string& function);
  void Setup();

 private:
  // The instance made persistent, to notice when it has been destroyed.
  static sy::Ref<EventManager> persistent_;
};
