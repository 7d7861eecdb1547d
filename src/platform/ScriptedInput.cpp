/*
 * Turns a text script into commands sorted by frame, and plays them back as input events and
 * engine calls. Parsing checks the form of every line up front and keeps nothing if one is
 * malformed; names of objects, classes and scenes are looked up only when a command runs. Each
 * feed first queues the releases that are due, then runs the commands whose frame has come, moving
 * an index that never goes back until the next parse. Taps and presses queue their button-down at
 * once and leave the button-up for a later feed. Press resolvers and the screenshot handler are
 * shared by all script objects.
 */
#include "platform/ScriptedInput.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/TypeInfo.h"

namespace sy {

namespace {
// A static inside the function is built on first use, so resolvers can be added even while other
// globals are still being initialised.
std::vector<ScriptedInput::PressResolver>& resolvers() {
  static std::vector<ScriptedInput::PressResolver> r;
  return r;
}
std::function<void(const std::string&)>& screenshotHandler() {
  static std::function<void(const std::string&)> h;
  return h;
}

// The same white space the words are split on (a vertical tab or form feed
// alone is a blank line, not a command).
constexpr const char* kSpace = " \t\r\n\v\f";

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(kSpace);
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(kSpace);
  return s.substr(a, b - a + 1);
}

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Every number of a script ends up in a float: NaN, infinities and values
// past the float range are not numbers here.
bool number(const std::string& s, double& out) {
  // strtod would stop at once on an empty string with the end mark on the terminator, which the
  // test below would take for a valid 0.
  if (s.empty()) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // spoil a good number.
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return end && *end == 0 && errno != ERANGE && std::isfinite(out) && std::fabs(out) <= FLT_MAX;
}

bool integer(const std::string& s, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtol(s.c_str(), &end, 10);
  return end && *end == 0 && errno != ERANGE;
}

// The text after the first `n` words of `line`.
std::string restAfter(const std::string& line, int n) {
  // Steps over the words in the original line instead of joining the split ones, so spacing inside
  // the rest is kept: with n = 3, "5 key down page up" gives "page up".
  size_t pos = 0;
  for (int i = 0; i < n; ++i) {
    pos = line.find_first_not_of(kSpace, pos);
    if (pos == std::string::npos) return {};
    pos = line.find_first_of(kSpace, pos);
    if (pos == std::string::npos) return {};
  }
  return trim(line.substr(pos));
}
}  // namespace

void ScriptedInput::addPressResolver(PressResolver r) { resolvers().push_back(std::move(r)); }
void ScriptedInput::clearPressResolvers() { resolvers().clear(); }
void ScriptedInput::setScreenshotHandler(std::function<void(const std::string&)> h) {
  screenshotHandler() = std::move(h);
}

