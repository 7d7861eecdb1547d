/*
 * Turns a recorded run into one block of checked text and back. text() writes the sections in a
 * fixed order and closes them with an end line and a checksum; parse() takes them in that order
 * through one Reader, so a change to either side needs its match in the other. Size, version and
 * checksum are settled before the content is read. parseHeader goes first because later sections
 * are held against its frame count, and parsePoses last because it also checks the save points.
 * read() and write() put the file handling around these two.
 */
#include "platform/RunRecording.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/Engine.h"
#include "platform/ScriptedInput.h"

#ifndef STUNTYARD_BUILD_VERSION
// Builds that define no version share this name, so parseHeader's build check lets them read one
// another's recordings.
#define STUNTYARD_BUILD_VERSION "dev"
#endif

namespace sy {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMagic = "stuntyard-recording";

// Only what a player's hands can do: a recording never loads scenes, calls
// operations, sets fields or writes screenshots (a file path).
bool inputVerb(const std::string& verb) {
  // A verb can be two words. The touch forms are matched by prefix, since rfind at position 0
  // finds a match only at the start; the other verbs must match whole.
  return verb == "key down" || verb == "key up" || verb == "pointer down" || verb == "pointer up" ||
         verb == "pointer move" || verb.rfind("touch ", 0) == 0 || verb == "tap" || verb == "axis" ||
         verb == "accel";
}

// Plain decimal digits only. strtoull alone would also take leading spaces and a minus sign, which
// it wraps to a huge number, so the characters are checked first. `out` may have changed even when
// the result is false.
bool toU64(const std::string& s, std::uint64_t& out) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
  // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
  // refuse a good number.
  errno = 0;
  char* end = nullptr;
  out = std::strtoull(s.c_str(), &end, 10);
  return end && *end == 0 && errno != ERANGE;
}

// `max` must not be negative, because it is compared as unsigned. The test against it comes before
// the cast, so a huge number cannot turn into a negative long and slip through. `out` is left
// alone on failure.
bool toLong(const std::string& s, long& out, long min, long max) {
  std::uint64_t v;
  if (!toU64(s, v) || v > static_cast<std::uint64_t>(max) || static_cast<long>(v) < min) return false;
  out = static_cast<long>(v);
  return true;
}

// Sixteen digits and the closing zero fill the buffer exactly. The fixed width, leading zeros
// kept, lets the readers compare and measure sums as text.
std::string hex(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
  return buf;
}

