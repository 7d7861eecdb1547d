#pragma once
// The truck's keys on the settings screen: each action with the key that
// always works and the player's own second key, which a press on it lets the
// player change (the next key pressed; Escape keeps the old one), and a
// button back to the default keys. Drawn in the lower part of the page, which
// the settings screen keeps free.

#include <string>

#include "platform/Gui.h"
#include "platform/TypeInfo.h"
#include "vehicles/multitouchdemo.h"

class KeyBindingsPanel : public sy::Component {
  SY_COMPONENT(KeyBindingsPanel)
 public:
  void start() override;
  void update() override;
  void onGUI() override;

  // The action waiting for its new key, if any.
  bool waiting() const { return waiting_; }
  multitouchdemo::Action waitingFor() const { return action_; }
  void listenFor(multitouchdemo::Action a);
  const std::string& message() const { return message_; }

  // Row k's key button (pixels from the top-left) on a W x H screen; row 5 is the reset button.
  static sy::Rect rowButton(int row, int screenW, int screenH);

 private:
  bool waiting_ = false;
  multitouchdemo::Action action_ = multitouchdemo::Action::Drive;
  long listeningSince_ = 0;
  std::string message_;
};
