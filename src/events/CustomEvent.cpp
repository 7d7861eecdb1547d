/*
 * The constructor takes over the type name and leaves the arguments empty.
 */
#include "events/CustomEvent.h"

CustomEvent::CustomEvent(std::string eventType) : _type(std::move(eventType)) {}