// 17 digits bring every double back exactly.
std::string exact(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// The character test keeps out "inf", "nan" and hex floats, which strtod would accept. A number
// too large, such as 1e999, comes back infinite and is refused by isfinite. Both bounds are
// allowed values.
bool toDouble(const std::string& s, double& out, double min, double max) {
  if (s.empty() || s.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == 0 && std::isfinite(out) && out >= min && out <= max;
}

// A pose is its seven floats' bits in hex: exact, fixed width, and nothing to
// round on the way back.
std::string poseLine(const RunRecording::Pose& p) {
  // This order of the seven floats is part of the format: readPose assigns them by index.
  const float v[7] = {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w};
  std::string out;
  char buf[12];
  for (int i = 0; i < 7; ++i) {
    std::uint32_t bits;
    std::memcpy(&bits, &v[i], sizeof bits);
    // The space goes before each word but the first, so the line has none at its end and is always
    // 62 characters.
    std::snprintf(buf, sizeof buf, i ? " %08" PRIx32 : "%08" PRIx32, bits);
    out += buf;
  }
  return out;
}

// Far outside any course, or not a rotation: a ghost drawn from it would be
// wrong, so the file is refused.
constexpr float kFarthest = 1e6f;

bool readPose(const std::string& line, RunRecording::Pose& p) {
  // Seven words of 8 digits and six spaces make 62. Word i starts at 9 * i, so the last covers 54
  // to 61; with the length known, the indexing below stays in range.
  if (line.size() != 7 * 9 - 1) return false;
  float v[7];
  for (int i = 0; i < 7; ++i) {
    const std::string word = line.substr(static_cast<size_t>(i) * 9, 8);
    if (word.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
    if (i < 6 && line[static_cast<size_t>(i) * 9 + 8] != ' ') return false;
    const std::uint32_t bits = static_cast<std::uint32_t>(std::strtoul(word.c_str(), nullptr, 16));
    std::memcpy(&v[i], &bits, sizeof bits);
    // Some bit patterns are infinity or NaN. NaN would pass the distance test below, since
    // comparisons with it are false.
    if (!std::isfinite(v[i])) return false;
  }
  for (int i = 0; i < 3; ++i)
    if (std::fabs(v[i]) > kFarthest) return false;
  // A unit quaternion has squared length 1. The band leaves room for float rounding, letting
  // through lengths of about 0.99 to 1.01.
  const float len2 = v[3] * v[3] + v[4] * v[4] + v[5] * v[5] + v[6] * v[6];
  if (!(len2 > 0.98f && len2 < 1.02f)) return false;
  // Written only after the last check, so a refused line leaves `p` as it was.
  p.position = {v[0], v[1], v[2]};
  p.rotation = {v[3], v[4], v[5], v[6]};
  return true;
}

}  // namespace

const char* RunRecording::buildVersion() { return STUNTYARD_BUILD_VERSION; }

// Each byte is mixed in and then multiplied through, so the order of the bytes counts as well as
// their values. They are read as unsigned char because a negative char would spread its sign over
// the high bits of h.
std::uint64_t RunRecording::checksum(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Compared as plain ranges, not with isalnum, so the locale has no say. Dots and slashes fail,
// which rules out ".." and any path.
bool RunRecording::safeName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
      return false;
  return true;
}

// Bytes are taken by shifts, lowest first, so the sum is the same whatever the machine's byte
// order. It works on bits: 0.0 and -0.0 give different sums although Pose's == calls them equal.
std::uint64_t RunRecording::poseChecksum(const Pose& p) {
  const float v[7] = {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w};
  std::uint64_t h = 1469598103934665603ull;
  for (float f : v) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      h ^= (bits >> (8 * i)) & 0xffu;
      h *= 1099511628211ull;
    }
  }
  return h;
}

// With firstPoseStep 3 and 10 poses, steps 3 to 12 are held and step 5 is poses[2]. With no poses,
// lastPoseStep() is firstPoseStep - 1 and any step gives null. The pointer lasts until `poses` is
// changed.
const RunRecording::Pose* RunRecording::poseAt(long step) const {
  if (step < firstPoseStep || step > lastPoseStep()) return nullptr;
  return &poses[static_cast<size_t>(step - firstPoseStep)];
}

// `n` counts down at matching names only, because && stops before n-- on the others. For n = 1 the
// first match brings it to 0 and the second is returned.
const RunRecording::SavePoint* RunRecording::savePoint(const std::string& name, int n) const {
  for (const auto& s : savePoints)
    if (s.name == name && n-- == 0) return &s;
  return nullptr;
}

// A count goes before each list, and the reader relies on it to know where the list ends. Strings
// are written as they are, so they must hold no line breaks.
std::string RunRecording::text() const {
  std::ostringstream o;
  o << kMagic << " " << kFormatVersion << "\n"
    << "build " << build << "\n"
    << "scene " << scene << "\n"
    << "vehicle " << vehicle << "\n"
    << "seed " << seed << "\n"
    << "start-time " << exact(startTime) << " " << exact(startRealTime) << "\n"
    << "frame-time " << exact(frameTime) << "\n"
    << "frames " << frames << "\n"
    << "finish " << finishSeconds << "\n"
    << "fields " << fields.size() << "\n";
  for (const auto& [name, value] : fields) o << name << " " << value << "\n";
  o << "held " << held.size() << "\n";
  for (const auto& k : held) o << k << "\n";
  o << "input " << input.size() << "\n";
  for (const auto& l : input) o << l << "\n";
  o << "savepoints " << savePoints.size() << "\n";
  for (const auto& s : savePoints)
    o << s.name << " " << s.step << " " << s.frame << " " << exact(s.seconds) << " " << hex(s.poseSum) << "\n";
  o << "poses " << firstPoseStep << " " << poses.size() << "\n";
  for (const auto& p : poses) o << poseLine(p) << "\n";
  o << "end\n";
  std::string body = o.str();
  // The sum covers everything through the end line, but not its own line.
  return body + "checksum " + hex(checksum(body)) + "\n";
}

