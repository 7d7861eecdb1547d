/*
 * Turns the argument list into an Options, going left to right and looking each argument up in
 * three tables: switches that set a bool, options that store their text as it is, and options
 * whose value goes through a parse function. Those functions share one contract: they write to the
 * Options only once the value has passed, or else fill the error and return false, which stops the
 * parse. Number checking sits in a few strict helpers that accept only a whole string. Conflicts
 * between options are checked last, so their order on the command line does not matter.
 */
#include "app/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace app {

// Kept by hand apart from the tables below, so an option added, renamed or given another range
// there has to be changed here too.
const char* usageText() {
  return R"(usage: stuntyard [options]
  --headless               no window, audio or GPU; fixed frame time; runs as fast as it can
  --frame-time SECONDS     fixed frame time, such as 0.02 or 1/60 (default 1/60 when headless)
  --frames N               stop after N frames
  --scene NAME             first scene to load (default: the game's start-up scene)
  --size WxH               screen size in pixels (default 1280x720), also headless
  --data-dir DIR           where the stored settings live
  --input FILE             scripted input, "-" for standard input
  --set Class.field=VALUE  set a registered class-wide field before the first frame (repeatable)
  --store KEY=int:N        write a stored integer before the first frame (repeatable)
  --store KEY=text:T       write a stored text before the first frame (repeatable)
  --dump FILE              at exit write the state as JSON, "-" for standard output
  --log FILE               write every log line prefixed by its frame number
                           (default: stuntyard.log in the data directory)
  --seed N                 seed of the game's random source
  --screenshot-at FRAME:FILE  write a PNG of the window after that frame (windowed runs)
  --fullscreen             start in fullscreen (windowed runs)
  --quiet                  no log lines on the console
  --verbose                debug lines on the console too (it shows warnings and errors;
                           the log file keeps every line)
  --replay FILE            play a run recording (headless, or windowed when there is a display)
  --record FILE            at exit keep the recording of the whole run (from the first scene)
  --benchmark              play the benchmark drive windowed at a fixed frame time and print
                           frames, median frame time, 1 % and 0.1 % lows, share over 16.7 ms
  --benchmark-json FILE    --benchmark, and write its figures as JSON too
  --render-scale S         draw the 3D world at S (0.25 to 1) of the window's size, or "auto"
                           (the default: lower while a software renderer falls behind;
                           full size with --screenshot-at or --input)
  --help                   all of this
)";
}

// The whole text as a decimal integer within the range of long; out of range
// is refused rather than clamped to the largest value.
static bool toLong(const std::string& s, long& out) {
  // strtol on an empty string stops at its end with 0, which the test below would take for a valid
  // number.
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtol(s.c_str(), &end, 10);
  // end stands at the first character not used, so "12x" is refused. errno is cleared beforehand
  // because strtol sets it on overflow but never resets it.
  return end && *end == 0 && errno != ERANGE;
}

// A seed: digits only (strtoull would turn "-1" into the largest value), within 64 bits.
static bool toSeed(const std::string& s, unsigned long long& out) {
  // With signs and blanks ruled out here, overflow is the only thing left for strtoull to report.
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoull(s.c_str(), &end, 10);
  return end && *end == 0 && errno != ERANGE;
}

// A positive decimal number, the whole text, within the range of double.
static bool toPositive(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  // strtod also reads "inf" and "nan", hence the finite test. A value too small for double can set
  // ERANGE as well and is then refused.
  return end && *end == 0 && errno != ERANGE && std::isfinite(out) && out > 0;
}

// Seconds, or a fraction of them ("1/60") so that a frame rate can be asked
// for exactly; from a microsecond to 10 s, beyond which a step is no game.
static bool parseFrameTime(const std::string& v, Options& o, std::string& error) {
  double d = 0, num = 0, den = 0;
  const size_t slash = v.find('/');
  // Split at the first slash, "1/60" gives 1 and 60, so d becomes 0.01666... A second slash stays
  // in the right part and makes it fail as a number. Both parts must be positive, so the division
  // never meets a zero.
  const bool ok = slash == std::string::npos
                      ? toPositive(v, d)
                      : toPositive(v.substr(0, slash), num) && toPositive(v.substr(slash + 1), den);
  if (ok && slash != std::string::npos) d = num / den;
  // The range is tested after dividing, since two valid parts can still give a quotient that is
  // tiny or infinite.
  if (!ok || !(d >= 1e-6) || d > 10) {
    error = "--frame-time wants seconds from 0.000001 to 10 (such as 0.02 or 1/60), got '" + v + "'";
    return false;
  }
  o.frameTime = d;
  return true;
}

