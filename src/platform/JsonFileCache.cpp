/*
 * Keeps parsed JSON files by path and hands out the same document while the file's status is
 * unchanged. get() first uses what the current Pass has already checked, then a remembered miss,
 * and otherwise calls lookAt(), which stats the file and reads or parses it only when needed. A
 * miss is tied to the status of the nearest existing folder above it, so asking again costs one
 * stat of that folder, or none within a pass. Documents are shared, so callers may keep one after
 * the cache drops it.
 */
#include "platform/JsonFileCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace sy {

namespace {
constexpr long long kNs = 1000000000LL;

long long nowNs() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec * kNs + ts.tv_nsec;
}

bool readWhole(const std::string& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  out.clear();
  if (ok) {
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // The size is a hint: a file that grows or shrinks while read is read to its end.
    for (;;) {
      // The extra room is how the end is found: a 10-byte file fills its buffer, grows to 4106,
      // reads 0 bytes and is cut back to 10.
      if (got == out.size()) out.resize(out.size() + 4096);
      ssize_t n = ::read(fd, out.data() + got, out.size() - got);
      if (n < 0) {
        ok = false;
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    out.resize(got);
  }
  ::close(fd);
  return ok;
}
}  // namespace

JsonFileCache::Pass::Pass(JsonFileCache& c) : cache_(c) {
  // Nested passes join the outermost one. Raising pass_ makes every older checkedInPass mark stale
  // without walking the entries.
  if (cache_.passDepth_++ == 0) {
    ++cache_.pass_;
    cache_.passMisses_.clear();
    cache_.foldersInPass_.clear();
  }
}

JsonFileCache::Pass::~Pass() {
  if (--cache_.passDepth_ == 0) {
    cache_.passMisses_.clear();
    cache_.foldersInPass_.clear();
  }
}

JsonFileCache::Result JsonFileCache::get(const std::string& path) {
  const bool inPass = passDepth_ > 0;
  if (inPass) {
    auto seen = entries_.find(path);
    // Within a pass a path is checked once, so a change on disk during the pass is not noticed
    // until a later lookup outside it or in a new pass.
    if (seen != entries_.end() && seen->second.checkedInPass == pass_) return found(seen->second);
    if (passMisses_.count(path)) return {nullptr, true, {}, true, nullptr};
  }
  if (knownMissing(path)) {
    if (inPass) passMisses_.insert(path);
    return {nullptr, true, {}, true, nullptr};
  }
  Result r = lookAt(path);
  if (r.missing) rememberMissing(path);
  if (inPass && r.missing) passMisses_.insert(path);
  if (inPass && r.doc)
    if (auto it = entries_.find(path); it != entries_.end()) it->second.checkedInPass = pass_;
  return r;
}

bool JsonFileCache::stampOf(const std::string& path, Stamp& out, Kind& kind) {
  struct stat st {};
  ++statCalls_;
  if (::stat(path.c_str(), &st) != 0) return false;
  kind = S_ISREG(st.st_mode) ? Kind::File : S_ISDIR(st.st_mode) ? Kind::Folder : Kind::Other;
  // The change time is included because a tool can set the modification time back, which alone
  // would hide an edit.
  out = {static_cast<unsigned long>(st.st_dev), static_cast<unsigned long>(st.st_ino),
         static_cast<long long>(st.st_size), st.st_mtim.tv_sec * kNs + st.st_mtim.tv_nsec,
         st.st_ctim.tv_sec * kNs + st.st_ctim.tv_nsec};
  return true;
}

void JsonFileCache::rememberMissing(const std::string& path) {
  // The nearest folder above that exists: nothing below it can appear
  // without changing its status. Only a folder that has settled tells.
  const long long now = nowNs();
  std::string dir = path;
  for (;;) {
    const size_t slash = dir.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return;
    dir.resize(slash);
    Stamp st;
    Kind kind = Kind::Other;
    if (stampOf(dir, st, kind)) {
      // A file created just after the miss leaves its folder freshly changed, so such a miss is
      // not recorded and the next get() looks again.
      if (kind != Kind::Folder || std::max(st.mtimeNs, st.ctimeNs) >= now - settleNs_) return;
      if (missing_.size() >= kMaxMissing) missing_.clear();
      missing_[path] = Missing{std::move(dir), st};
      return;
    }
    // Only "does not exist" justifies climbing further, as from a/b/c.json past a/b to a. This
    // relies on errno still being the one stat() set in stampOf().
    if (errno != ENOENT) return;
  }
}

bool JsonFileCache::knownMissing(const std::string& path) {
  auto m = missing_.find(path);
  if (m == missing_.end()) return false;
  const Missing& miss = m->second;
  // A pack's missing pieces share one folder: looked at once per load.
  if (passDepth_ > 0)
    if (auto d = foldersInPass_.find(miss.folder); d != foldersInPass_.end())
      if (d->second == miss.stamp) return true;
  Stamp now;
  Kind kind = Kind::Other;
  const bool isDir = stampOf(miss.folder, now, kind) && kind == Kind::Folder;
  const bool same = isDir && now == miss.stamp;
  // The fresh stamp is stored even when it differs, so other misses under this folder can be
  // compared without another stat.
  if (passDepth_ > 0 && isDir) foldersInPass_[miss.folder] = now;
  if (!same) missing_.erase(m);
  return same;
}

JsonFileCache::Result JsonFileCache::lookAt(const std::string& path) {
  Stamp stamp;
  Kind kind = Kind::Other;
  if (!stampOf(path, stamp, kind) || kind != Kind::File) {
    if (auto it = entries_.find(path); it != entries_.end()) {
      sourceBytes_ -= it->second.bytes;
      entries_.erase(it);
    }
    return {nullptr, true, {}, true, nullptr};
  }
  auto it = entries_.find(path);
  if (it != entries_.end() && it->second.settled && it->second.stamp == stamp) return found(it->second);
  long long readAt = nowNs();
  ++reads_;
  if (!readWhole(path, scratch_)) return {nullptr, true, {}, false, nullptr};
  // The stamp was taken before the read, so a later write gives a different one. A file changed
  // too recently could be written again under the same timestamps, so it is not settled and is
  // reread next time.
  bool settled = std::max(stamp.mtimeNs, stamp.ctimeNs) < readAt - settleNs_;
  auto remember = [&](Entry& e) {
    e.stamp = stamp;
    e.settled = settled;
    // A settled file is known by its status: its text is no longer needed.
    if (settled) std::string().swap(e.text);
  };
  // Unsettled entries still hold their text, so equal bytes save a parse. Settled ones have
  // dropped theirs and must not be compared here.
  if (it != entries_.end() && !it->second.settled && it->second.text == scratch_) {
    remember(it->second);
    return found(it->second);
  }
  std::string perr;
  Value parsed = Value::parseJson(scratch_, &perr);
  ++parses_;
  if (it != entries_.end()) {
    sourceBytes_ -= it->second.bytes;
    entries_.erase(it);
  }
  // A parse error is not cached: the old entry is already gone, and the next get() reads and
  // parses again.
  if (!perr.empty()) return {nullptr, false, std::move(perr), false, nullptr};
  // Must run before the new entry is made, since clear() would destroy it. The whole cache is
  // emptied rather than single entries, and one file above the limit is still kept.
  if (sourceBytes_ + scratch_.size() > kMaxSourceBytes) clear();
  Entry& e = entries_[path];
  e.bytes = scratch_.size();
  sourceBytes_ += e.bytes;
  auto p = std::make_shared<Parsed>();
  p->doc = std::move(parsed);
  e.parsed = std::move(p);
  e.text.swap(scratch_);
  remember(e);
  return found(e);
}

JsonFileCache::Result JsonFileCache::found(const Entry& e) {
  Result r;
  // The pointer aims at doc but shares ownership of the whole Parsed, so either pointer in the
  // result keeps both alive after clear().
  r.doc = std::shared_ptr<const Value>(e.parsed, &e.parsed->doc);
  r.parsed = e.parsed;
  return r;
}

std::vector<std::string> JsonFileCache::paths() const {
  std::vector<std::string> out;
  for (const auto& [p, e] : entries_) out.push_back(p);
  return out;
}

void JsonFileCache::clear() {
  entries_.clear();
  missing_.clear();
  sourceBytes_ = 0;
}

}  // namespace sy