// The file's lines in their fixed order; `line` is the last one read.
struct RunRecording::Reader {
  std::istringstream in;
  std::string line;
  explicit Reader(const std::string& body) : in(body) {}
  // The prefix includes the space, so an empty value, as for the scene's own vehicle, still needs
  // "vehicle " with its space. The line read stays in `line` for the caller's message.
  bool field(const char* name, std::string& out) {
    const std::string prefix = std::string(name) + " ";
    if (!std::getline(in, line) || line.rfind(prefix, 0) != 0) return false;
    out = line.substr(prefix.size());
    return true;
  }
  // Bounding the count here keeps a damaged number from driving a long loop or a large allocation.
  bool count(const char* name, long& n, long max) {
    std::string t;
    return field(name, t) && toLong(t, n, 0, max);
  }
};

namespace {

constexpr long kMaxHeldKeys = 32;

// safeName refuses dots, so just one is allowed: "Car.speed" passes, while ".speed", "Car." and
// "A.b.c" fail.
bool fieldName(const std::string& n) {
  const size_t dot = n.find('.');
  return dot != std::string::npos && dot > 0 && dot + 1 < n.size() && n.size() <= 96 &&
         RunRecording::safeName(n.substr(0, dot)) && RunRecording::safeName(n.substr(dot + 1));
}

}  // namespace

// Fills this object as it goes. After false it may be half filled and must not be used.
bool RunRecording::parse(const std::string& all, std::string& error, const std::string& expectBuild) {
  auto fail = [&](const std::string& why) {
    error = why;
    return false;
  };
  // read() tests the file's size as well, but text can come from elsewhere, and a file can grow
  // after it was measured.
  if (all.size() > kMaxBytes) return fail("too large (over " + std::to_string(kMaxBytes) + " bytes)");
  const std::string magic = std::string(kMagic) + " ";
  if (all.rfind(magic, 0) != 0) return fail("not a stuntyard recording");
  // The last occurrence counts, so the same word inside an earlier value does no harm.
  const size_t sum = all.rfind("checksum ");
  if (sum == std::string::npos || all.size() < 10 || all.back() != '\n') return fail("truncated (no checksum line)");
  const std::string body = all.substr(0, sum);
  if (body.size() < 4 || body.compare(body.size() - 4, 4, "end\n") != 0) return fail("truncated (no end line)");
  Reader r(body);
  std::getline(r.in, r.line);
  const std::string version = r.line.substr(magic.size());
  // Tested before the checksum, so a file of another format is refused for that reason and not
  // called damaged.
  if (version != std::to_string(kFormatVersion))
    return fail("format version " + version + ", this build reads version " + std::to_string(kFormatVersion));
  // The 10 is "checksum " and the final line break. For a body of 1000 bytes the file has 1026,
  // the digits start at 1009 and 1026 - 1000 - 10 leaves 16.
  if (all.substr(sum + 9, all.size() - sum - 10) != hex(checksum(body)))
    return fail("checksum mismatch (damaged or edited)");
  return parseHeader(r, error, expectBuild) && parseInput(r, error) && parseSavePoints(r, error) &&
         parsePoses(r, error);
}

