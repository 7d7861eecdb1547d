/*
 * Passes each log line through write(), which counts it, copies it into the live captures and
 * hands it to a private spdlog logger that feeds stderr and, while one is open, a log file. The
 * counters, the captures, the list of sinks and the console settings sit in one State and are
 * changed under its mutex; the frame provider is an atomic, so it can be read before that lock is
 * taken. The mutex is not recursive, so code holding it must not log through these functions.
 */
#include "platform/Log.h"

#include <spdlog/formatter.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace sy::log {
namespace {

// Set by write() just before handing a line to spdlog, so every sink prints the
// same frame number as the one the captures record.
thread_local long tCurrentFrame = 0;

// The default branch also takes in spdlog levels that toSpd() does not produce, such as info.
std::string_view nameOf(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::warn: return "warning";
    case spdlog::level::err: return "error";
    default: return "debug";
  }
}

// "[frame 12] warning: text" — fixed, so log files stay easy to grep.
class LineFormatter final : public spdlog::formatter {
 public:
  // spdlog's message has no field for a frame, so the number comes from the thread-local. That
  // works because the logger is synchronous: its sinks format on the thread that called write().
  void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override {
    fmt::format_to(std::back_inserter(dest), "[frame {}] {}: ", tCurrentFrame, nameOf(msg.level));
    dest.append(msg.payload.data(), msg.payload.data() + msg.payload.size());
    dest.push_back('\n');
  }
  std::unique_ptr<spdlog::formatter> clone() const override { return std::make_unique<LineFormatter>(); }
};

struct State {
  std::mutex mutex;
  std::shared_ptr<spdlog::sinks::stderr_sink_mt> console;
  std::shared_ptr<spdlog::sinks::basic_file_sink_mt> file;
  std::shared_ptr<spdlog::logger> logger;
  std::vector<Capture*> captures;
  std::atomic<long (*)()> frameProvider{nullptr};
  bool flushRegistered = false;
  // Indexed by the numeric value of Level, so its size and the order of the enum belong together.
  std::size_t written[3] = {0, 0, 0};
  // Kept apart from the lowest level so that switching the console off and on again restores the
  // level chosen before.
  bool consoleOn = true;
  spdlog::level::level_enum consoleLowest = spdlog::level::debug;

  State() {
    console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    console->set_formatter(std::make_unique<LineFormatter>());
    console->set_level(spdlog::level::debug);
    // Not registered with spdlog's global registry: nothing else may reconfigure it.
    logger = std::make_shared<spdlog::logger>("stuntyard", console);
    logger->set_level(spdlog::level::debug);
    // Every line reaches the file at once: a killed run keeps its last lines.
    logger->flush_on(spdlog::level::debug);
  }
};

// Never destroyed: static destructors elsewhere may still log at exit.
State& state() {
  static State* s = new State;
  return *s;
}

void flushAtExit() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.logger->flush();
}

spdlog::level::level_enum toSpd(Level level) {
  switch (level) {
    case Level::Warning: return spdlog::level::warn;
    case Level::Error: return spdlog::level::err;
    case Level::Debug: break;
  }
  return spdlog::level::debug;
}

}  // namespace

std::string_view levelName(Level level) { return nameOf(toSpd(level)); }

void write(Level level, std::string_view text) {
  State& s = state();
  long (*provider)() = s.frameProvider.load();
  // Called before the lock is taken, so the provider's own code does not run while the log's mutex
  // is held.
  const long frame = provider ? provider() : 0;

  std::lock_guard lock(s.mutex);
  ++s.written[static_cast<int>(level)];
  for (Capture* c : s.captures) c->lines_.push_back(Line{level, std::string(text), frame});
  // Must come before the log call, since the sinks format the line inside it.
  tCurrentFrame = frame;
  // The string_view overload logs the text raw; it is never parsed as a format.
  s.logger->log(toSpd(level), spdlog::string_view_t(text.data(), text.size()));
}

void debug(std::string_view text) { write(Level::Debug, text); }
void warning(std::string_view text) { write(Level::Warning, text); }
void error(std::string_view text) { write(Level::Error, text); }

void setConsole(bool on) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.consoleOn = on;
  // Only this sink's level changes. The logger itself stays at debug, so the file and the captures
  // still get the line.
  s.console->set_level(on ? s.consoleLowest : spdlog::level::off);
}

void setConsoleLevel(Level lowest) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.consoleLowest = toSpd(lowest);
  // While the console is off the level is just stored: off, then Warning, then on shows warnings
  // and errors.
  if (s.consoleOn) s.console->set_level(s.consoleLowest);
}

bool openFile(const std::string& path) {
  // Runs before this function takes the lock, because closeFile() locks the same mutex, as does
  // error() below.
  closeFile();
  std::shared_ptr<spdlog::sinks::basic_file_sink_mt> sink;
  std::string reason;
  try {
    // The false means append rather than truncate. The constructor throws when the file cannot be
    // opened, which leaves `sink` null.
    sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
  } catch (const std::exception& e) {
    reason = e.what();
  }
  if (!sink) {
    error("cannot open log file " + path + ": " + reason);
    return false;
  }
  sink->set_formatter(std::make_unique<LineFormatter>());
  sink->set_level(spdlog::level::debug);

  State& s = state();
  std::lock_guard lock(s.mutex);
  s.file = sink;
  s.logger->sinks().push_back(sink);
  if (!s.flushRegistered) {
    // Registered once per process, however many files are opened in turn.
    s.flushRegistered = true;
    std::atexit(flushAtExit);
  }
  return true;
}

void closeFile() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.file) return;
  s.file->flush();
  auto& sinks = s.logger->sinks();
  // The logger and State each hold a reference to the sink. Both are dropped here, under the lock
  // write() holds while logging, so no line is being written as the file closes.
  sinks.erase(std::remove(sinks.begin(), sinks.end(), s.file), sinks.end());
  s.file.reset();
}

void setFrameProvider(long (*provider)()) { state().frameProvider.store(provider); }

std::size_t written(Level level) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.written[static_cast<int>(level)];
}

Capture::Capture() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // The capture's own address is registered, so it has to stay in place until its destructor takes
  // it out.
  s.captures.push_back(this);
}

Capture::~Capture() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

const std::vector<Line>& Capture::lines() const { return lines_; }

bool Capture::contains(Level level, std::string_view exactText) const {
  // Locked because write() may be appending to lines_ from another thread.
  std::lock_guard lock(state().mutex);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const Line& l) { return l.level == level && l.text == exactText; });
}

bool Capture::containsSubstring(std::string_view part) const {
  std::lock_guard lock(state().mutex);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const Line& l) { return l.text.find(part) != std::string::npos; });
}

std::size_t Capture::count(Level level) const {
  std::lock_guard lock(state().mutex);
  return static_cast<std::size_t>(
      std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.level == level; }));
}

void Capture::clear() {
  std::lock_guard lock(state().mutex);
  lines_.clear();
}

}  // namespace sy::log
