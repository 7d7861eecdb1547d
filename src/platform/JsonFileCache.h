#pragma once
// Parsed scene and template files kept across scene loads and instantiations. A course
// names the same few pieces many times, a retry reloads the course, and every
// spawn builds the vehicle's template: parsing each file once saves most of a
// load. An entry is used only while the file still holds the text it was
// parsed from, so an edited template is picked up on the next load: a file
// whose status (inode, size, times) is unchanged and whose last change was
// well before it was read is taken as unchanged; any other is read again and
// compared byte for byte, since file times tick coarsely.

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Value.h"

namespace sy {

class ScenePlan;

class JsonFileCache {
 public:
  // Sources of all entries together stay under this; past it the cache
  // starts again empty rather than growing with every file ever read.
  // (All the game's scenes and templates together are about 3 MiB.)
  static constexpr size_t kMaxSourceBytes = 8u << 20;

  // A file is trusted by its status once its last change lies this far
  // behind the moment it was read; far beyond the kernel's tick for file times.
  static constexpr long long kSettleNs = 2'000'000'000LL;
  explicit JsonFileCache(long long settleNs = kSettleNs) : settleNs_(settleNs) {}

  // One parse of a file, with what the scene builder made of it once (its
  // plan, see ScenePlan.h). A changed file is parsed into a new one, so a
  // plan never outlives the text it was made from.
  struct Parsed {
    Value doc;
    mutable std::shared_ptr<const ScenePlan> plan;
    mutable bool planned = false;  // a plan was tried (it is null for a file that cannot have one)
    mutable bool plannedAsScene = false;
  };

  struct Result {
    std::shared_ptr<const Value> doc;  // null when missing, unreadable or malformed
    bool unreadable = false;
    std::string parseError;
    bool missing = false;  // no such file (with `unreadable`)
    std::shared_ptr<const Parsed> parsed;  // holds `doc`
  };
  Result get(const std::string& path);
  void clear();

  // Open while a scene loads (its creation hooks and spawns included): each
  // file is looked at once in that time, and asking again for it, or for a
  // pack candidate found missing, costs no further status call. A load thus
  // builds from one view of the files; the next load looks afresh. Nests.
  class Pass {
   public:
    explicit Pass(JsonFileCache& c);
    ~Pass();
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

   private:
    JsonFileCache& cache_;
  };

  size_t entries() const { return entries_.size(); }
  std::vector<std::string> paths() const;
  long parses() const { return parses_; }  // files parsed since the start
  long reads() const { return reads_; }    // files read whole since the start
  long statCalls() const { return statCalls_; }  // status calls since the start

 private:
  struct Stamp {
    unsigned long dev = 0, ino = 0;
    long long size = -1, mtimeNs = 0, ctimeNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Entry {
    std::string text;  // kept only until the file has settled
    size_t bytes = 0;
    std::shared_ptr<const Parsed> parsed;
    Stamp stamp;
    bool settled = false;  // changed long enough before it was read for its stamp to tell
    long checkedInPass = 0;
  };
  static Result found(const Entry& e);
  Result lookAt(const std::string& path);  // the file as it stands now
  enum class Kind { File, Folder, Other };
  // One status call: false when there is nothing at `path`.
  bool stampOf(const std::string& path, Stamp& out, Kind& kind);
  // A missing file is remembered with the nearest folder above it that
  // exists, once that folder has settled: while the folder's status stays
  // the same, the file is still missing (pack candidates a course never has).
  struct Missing {
    std::string folder;
    Stamp stamp;
  };
  static constexpr size_t kMaxMissing = 4096;
  void rememberMissing(const std::string& path);
  bool knownMissing(const std::string& path);
  std::unordered_map<std::string, Missing> missing_;
  std::unordered_map<std::string, Stamp> foldersInPass_;

  std::unordered_map<std::string, Entry> entries_;
  long long settleNs_;
  std::string scratch_;
  size_t sourceBytes_ = 0;
  long parses_ = 0, reads_ = 0, statCalls_ = 0;
  int passDepth_ = 0;
  long pass_ = 0;  // serial of the open pass
  std::unordered_set<std::string> passMisses_;
};

}  // namespace sy
