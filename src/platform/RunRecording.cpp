#include "platform/RunRecording.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/ScriptedInput.h"

#ifndef STUNTYARD_BUILD_VERSION
#define STUNTYARD_BUILD_VERSION "dev"
#endif

namespace sy {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMagic = "stuntyard-recording";

// Only what a player's hands can do: a recording never loads scenes, calls
// operations, sets fields or writes screenshots (a file path).
bool inputVerb(const std::string& verb) {
  return verb == "key down" || verb == "key up" || verb == "pointer down" || verb == "pointer up" ||
         verb == "pointer move" || verb.rfind("touch ", 0) == 0 || verb == "tap" || verb == "axis" ||
         verb == "accel";
}

bool toU64(const std::string& s, std::uint64_t& out) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtoull(s.c_str(), &end, 10);
  return end && *end == 0 && errno != ERANGE;
}

bool toLong(const std::string& s, long& out, long min, long max) {
  std::uint64_t v;
  if (!toU64(s, v) || v > static_cast<std::uint64_t>(max) || static_cast<long>(v) < min) return false;
  out = static_cast<long>(v);
  return true;
}

std::string hex(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
  return buf;
}

}  // namespace

const char* RunRecording::buildVersion() { return STUNTYARD_BUILD_VERSION; }

std::uint64_t RunRecording::checksum(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

bool RunRecording::safeName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
      return false;
  return true;
}

std::string RunRecording::text() const {
  std::ostringstream o;
  char ft[40];
  std::snprintf(ft, sizeof ft, "%.17g", frameTime);
  o << kMagic << " " << kFormatVersion << "\n"
    << "build " << build << "\n"
    << "scene " << scene << "\n"
    << "vehicle " << vehicle << "\n"
    << "seed " << seed << "\n"
    << "frame-time " << ft << "\n"
    << "frames " << frames << "\n"
    << "finish " << finishSeconds << "\n"
    << "input " << input.size() << "\n";
  for (const auto& l : input) o << l << "\n";
  o << "end\n";
  std::string body = o.str();
  return body + "checksum " + hex(checksum(body)) + "\n";
}

bool RunRecording::parse(const std::string& all, std::string& error, const std::string& expectBuild) {
  auto fail = [&](const std::string& why) {
    error = why;
    return false;
  };
  if (all.size() > kMaxBytes) return fail("too large (over " + std::to_string(kMaxBytes) + " bytes)");
  const std::string magic = std::string(kMagic) + " ";
  if (all.rfind(magic, 0) != 0) return fail("not a stuntyard recording");
  const size_t sum = all.rfind("checksum ");
  if (sum == std::string::npos || all.size() < 10 || all.back() != '\n') return fail("truncated (no checksum line)");
  const std::string body = all.substr(0, sum);
  if (body.size() < 4 || body.compare(body.size() - 4, 4, "end\n") != 0) return fail("truncated (no end line)");
  std::istringstream in(body);
  std::string line;
  std::getline(in, line);
  const std::string version = line.substr(magic.size());
  if (version != std::to_string(kFormatVersion))
    return fail("format version " + version + ", this build reads version " + std::to_string(kFormatVersion));
  if (all.substr(sum + 9, all.size() - sum - 10) != hex(checksum(body)))
    return fail("checksum mismatch (damaged or edited)");

  // The header, in its fixed order.
  auto field = [&](const char* name, std::string& out) {
    if (!std::getline(in, line) || line.rfind(std::string(name) + " ", 0) != 0) return false;
    out = line.substr(std::string(name).size() + 1);
    return true;
  };
  std::string seedText, ftText, framesText, finishText, countText;
  if (!field("build", build) || !field("scene", scene) || !field("vehicle", vehicle) || !field("seed", seedText) ||
      !field("frame-time", ftText) || !field("frames", framesText) || !field("finish", finishText) ||
      !field("input", countText))
    return fail("bad header line '" + line + "'");
  if (!expectBuild.empty() && build != expectBuild)
    return fail("made by build " + build + ", this is build " + expectBuild);
  if (!safeName(scene)) return fail("bad scene name '" + scene + "'");
  if (!vehicle.empty() && !safeName(vehicle)) return fail("bad vehicle name '" + vehicle + "'");
  char* end = nullptr;
  frameTime = std::strtod(ftText.c_str(), &end);
  if (!end || *end || !std::isfinite(frameTime) || !(frameTime > 0) || frameTime > 1) return fail("bad frame time");
  long count = 0, finish = 0;
  if (!toU64(seedText, seed) || !toLong(framesText, frames, 1, 100000000) || !toLong(finishText, finish, 0, 86400) ||
      !toLong(countText, count, 0, static_cast<long>(kMaxLines)))
    return fail("bad header numbers");
  finishSeconds = static_cast<int>(finish);

  input.clear();
  while (std::getline(in, line) && line != "end") input.push_back(line);
  if (static_cast<long>(input.size()) != count) return fail("input count does not match");
  std::string joined;
  for (const auto& l : input) joined += l + "\n";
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

bool RunRecording::read(const std::string& path, std::string& error, const std::string& expectBuild) {
  std::error_code ec;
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
  if (!f && !f.eof()) {
    error = "cannot read " + path;
    return false;
  }
  return parse(ss.str(), error, expectBuild);
}

bool RunRecording::write(const std::string& path, std::string& error) const {
  const fs::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const fs::path tmp = target.string() + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    const std::string t = text();
    out.write(t.data(), static_cast<std::streamsize>(t.size()));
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
    if (fs::exists(aside, ec)) continue;
    fs::rename(path, aside, ec);
    return ec ? std::string() : aside.string();
  }
  return {};
}

}  // namespace sy
