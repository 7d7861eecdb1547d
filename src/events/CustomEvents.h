#pragma once
// A sample event type with a class-wide example event name.

#include <string>

#include "events/CustomEvent.h"

class CustomEvents : public CustomEvent {
 public:
  static std::string event01;

  explicit CustomEvents(const std::string& eventtype);
};