bool RunRecording::parseHeader(Reader& r, std::string& error, const std::string& expectBuild) {
  auto fail = [&](const std::string& why) {
    error = why;
    return false;
  };
  std::string seedText, startText, ftText, framesText, finishText;
  // Evaluation stops at the first line that does not fit, so r.line in the message is that line.
  if (!r.field("build", build) || !r.field("scene", scene) || !r.field("vehicle", vehicle) ||
      !r.field("seed", seedText) || !r.field("start-time", startText) || !r.field("frame-time", ftText) ||
      !r.field("frames", framesText) || !r.field("finish", finishText))
    return fail("bad header line '" + r.line + "'");
  if (!expectBuild.empty() && build != expectBuild)
    return fail("made by build " + build + ", this is build " + expectBuild);
  if (!safeName(scene)) return fail("bad scene name '" + scene + "'");
  if (!vehicle.empty() && !safeName(vehicle)) return fail("bad vehicle name '" + vehicle + "'");
  const size_t sp = startText.find(' ');
  if (sp == std::string::npos || !toDouble(startText.substr(0, sp), startTime, 0, 1e9) ||
      !toDouble(startText.substr(sp + 1), startRealTime, 0, 1e9))
    return fail("bad start time");
  if (!toDouble(ftText, frameTime, 0, 1) || !(frameTime > 0)) return fail("bad frame time");
  long finish = 0;
  if (!toU64(seedText, seed) || !toLong(framesText, frames, 1, 100000000) || !toLong(finishText, finish, 0, 86400))
    return fail("bad header numbers");
  finishSeconds = static_cast<int>(finish);
  long n = 0;
  if (!r.count("fields", n, static_cast<long>(kMaxFields))) return fail("bad fields count '" + r.line + "'");
  fields.clear();
  for (long i = 0; i < n; ++i) {
    if (!std::getline(r.in, r.line)) return fail("fields cut short");
    // Split at the first space, so a value may hold spaces or be empty.
    const size_t gap = r.line.find(' ');
    const std::string name = r.line.substr(0, gap);
    if (gap == std::string::npos || !fieldName(name)) return fail("bad field line '" + r.line + "'");
    fields.emplace_back(name, r.line.substr(gap + 1));
  }
  if (!r.count("held", n, kMaxHeldKeys)) return fail("bad held count '" + r.line + "'");
  held.clear();
  for (long i = 0; i < n; ++i) {
    // One to 32 printable ASCII characters. Bytes above 0x7f fail either way: as negative chars
    // they are below 0x20, as unsigned ones above 0x7e.
    if (!std::getline(r.in, r.line) || r.line.empty() || r.line.size() > 32 ||
        std::any_of(r.line.begin(), r.line.end(), [](char c) { return c < 0x20 || c > 0x7e; }))
      return fail("bad held key '" + r.line + "'");
    held.push_back(r.line);
  }
  return true;
}

// The lines are kept as text, and also run through ScriptedInput so that they obey the script's
// own syntax. Those parsed commands serve the checks and are then dropped.
bool RunRecording::parseInput(Reader& r, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = why;
    return false;
  };
  long count = 0;
  if (!r.count("input", count, static_cast<long>(kMaxLines))) return fail("bad input count '" + r.line + "'");
  input.clear();
  std::string joined;
  for (long i = 0; i < count; ++i) {
    // A count that is too large runs on through the later sections until it meets the end line.
    // One that is too small leaves an input line where "savepoints" is expected.
    if (!std::getline(r.in, r.line) || r.line == "end") return fail("input count does not match");
    input.push_back(r.line);
    joined += r.line + "\n";
  }
  ScriptedInput check;
  std::string why;
  if (!check.parse(joined, why)) return fail("input " + why);
  if (check.commands().size() != input.size()) return fail("input holds blank or comment lines");
  for (const auto& c : check.commands()) {
    if (!inputVerb(c.verb)) return fail("input line " + std::to_string(c.line) + ": '" + c.verb + "' is not input");
    if (c.frame > frames) return fail("input line " + std::to_string(c.line) + " past the last frame");
  }
  return true;
}

bool RunRecording::parseSavePoints(Reader& r, std::string& error) {
  long n = 0;
  if (!r.count("savepoints", n, static_cast<long>(kMaxSavePoints))) {
    error = "bad save point count '" + r.line + "'";
    return false;
  }
  savePoints.clear();
  for (long i = 0; i < n; ++i) {
    SavePoint s;
    std::string step, frame, secs, poseSum;
    if (std::getline(r.in, r.line)) {
      // Exactly five words: the fifth must be there and a sixth must not. The frame's upper limit
      // comes from the header.
      std::istringstream w(r.line);
      std::string extra;
      if (w >> s.name >> step >> frame >> secs >> poseSum && !(w >> extra) && safeName(s.name) &&
          toLong(step, s.step, 1, 500000000) && toLong(frame, s.frame, 1, frames) &&
          toDouble(secs, s.seconds, 0, 1e9) && poseSum.size() == 16 &&
          poseSum.find_first_not_of("0123456789abcdef") == std::string::npos) {
        s.poseSum = std::strtoull(poseSum.c_str(), nullptr, 16);
        savePoints.push_back(std::move(s));
        continue;
      }
    }
    error = "bad save point line '" + r.line + "'";
    return false;
  }
  return true;
}

