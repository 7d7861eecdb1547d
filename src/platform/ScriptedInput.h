#pragma once
// Scripted input: one event a line, "FRAME COMMAND ARGS", applied when that
// frame's input is sampled (frames count from 1). Drives headless runs and
// tests exactly as a player's input would.
//
//   key down NAME | key up NAME          NAME is the rest of the line ("page up")
//   pointer down B X Y | pointer up B X Y | pointer move X Y   (pixels, bottom-left origin)
//   touch begin ID X Y | touch move ID X Y | touch end ID | touch cancel ID
//   tap X Y            button 0 down on this frame, up on the next
//   press OBJECT       a tap at the centre of the object's screen rectangle
//   axis NAME VALUE    | accel X Y Z
//   call Class.operation [ARG]   ARG (the rest of the line) is passed as text
//   set Class.field=VALUE | load SCENE
//   screenshot FILE    | quit
//
// Blank lines and lines starting with '#' are ignored. A malformed line is an
// error naming its line number, found when the script is parsed (before the
// first frame runs).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Input.h"

namespace sy {

struct ScriptCommand {
  long frame = 0;
  int line = 0;
  std::string verb;  // "key down", "tap", "call", ...
  std::string text;  // name, object, Class.operation, Class.field=VALUE, scene, file
  std::string argument;  // call: the text argument, empty for none
  int id = 0;        // button or finger
  Vec2 position;
  float value = 0;
  Vec3 vector;
};

class ScriptedInput : public InputSource {
 public:
  // Where on screen `press OBJECT` lands; resolvers are asked in order
  // (screen images first, then colliders through the main camera).
  using PressResolver = std::function<std::optional<Vec2>(const std::string& object)>;
  static void addPressResolver(PressResolver r);
  static void clearPressResolvers();
  // Takes a screenshot in windowed runs; headless runs log a warning.
  static void setScreenshotHandler(std::function<void(const std::string& file)> h);

  // False with `error` ("line N: ...") on the first malformed line.
  bool parse(const std::string& text, std::string& error);
  bool load(const std::string& path, std::string& error);  // "-" reads standard input

  void feed(long frame) override;
  const std::vector<ScriptCommand>& commands() const { return commands_; }
  long lastFrame() const { return commands_.empty() ? 0 : commands_.back().frame; }

 private:
  void run(const ScriptCommand& c);
  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  std::vector<std::pair<long, InputEvent>> later_;  // releases of taps and presses
};

}  // namespace sy