static bool parseFrames(const std::string& v, Options& o, std::string& error) {
  long n;
  // n is unset until toLong succeeds; the short circuit keeps it from being read before that. Zero
  // is a valid limit, distinct from leaving the option out.
  if (!toLong(v, n) || n < 0) {
    error = "--frames wants a whole number from 0 to 9223372036854775807, got '" + v + "'";
    return false;
  }
  o.frames = n;
  return true;
}

static bool parseSize(const std::string& v, Options& o, std::string& error) {
  size_t x = v.find('x');
  long w, h;
  // "1280x720" splits at the first x into 1280 and 720; "1280x720x2" fails because "720x2" is not
  // a number. The upper bound also keeps the casts to int below exact.
  if (x == std::string::npos || !toLong(v.substr(0, x), w) || !toLong(v.substr(x + 1), h) || w < 1 || h < 1 ||
      w > 16384 || h > 16384) {
    error = "--size wants WIDTHxHEIGHT in pixels, got '" + v + "'";
    return false;
  }
  o.width = static_cast<int>(w);
  o.height = static_cast<int>(h);
  return true;
}

static bool parseSet(const std::string& v, Options& o, std::string& error) {
  // The first dot must come before the first equals sign. With no dot, find returns npos, which is
  // larger than any position, so that case fails here too. Dots in the value are fine, as in
  // "camer.startTime=0.5". Only the shape is checked; whether the field exists shows when the run
  // applies it.
  if (v.find('=') == std::string::npos || v.find('.') > v.find('=')) {
    error = "--set wants Class.field=VALUE, got '" + v + "'";
    return false;
  }
  o.sets.push_back(v);
  return true;
}

// Splits at the first equals sign, so a text value may contain more of them, while a key cannot.
static bool parseStore(const std::string& v, Options& o, std::string& error) {
  size_t eq = v.find('=');
  StoreWrite s;
  long n;
  const std::string rest = eq == std::string::npos ? std::string() : v.substr(eq + 1);
  if (eq == std::string::npos || eq == 0) {
    error = "--store wants KEY=int:N or KEY=text:T, got '" + v + "'";
    return false;
  }
  s.key = v.substr(0, eq);
  // The stored integer is 32 bits wide but long may be wider, so the range is checked before the
  // cast. A number out of range falls through to the error branch, as it has no "text:" prefix
  // either.
  if (rest.rfind("int:", 0) == 0 && toLong(rest.substr(4), n) && n >= INT32_MIN && n <= INT32_MAX) {
    s.isInt = true;
    s.intValue = static_cast<int>(n);
  } else if (rest.rfind("text:", 0) == 0) {
    // "text:" with nothing after it stores an empty text.
    s.text = rest.substr(5);
  } else {
    error = "--store wants KEY=int:N or KEY=text:T, got '" + v + "'";
    return false;
  }
  o.stores.push_back(s);
  return true;
}

static bool parseSeed(const std::string& v, Options& o, std::string& error) {
  unsigned long long s = 0;
  if (!toSeed(v, s)) {
    error = "--seed wants a whole number from 0 to 18446744073709551615, got '" + v + "'";
    return false;
  }
  o.seed = s;
  return true;
}

static bool parseScreenshotAt(const std::string& v, Options& o, std::string& error) {
  size_t colon = v.find(':');
  long f;
  // Only the first colon separates, so the file name may contain others: "120:a:b.png" is frame
  // 120 and file "a:b.png". Frames count from 1 here, and an empty file name is refused.
  if (colon == std::string::npos || !toLong(v.substr(0, colon), f) || f < 1 || colon + 1 >= v.size()) {
    error = "--screenshot-at wants FRAME:FILE, got '" + v + "'";
    return false;
  }
  o.screenshots.push_back({f, v.substr(colon + 1)});
  return true;
}

