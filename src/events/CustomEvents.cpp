/*
 * Defines the shared example name and a constructor that sets the type after the base is built.
 */
#include "events/CustomEvents.h"

#include "platform/TypeInfo.h"

std::string CustomEvents::event01 = "testevent";
SY_CLASS_FIELD(CustomEvents, event01);

CustomEvents::CustomEvents(const std::string& eventtype) : CustomEvent("") { setType(eventtype); }