bool ScriptedInput::load(const std::string& path, std::string& error) {
  std::string text;
  // Standard input is read to its end before anything is parsed, so a script cannot be typed in
  // while it runs.
  if (path == "-") {
    std::ostringstream ss;
    ss << std::cin.rdbuf();
    text = ss.str();
  } else {
    std::ifstream in(path);
    if (!in) {
      error = "cannot read input script " + path;
      return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  return parse(text, error);
}

namespace {

// One script line in words, and what is wrong with it.
struct Line {
  // Only a reference: the string must outlive the Line, as the loop variable in parse does.
  const std::string& text;
  std::vector<std::string> w;
  std::string why;
  // Returns false so that a parser can record the reason and fail in one statement.
  bool bad(const std::string& reason) {
    why = reason;
    return false;
  }
  // The count must match exactly, so extra words at the end of a line are an error too. On failure
  // `out` may be partly filled.
  bool nums(size_t from, size_t count, double* out) const {
    if (w.size() != from + count) return false;
    for (size_t i = 0; i < count; ++i)
      if (!number(w[from + i], out[i])) return false;
    return true;
  }
};

Vec2 vec2(const double* n) { return {static_cast<float>(n[0]), static_cast<float>(n[1])}; }

bool pointerCommand(Line& l, ScriptCommand& c) {
  double n[3];
  const auto& w = l.w;
  if (w.size() >= 3 && (w[2] == "down" || w[2] == "up")) {
    // Buttons 0, 1 and 2 only (checked before any conversion to int).
    if (!l.nums(3, 3, n) || !(n[0] == 0 || n[0] == 1 || n[0] == 2))
      return l.bad("expected pointer " + w[2] + " BUTTON X Y");
    c.verb = "pointer " + w[2];
    c.id = static_cast<int>(n[0]);
    c.position = vec2(n + 1);
  } else if (w.size() >= 3 && w[2] == "move") {
    if (!l.nums(3, 2, n)) return l.bad("expected pointer move X Y");
    c.verb = "pointer move";
    c.position = vec2(n);
  } else {
    return l.bad("expected pointer down, up or move");
  }
  return true;
}

bool touchCommand(Line& l, ScriptCommand& c) {
  double n[2];
  const auto& w = l.w;
  if (w.size() < 4) return l.bad("expected touch begin|move|end|cancel ID ...");
  // Read as a long and checked against the int range first, so that the cast cannot change the
  // finger id.
  long id;
  if (!integer(w[3], id) || id < INT_MIN || id > INT_MAX) return l.bad("finger id must be an integer");
  c.id = static_cast<int>(id);
  if (w[2] == "begin" || w[2] == "move") {
    if (!l.nums(4, 2, n)) return l.bad("expected touch " + w[2] + " ID X Y");
    c.position = vec2(n);
  } else if (w[2] == "end" || w[2] == "cancel") {
    if (w.size() != 4) return l.bad("expected touch " + w[2] + " ID");
  } else {
    return l.bad("expected touch begin, move, end or cancel");
  }
  c.verb = "touch " + w[2];
  return true;
}

// Commands naming something by the rest of the line, and the ones without numbers.
bool textCommand(Line& l, ScriptCommand& c) {
  const auto& w = l.w;
  const std::string& cmd = w[1];
  const std::string& line = l.text;
  if (cmd == "key") {
    if (w.size() < 4 || (w[2] != "down" && w[2] != "up")) return l.bad("expected key down NAME or key up NAME");
    c.verb = "key " + w[2];
    c.text = restAfter(line, 3);
  } else if (cmd == "press") {
    c.verb = "press";
    c.text = restAfter(line, 2);
    if (c.text.empty()) return l.bad("expected press OBJECT");
  } else if (cmd == "call") {
    if (w.size() < 3 || w[2].find('.') == std::string::npos) return l.bad("expected call Class.operation [ARG]");
    c.verb = "call";
    c.text = w[2];
    c.argument = restAfter(line, 3);
  } else if (cmd == "set") {
    c.text = restAfter(line, 2);
    size_t eq = c.text.find('=');
    // A missing dot gives npos, the largest size_t, and so fails the same test as a dot after the
    // equals sign. "A.b=1.5" passes with the dot at 1 and the sign at 3; "Ab=1.5" fails with 4 >
    // 2.
    if (eq == std::string::npos || c.text.find('.') > eq) return l.bad("expected set Class.field=VALUE");
    c.verb = "set";
  } else if (cmd == "load" || cmd == "screenshot") {
    if (w.size() < 3) return l.bad(cmd == "load" ? "expected load SCENE" : "expected screenshot FILE");
    c.verb = cmd;
    c.text = restAfter(line, 2);
  } else if (cmd == "quit") {
    if (w.size() != 2) return l.bad("quit takes nothing");
    c.verb = "quit";
  } else {
    return l.bad("unknown command '" + cmd + "'");
  }
  return true;
}

// Needs at least one word in the line. The verb it stores is the exact string that queueEvent, run
// and runEngineCommand compare against, so a new command must be spelled the same in both places.
bool parseLine(Line& l, ScriptCommand& c) {
  const auto& w = l.w;
  if (!integer(w[0], c.frame)) {
    // Digits alone can fail only by overflowing a long, which deserves a different message from a
    // word that is no number.
    bool digits = w[0].find_first_not_of("0123456789") == std::string::npos;
    return l.bad(digits ? "frame number out of range" : "expected a frame number from 1");
  }
  if (c.frame < 1) return l.bad("expected a frame number from 1");
  if (w.size() < 2) return l.bad("missing command");
  const std::string& cmd = w[1];
  double n[3];
  if (cmd == "pointer") return pointerCommand(l, c);
  if (cmd == "touch") return touchCommand(l, c);
  if (cmd == "tap") {
    if (!l.nums(2, 2, n)) return l.bad("expected tap X Y");
    c.verb = "tap";
    c.position = vec2(n);
  } else if (cmd == "axis") {
    if (w.size() < 4 || !number(w.back(), n[0])) return l.bad("expected axis NAME VALUE");
    c.verb = "axis";
    // The name may contain spaces, so the value is cut off the end instead: "Move X 0.5" has 10
    // characters, less 3 leaves "Move X ", which is then trimmed. At least four words guarantee
    // that a name remains.
    std::string rest = restAfter(l.text, 2);
    c.text = trim(rest.substr(0, rest.size() - w.back().size()));
    c.value = static_cast<float>(n[0]);
  } else if (cmd == "accel") {
    if (!l.nums(2, 3, n)) return l.bad("expected accel X Y Z");
    c.verb = "accel";
    c.vector = {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
  } else {
    return textCommand(l, c);
  }
  return true;
}

}  // namespace

bool ScriptedInput::parse(const std::string& text, std::string& error) {
  // A new script starts from nothing: releases still waiting from the previous one are dropped as
  // well.
  commands_.clear();
  next_ = 0;
  later_.clear();
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    // Blank and comment lines are counted too, so the number in a message matches the script file.
    ++lineNo;
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    Line l{line, words(line), {}};
    ScriptCommand c;
    c.line = lineNo;
    if (l.w.empty() || !parseLine(l, c)) {
      error = "line " + std::to_string(lineNo) + ": " + (l.w.empty() ? "missing command" : l.why) + ": " + line;
      commands_.clear();
      return false;
    }
    commands_.push_back(std::move(c));
  }
  // Lines may come in any frame order, but feed stops at the first command that is not due and
  // lastFrame reads the last one, so both need the sort. It must be stable to keep commands of one
  // frame in script order.
  std::stable_sort(commands_.begin(), commands_.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.frame < b.frame; });
  return true;
}

void ScriptedInput::feed(long frame) {
  // Releases scheduled by taps and presses come first, so "tap" on two
  // consecutive frames gives two clean clicks.
  for (auto it = later_.begin(); it != later_.end();) {
    // Compares with <= so that a release is still delivered if its exact frame was never fed.
    if (it->first <= frame) {
      Input::queue(it->second);
      it = later_.erase(it);
    } else {
      ++it;
    }
  }
  while (next_ < commands_.size() && commands_[next_].frame <= frame) run(commands_[next_++]);
}

namespace {

// Commands that are one input event each; false for any other verb.
bool queueEvent(const ScriptCommand& c) {
  // Fields that a verb does not use keep their defaults; a pointer move, for instance, carries the
  // command's default id 0.
  InputEvent e;
  const std::string& v = c.verb;
  if (v == "key down" || v == "key up") {
    e.type = v == "key down" ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
    e.name = c.text;
  } else if (v == "pointer down" || v == "pointer up" || v == "pointer move") {
    e.type = v == "pointer down" ? InputEvent::Type::PointerDown
                                 : (v == "pointer up" ? InputEvent::Type::PointerUp : InputEvent::Type::PointerMove);
    e.id = c.id;
    e.position = c.position;
  } else if (v.rfind("touch ", 0) == 0) {
    e.type = v == "touch begin"  ? InputEvent::Type::TouchBegin
             : v == "touch move" ? InputEvent::Type::TouchMove
             : v == "touch end"  ? InputEvent::Type::TouchEnd
                                 : InputEvent::Type::TouchCancel;
    e.id = c.id;
    e.position = c.position;
  } else if (v == "axis") {
    e.type = InputEvent::Type::Axis;
    e.name = c.text;
    e.value = c.value;
  } else if (v == "accel") {
    e.type = InputEvent::Type::Accel;
    e.vector = c.vector;
  } else {
    return false;
  }
  Input::queue(e);
  return true;
}

void callOperation(const ScriptCommand& c) {
  // Splits at the first dot, which the parser has made sure exists; any further dots stay in the
  // operation name.
  size_t dot = c.text.find('.');
  std::string cls = c.text.substr(0, dot), op = c.text.substr(dot + 1);
  Component* target = Engine::get().findComponent(cls);
  if (!target) {
    log::warning("script line " + std::to_string(c.line) + ": no live " + cls + " to call " + op + " on");
    return;
  }
  const OperationInfo* info = target->type().findOperation(op);
  if (!info) {
    log::warning("script line " + std::to_string(c.line) + ": " + cls + " has no operation " + op);
    return;
  }
  // No argument and an empty one are the same here, since the parser stores an empty string for
  // both.
  if (c.argument.empty()) {
    info->call(*target, Arg{});
  } else {
    const Value arg(c.argument);
    info->call(*target, Arg(arg));
  }
}

// Commands addressed to the engine rather than the input queue.
void runEngineCommand(const ScriptCommand& c) {
  const std::string& v = c.verb;
  if (v == "call") {
    callOperation(c);
  } else if (v == "set") {
    // Splits at the first equals sign, so the value may hold more of them: "A.b=x=y" sets A.b to
    // "x=y".
    size_t eq = c.text.find('=');
    std::string err;
    if (!ClassFields::setFromText(c.text.substr(0, eq), c.text.substr(eq + 1), err))
      log::warning("script line " + std::to_string(c.line) + ": " + err);
  } else if (v == "load") {
    Engine::get().loadScene(c.text);
  } else if (v == "screenshot") {
    if (screenshotHandler())
      screenshotHandler()(c.text);
    else
      log::warning("script line " + std::to_string(c.line) + ": screenshot " + c.text + " skipped: no window");
  } else if (v == "quit") {
    Engine::get().requestQuit();
  }
}

}  // namespace

// Input events are tried first, then the clicks, which need later_; whatever is left goes to the
// engine. Problems met here are logged as warnings with the script line, and the script goes on.
void ScriptedInput::run(const ScriptCommand& c) {
  if (queueEvent(c)) return;
  // A tap on frame 10 queues the down now and stores the up for frame 11. Since feed handles
  // releases before commands, the up waits for the next feed even when this command itself ran
  // late.
  auto click = [&](Vec2 p) {
    InputEvent d;
    d.type = InputEvent::Type::PointerDown;
    d.id = 0;
    d.position = p;
    Input::queue(d);
    InputEvent u = d;
    u.type = InputEvent::Type::PointerUp;
    later_.push_back({c.frame + 1, u});
  };
  if (c.verb == "tap") {
    click(c.position);
  } else if (c.verb == "press") {
    // The first resolver to give a point wins, so the order in which they were added is their
    // priority. They are asked when the press runs, so the point reflects the screen at that
    // moment.
    for (auto& r : resolvers())
      if (auto p = r(c.text)) {
        click(*p);
        return;
      }
    log::warning("script line " + std::to_string(c.line) + ": nothing on screen to press named '" + c.text + "'");
  } else {
    runEngineCommand(c);
  }
}

}  // namespace sy
