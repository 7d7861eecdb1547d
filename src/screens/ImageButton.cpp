/*
 * Turns a press on the object's own image into a message for another object or for itself.
 */
#include "screens/ImageButton.h"

#include "core/ScreenLayout.h"
#include "platform/Log.h"
#include "platform/ScreenImage.h"

void ImageButton::update() {
  auto p = ScreenLayout::pointerTrigger(ScreenLayout::Trigger::Press);
  if (!p) return;
  sy::ScreenImage* img = gameObject().getComponent<sy::ScreenImage>();
  if (!img || !img->enabled() || !ScreenLayout::hits(img, *p)) return;
  // Counted before the message is looked at, so a button without a message still records its
  // presses.
  ++presses;
  sy::GameObject* to = target ? target.get() : &gameObject();
  if (message.empty()) return;
  bool received = false;
  // Empty text means a call without an argument, so a receiver cannot be sent an empty string.
  if (argument.empty()) {
    received = to->sendMessage(message);
  } else {
    const sy::Value arg(argument);
    received = to->sendMessage(message, sy::Arg(arg));
  }
  if (!received) sy::log::warning("button '" + name() + "': nothing on '" + to->name() + "' answers " + message);
}

SY_REGISTER(ImageButton) {
  t.field("target", &ImageButton::target)
      .field("message", &ImageButton::message)
      .field("argument", &ImageButton::argument)
      .field("presses", &ImageButton::presses);
}
