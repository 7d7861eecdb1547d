/*
 * Picks an unused name beside the store, moves the store there, then moves its companions under
 * the same new name. The moves refuse to overwrite, so the existence checks only choose a likely
 * name and the rename itself settles a race for it.
 */
#include "platform/settings/StoreFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace sy::storefile {
namespace {

namespace fs = std::filesystem;

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// Renames without ever replacing an existing file.
bool renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Only errors that mean the flag is unsupported reach the fallback. Others, EEXIST among them,
  // go back to the caller in errno.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // File systems without RENAME_NOREPLACE: link() fails rather than replace.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

// Looks at the name itself without following links, so a dangling symbolic link counts as taken.
bool exists(const std::string& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

}  // namespace

// Moves the store and its companion files to a fresh "damaged" name.
bool moveAside(const std::string& file, std::string& aside, std::string& reason) {
  const std::string base = file + ".damaged-" + utcStamp();
  for (int n = 1; n < 1000; ++n) {
    const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    bool taken = exists(candidate);
    for (const char* suffix : kStoreCompanions) taken = taken || exists(candidate + suffix);
    if (taken) continue;
    if (!renameNoReplace(file, candidate)) {
      // Something took the name after the check, so the next number is tried.
      if (errno == EEXIST) continue;
      reason = std::strerror(errno);
      return false;
    }
    aside = candidate;
    // The store has already moved by now, so a false return from this loop comes with aside set.
    for (const char* suffix : kStoreCompanions) {
      if (exists(file + suffix) && !renameNoReplace(file + suffix, candidate + suffix)) {
        reason = "cannot move " + file + suffix + ": " + std::strerror(errno);
        return false;
      }
    }
    return true;
  }
  reason = "no free name beside " + base;
  return false;
}

}  // namespace sy::storefile
