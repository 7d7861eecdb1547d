#include "screens/ImageButton.h"

#include "core/ScreenLayout.h"
#include "platform/ScreenImage.h"

void ImageButton::update() {
  auto p = ScreenLayout::pointerTrigger(ScreenLayout::Trigger::Press);
  if (!p) return;
  sy::ScreenImage* img = gameObject().getComponent<sy::ScreenImage>();
  if (!img || !img->enabled() || !ScreenLayout::hits(img, *p)) return;
  ++presses;
  sy::GameObject* to = target ? target.get() : &gameObject();
  if (!message.empty()) to->sendMessage(message);
}

SY_REGISTER(ImageButton) {
  t.field("target", &ImageButton::target).field("message", &ImageButton::message).field("presses", &ImageButton::presses);
}
