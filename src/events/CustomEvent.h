#pragma once
// A named event with a key/value table of arguments, as the dispatcher
// (EventManager) hands it to subscribers. Receivers declare an operation
// taking `const CustomEvent&`; the event arrives under that static type
// whatever class it was built as.

#include <map>
#include <string>

#include "platform/Value.h"

class CustomEvent {
 public:
  using Arguments = std::map<std::string, sy::Value>;

  explicit CustomEvent(std::string eventType);
  virtual ~CustomEvent() = default;
  CustomEvent(const CustomEvent&) = default;
  CustomEvent& operator=(const CustomEvent&) = default;

  const std::string& type() const { return _type; }
  void setType(std::string eventType) { _type = std::move(eventType); }

  const Arguments& arguments() const { return _arguments; }
  Arguments& arguments() { return _arguments; }
  void setArguments(Arguments args) { _arguments = std::move(args); }

 private:
  std::string _type;
  Arguments _arguments;
};
