/*
 * Draws three controls that a scene can place: a button, a slider and a label. Each fills its
 * unset styles in awake, and onGUI then draws it from its fields. The button and slider calls also
 * return the user's input, which onGUI passes on with sendMessage to the target, or to the
 * control's own object when no target is set.
 */
#include "platform/Gui.h"

namespace sy {

SY_REGISTER(GuiButton) {
  t.field("rect", &GuiButton::rect)
      .field("caption", &GuiButton::caption)
      .field("texture", &GuiButton::texture)
      .field("style", &GuiButton::style)
      .field("target", &GuiButton::target)
      .field("message", &GuiButton::message)
      .field("presses", &GuiButton::presses);
}

SY_REGISTER(GuiSlider) {
  t.field("rect", &GuiSlider::rect)
      .field("value", &GuiSlider::value)
      .field("min", &GuiSlider::min)
      .field("max", &GuiSlider::max)
      .field("style", &GuiSlider::style)
      .field("thumb", &GuiSlider::thumb)
      .field("target", &GuiSlider::target)
      .field("message", &GuiSlider::message);
}

SY_REGISTER(GuiLabel) {
  t.field("rect", &GuiLabel::rect).field("text", &GuiLabel::text).field("style", &GuiLabel::style);
}

namespace {
// A style field the scene left alone takes the control's usual look.
void defaultStyle(GuiStyle& s, const char* name) {
  if (s == GuiStyle{}) s = Gui::style(name);
}
}  // namespace

void GuiButton::awake() { defaultStyle(style, "button"); }

void GuiButton::onGUI() {
  // A texture takes the place of the caption; the two are not drawn together.
  bool pressed = texture.empty() ? Gui::button(rect, caption, style) : Gui::button(rect, Gui::Image{texture}, style);
  if (!pressed) return;
  // Counted before the message check, so a button with no message still records its presses.
  ++presses;
  if (message.empty()) return;
  GameObject* to = target ? target.get() : &gameObject();
  to->sendMessage(message);
}

void GuiSlider::awake() {
  defaultStyle(style, "horizontalSlider");
  defaultStyle(thumb, "horizontalSliderThumb");
}

void GuiSlider::onGUI() {
  float v = Gui::horizontalSlider(rect, value, min, max, style, thumb);
  if (v == value) return;
  // Stored before sending, so a receiver that reads the slider sees the new value.
  value = v;
  if (message.empty()) return;
  GameObject* to = target ? target.get() : &gameObject();
  to->sendMessage(message, Arg(Value(value)));
}

void GuiLabel::awake() { defaultStyle(style, "label"); }

void GuiLabel::onGUI() { Gui::label(rect, text, style); }

}  // namespace sy
