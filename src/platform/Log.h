#pragma once
// The game's log: lines with a level, to the console, to an optional log file,
// and to any live Capture (tests).
//
// Texts are written exactly as given. Nothing is ever treated as a format
// string, so "{}" and "%d" in a text come out as typed.
//
// Line format, console (stderr) and file alike, one line per call:
//
//   [frame 12] warning: text
//
// The frame number comes from the frame provider at the moment of the call
// (0 when none is set); the level word is "debug", "warning" or "error".
// A text holding a newline is written as is, so it spans lines.
//
// The file is opened for appending, so a run that crashed keeps its lines
// when the next one starts. It is flushed after every line, so a crash or a
// kill keeps every line written before it.
//
// All functions are thread-safe. A Capture's lines() must not be read while
// another thread is still logging.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sy::log {

enum class Level { Debug, Warning, Error };

void debug(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void write(Level level, std::string_view text);

// "debug", "warning" or "error".
std::string_view levelName(Level level);

// Console output is on by default; tests and quiet headless runs turn it off.
void setConsole(bool on);
// The lowest level the console shows while it is on. Debug by default; the
// game shows warnings and errors only unless asked to be verbose. The file
// and captures always get every line.
void setConsoleLevel(Level lowest);

// Also write every line to the file at `path` (parent directories are
// created). Replaces a file opened before. On failure returns false and logs
// an error naming the path; the previous file, if any, stays closed.
bool openFile(const std::string& path);
void closeFile();

// Returns the current frame number; null means frame 0.
void setFrameProvider(long (*provider)());

// Lines of `level` written since the process started. Counting keeps no text,
// so a long run full of errors costs no memory for it.
std::size_t written(Level level);

struct Line {
  Level level;
  std::string text;  // exactly as given, no prefix
  long frame;
};

// While alive, records every line written by any thread, whether or not the
// console is on. Captures may nest; each sees every line written in its life.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  const std::vector<Line>& lines() const;
  bool contains(Level level, std::string_view exactText) const;
  bool containsSubstring(std::string_view part) const;
  std::size_t count(Level level) const;
  void clear();

 private:
  friend void write(Level, std::string_view);
  std::vector<Line> lines_;
};

}  // namespace sy::log