bool RunRecording::parsePoses(Reader& r, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = why;
    return false;
  };
  std::string head;
  if (!r.field("poses", head)) return fail("bad poses line '" + r.line + "'");
  const size_t sp = head.find(' ');
  long n = 0;
  // Physics steps at most a few a frame; more poses than that is not a run.
  if (sp == std::string::npos || !toLong(head.substr(0, sp), firstPoseStep, 1, 500000000) ||
      !toLong(head.substr(sp + 1), n, 0, static_cast<long>(kMaxPoses)) ||
      firstPoseStep + n - 1 > frames * Engine::kMaxPhysicsSteps)
    return fail("bad poses count '" + r.line + "'");
  // `n` is at most kMaxPoses here, so the allocation is bounded.
  poses.assign(static_cast<size_t>(n), Pose{});
  for (auto& p : poses)
    if (!std::getline(r.in, r.line) || !readPose(r.line, p)) return fail("bad pose line '" + r.line + "'");
  if (!std::getline(r.in, r.line) || r.line != "end") return fail("more lines than counted ('" + r.line + "')");
  // A save point's checksum is of a recorded pose: a pose section that does
  // not meet them was damaged.
  for (const auto& s : savePoints) {
    // A step outside the recorded poses has nothing to compare with, for instance one after the
    // poses stopped at their limit, and is let through.
    const Pose* p = poseAt(s.step);
    if (p && poseChecksum(*p) != s.poseSum) return fail("save point " + s.name + " does not match its pose");
  }
  return true;
}

bool RunRecording::read(const std::string& path, std::string& error, const std::string& expectBuild) {
  std::error_code ec;
  // Asked before the file is opened, so an oversized one is not loaded.
  const auto size = fs::file_size(path, ec);
  if (ec) {
    error = "cannot read " + path;
    return false;
  }
  if (size > kMaxBytes) {
    error = "too large (" + std::to_string(size) + " bytes, at most " + std::to_string(kMaxBytes) + ")";
    return false;
  }
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  // A failed open sets the stream's fail state without eof and is caught here. An empty file goes
  // on to parse, which refuses it.
  if (!f && !f.eof()) {
    error = "cannot read " + path;
    return false;
  }
  return parse(ss.str(), error, expectBuild);
}

bool RunRecording::write(const std::string& path, std::string& error) const {
  const fs::path target(path);
  std::error_code ec;
  // The result is not tested, because a missing folder makes the open below fail and be reported.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // Beside the target, since a rename replaces a file in one step only within a filesystem. The
  // process id keeps two running games off the same temporary file.
  const fs::path tmp = target.string() + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    const std::string t = text();
    out.write(t.data(), static_cast<std::streamsize>(t.size()));
    // Pushes the buffered bytes out, so that a full disk shows in the stream's state before the
    // old file is replaced.
    out.flush();
    if (!out) {
      fs::remove(tmp, ec);
      error = "cannot write " + tmp.string();
      return false;
    }
  }
  fs::rename(tmp, target, ec);
  if (ec) {
    fs::remove(tmp, ec);
    error = "cannot replace " + path;
    return false;
  }
  return true;
}

std::string RunRecording::keepAside(const std::string& path) {
  std::error_code ec;
  for (int n = 0; n < 100; ++n) {
    fs::path aside = path + (n == 0 ? std::string(".refused") : ".refused" + std::to_string(n));
    // On POSIX a rename replaces an existing file, so taken names are passed over: .refused,
    // .refused1 and so on to .refused99, after which it gives up.
    if (fs::exists(aside, ec)) continue;
    fs::rename(path, aside, ec);
    return ec ? std::string() : aside.string();
  }
  return {};
}

}  // namespace sy