// A share of the window for the 3D world, or "auto" (the default).
static bool parseRenderScale(const std::string& v, Options& o, std::string& error) {
  double d = 0;
  if (v == "auto") {
    // Clears a number given by an earlier --render-scale. Unset leaves the choice to the run,
    // which knows whether pictures are being taken.
    o.renderScale.reset();
    return true;
  }
  if (!toPositive(v, d) || !(d >= 0.25 && d <= 1)) {
    error = "--render-scale wants a share from 0.25 to 1 or \"auto\", got '" + v + "'";
    return false;
  }
  o.renderScale = static_cast<float>(d);
  return true;
}

// Turns the benchmark on by itself, so --benchmark need not be given as well. It cannot fail; the
// unused error parameter is there to fit the table's function type.
static bool parseBenchmarkJson(const std::string& v, Options& o, std::string&) {
  o.benchmarkJson = v;
  o.benchmark = true;
  return true;
}

namespace {

// A switch can only turn its member on; giving it twice changes nothing.
struct Switch {
  const char* name;
  bool Options::*member;
};
const Switch kSwitches[] = {
    {"--headless", &Options::headless}, {"--help", &Options::help},   {"-h", &Options::help},
    {"--fullscreen", &Options::fullscreen}, {"--quiet", &Options::quiet}, {"--verbose", &Options::verbose},
    {"--benchmark", &Options::benchmark},
};

// The text is taken unchecked, even when it looks like another option, and the last one given
// wins.
struct TextOption {
  const char* name;
  std::string Options::*member;
};
const TextOption kTexts[] = {
    {"--scene", &Options::scene},     {"--data-dir", &Options::dataDir},     {"--input", &Options::inputFile},
    {"--replay", &Options::replayFile}, {"--record", &Options::recordFile}, {"--dump", &Options::dumpFile},
    {"--log", &Options::logFile},
};

// For values that need checking or converting, or that add to a list.
struct ValueOption {
  const char* name;
  bool (*parse)(const std::string& v, Options& o, std::string& error);
};
const ValueOption kValues[] = {
    {"--frame-time", parseFrameTime}, {"--frames", parseFrames},       {"--size", parseSize},
    {"--set", parseSet},              {"--store", parseStore},         {"--seed", parseSeed},
    {"--screenshot-at", parseScreenshotAt}, {"--benchmark-json", parseBenchmarkJson},
    {"--render-scale", parseRenderScale},
};

}  // namespace

// Options that only make sense alone.
static bool checkCombinations(const Options& o, std::string& error) {
  // --benchmark-json has set benchmark by now, so it is held to the same rules.
  if (o.benchmark && !o.replayFile.empty()) {
    error = "--benchmark plays its own drive; it does not take --replay";
    return false;
  }
  if ((o.benchmark || !o.replayFile.empty()) && !o.inputFile.empty()) {
    error = "a recording brings its own input; --input does not go with --replay or --benchmark";
    return false;
  }
  return true;
}

// On failure, o keeps what the arguments before the bad one had set, so a caller should not use it
// then.
bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Steps i onto the value so that the outer loop does not read it as an option. The reference a
    // was bound before that and still names the option in messages. A name must therefore appear
    // in one table only, or a second value would be consumed.
    auto value = [&]() -> const std::string* {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    bool known = false;
    for (const Switch& s : kSwitches)
      if (a == s.name) o.*s.member = known = true;
    for (const TextOption& t : kTexts) {
      if (a != t.name) continue;
      const std::string* v = value();
      if (!v) return false;
      o.*t.member = *v;
      known = true;
    }
    for (const ValueOption& p : kValues) {
      if (a != p.name) continue;
      const std::string* v = value();
      if (!v || !p.parse(*v, o, error)) return false;
      known = true;
    }
    if (!known) {
      error = "unknown option '" + a + "' (see --help)";
      return false;
    }
  }
  return checkCombinations(o, error);
}

}  // namespace app
