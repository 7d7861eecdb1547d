#pragma once
// One subscription of a scene object to a named event.

#include <string>

#include "platform/Object.h"
#include "platform/Ref.h"

struct EventListener {
  // The subscriber's instance id as decimal text: the identity all
  // comparisons use, so one object is subscribed at most once per event.
  std::string name;
  sy::Ref<sy::GameObject> listener;
  // The operation sent to the subscriber, with the event as its argument.
  std::string function;
};
