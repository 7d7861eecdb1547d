#include "platform/Settings.h"

#include "platform/Log.h"
#include "platform/settings/StoreFiles.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <cstdint>
#include <vector>
#include <filesystem>
#include <limits>
#include <mutex>

namespace sy {
namespace {

namespace fs = std::filesystem;

constexpr int kApplicationId = 0x53545944;  // "STYD"
constexpr int kSchemaVersion = 1;
constexpr const char* kFileName = "settings.db";

// STRICT keeps each value's kind exactly as bound (an ANY column in a plain
// table would turn the text "12" into the integer 12).
constexpr const char* kCreateSchema =
    "CREATE TABLE IF NOT EXISTS settings("
    "key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID";

struct Statements {
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* has = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* list = nullptr;
  sqlite3_stmt* wipe = nullptr;
  sqlite3_stmt* add = nullptr;
  sqlite3_stmt* raise = nullptr;

  void finalize() {
    for (sqlite3_stmt** s : {&get, &has, &put, &list, &wipe, &add, &raise}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
  }
};

// A write the store could not take yet (another process holds its lock).
struct Write {
  enum Kind { SetInt, SetText, Add, Raise } kind;
  std::string key;
  int number = 0;
  std::string text;
};

struct Store {
  std::mutex mutex;
  sqlite3* db = nullptr;
  std::string path;
  Statements st;
  bool readOnly = false, toldReadOnly = false, toldBusy = false;
  std::vector<Write> pending;  // in the order they were asked for
  long busyWaits = 0;

  void closeLocked();
  ~Store() { closeLocked(); }
};

// A short wait for a lock held elsewhere: a frame is never held for long;
// what cannot be written now waits in `pending`.
constexpr int kBusyTries = 8;
int shortBusy(void* store, int tries) {
  ++static_cast<Store*>(store)->busyWaits;
  if (tries >= kBusyTries) return 0;
  sqlite3_sleep(1);
  return 1;
}

bool flushPending(Store& s);

void Store::closeLocked() {
  if (db && !pending.empty() && !readOnly) {
    // Leaving: worth waiting a little longer for the lock.
    sqlite3_busy_timeout(db, 2000);
    if (!flushPending(*this))
      log::error("settings: " + std::to_string(pending.size()) + " writes to " + path +
                 " could not be made: the store stayed locked");
  }
  pending.clear();
  {
    st.finalize();
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    path.clear();
    readOnly = toldReadOnly = toldBusy = false;
  }
}

Store& store() {
  static Store s;
  return s;
}

// Resets a cached statement when the call that used it ends, however it ends.
class Use {
 public:
  explicit Use(sqlite3_stmt* s) : s_(s) {}
  ~Use() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;

 private:
  sqlite3_stmt* s_;
};

int bindText(sqlite3_stmt* s, int index, const std::string& text) {
  return sqlite3_bind_text64(s, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* s, int column) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

int columnInt(sqlite3_stmt* s, int column) {
  const sqlite3_int64 v = sqlite3_column_int64(s, column);
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

bool isDamageCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

enum class Verdict { Good, Fresh, Damaged, Unavailable };

struct Checked {
  Verdict verdict = Verdict::Unavailable;
  std::string reason;
};

Checked fail(sqlite3* db, int rc) {
  return {isDamageCode(rc) ? Verdict::Damaged : Verdict::Unavailable, sqlite3_errmsg(db)};
}

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Runs a one-row query; returns its first column as an integer.
int pragmaInt(sqlite3* db, const char* sql, int& rc) {
  sqlite3_stmt* s = nullptr;
  int value = 0;
  rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      value = sqlite3_column_int(s, 0);
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(s);
  return value;
}

bool prepareAll(sqlite3* db, Statements& st, std::string& reason) {
  const struct {
    sqlite3_stmt** target;
    const char* sql;
  } list[] = {
      {&st.get, "SELECT value FROM settings WHERE key = ?1"},
      {&st.has, "SELECT 1 FROM settings WHERE key = ?1"},
      {&st.put, "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
      {&st.list, "SELECT key, value FROM settings ORDER BY key"},
      {&st.wipe, "DELETE FROM settings"},
      // One statement each, so another process cannot slip in between the
      // read and the write; sums saturate at the int range.
      {&st.add, "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
                "CASE WHEN typeof(value) = 'integer' THEN max(-2147483648, min(2147483647, value + excluded.value)) "
                "ELSE excluded.value END"},
      {&st.raise, "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
                  "CASE WHEN typeof(value) = 'integer' THEN max(value, excluded.value) ELSE excluded.value END"},
  };
  for (const auto& item : list) {
    if (sqlite3_prepare_v3(db, item.sql, -1, SQLITE_PREPARE_PERSISTENT, item.target, nullptr) != SQLITE_OK) {
      reason = sqlite3_errmsg(db);
      st.finalize();
      return false;
    }
  }
  return true;
}

// Decides what the file at db's path holds, reading only: a damaged store
// must reach the place it is kept aside as it was found (only the -shm, a
// rebuildable index of the WAL, may be rewritten by SQLite on open).
Checked inspect(sqlite3* db) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(s);
    return fail(db, rc);
  }
  rc = sqlite3_step(s);
  std::string first = rc == SQLITE_ROW ? columnText(s, 0) : std::string();
  sqlite3_finalize(s);
  if (rc != SQLITE_ROW) return fail(db, rc);
  if (first != "ok") {
    for (char& ch : first) ch = ch == '\n' ? ' ' : ch;  // keep the report on one log line
    return {Verdict::Damaged, "integrity check: " + first};
  }

  const int objects = pragmaInt(db, "SELECT count(*) FROM sqlite_schema", rc);
  if (rc != SQLITE_OK) return fail(db, rc);
  const int appId = pragmaInt(db, "PRAGMA application_id", rc);
  if (rc != SQLITE_OK) return fail(db, rc);
  const int version = pragmaInt(db, "PRAGMA user_version", rc);
  if (rc != SQLITE_OK) return fail(db, rc);

  if (objects == 0 && appId == 0 && version == 0) return {Verdict::Fresh, {}};
  if (appId != kApplicationId) return {Verdict::Damaged, "not a Stuntyard settings store"};
  // A newer game's store is not damage; keep it for that game rather than move it aside.
  if (version > kSchemaVersion) {
    return {Verdict::Unavailable, "written by a newer version (schema " + std::to_string(version) + ")"};
  }
  if (version != kSchemaVersion) return {Verdict::Damaged, "unknown schema version " + std::to_string(version)};
  Statements probe;
  std::string why;
  if (!prepareAll(db, probe, why)) return {Verdict::Damaged, "wrong schema: " + why};
  probe.finalize();
  return {Verdict::Good, {}};
}

// Opens `file` and judges it. On Good or Fresh the connection is returned in
// `db`; otherwise it is closed without having written anything.
Checked openAndInspect(const std::string& file, sqlite3*& db) {
  db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    Checked c{Verdict::Unavailable, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    sqlite3_close_v2(db);
    db = nullptr;
    return c;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 20);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  // Closing would otherwise checkpoint the WAL into a file we may be about to keep aside.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  Checked c = inspect(db);
  if (c.verdict != Verdict::Good && c.verdict != Verdict::Fresh) {
    sqlite3_close_v2(db);
    db = nullptr;
  }
  return c;
}

bool openLocked(Store& s, const std::string& dir) {
  s.closeLocked();
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    log::error("settings: cannot create directory " + dir + ": " + ec.message());
    return false;
  }
  const std::string file = (fs::path(dir) / kFileName).string();

  sqlite3* db = nullptr;
  Checked c = openAndInspect(file, db);
  if (c.verdict == Verdict::Damaged) {
    std::string aside, why;
    if (!storefile::moveAside(file, aside, why)) {
      log::error("settings: store " + file + " is damaged (" + c.reason + ") and could not be kept aside (" + why +
                 "); it is left untouched and no store is open");
      return false;
    }
    log::error("settings: store " + file + " is damaged (" + c.reason + "); kept as " + aside +
               ", starting with an empty store");
    c = openAndInspect(file, db);
    if (c.verdict == Verdict::Damaged) c.verdict = Verdict::Unavailable;  // never loop over a second file
  }
  if (c.verdict == Verdict::Unavailable) {
    log::error("settings: cannot open store " + file + ": " + c.reason);
    return false;
  }

  std::string reason;
  if (sqlite3_db_readonly(db, "main") == 1) {
    // Readable but not ours to write (permissions, a read-only mount):
    // progress shows, and the player is told it will not be kept.
    if (c.verdict == Verdict::Fresh || !prepareAll(db, s.st, reason)) {
      log::error("settings: store " + file + " is read-only and cannot be used" +
                 (reason.empty() ? std::string() : ": " + reason));
      sqlite3_close_v2(db);
      return false;
    }
    log::warning("settings: store " + file + " is read-only; progress will not be saved");
    s.db = db;
    s.path = file;
    s.readOnly = true;
    sqlite3_busy_handler(db, shortBusy, &s);
    return true;
  }
  bool ok = exec(db, "PRAGMA synchronous=FULL");
  if (ok) {
    sqlite3_stmt* s2 = nullptr;
    ok = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &s2, nullptr) == SQLITE_OK &&
         sqlite3_step(s2) == SQLITE_ROW;
    const std::string mode = ok ? columnText(s2, 0) : std::string();
    sqlite3_finalize(s2);
    // Without WAL (no shared memory on this file system) the rollback journal
    // with synchronous=FULL is still durable, only slower.
    if (ok && mode != "wal") log::warning("settings: store " + file + " runs in journal mode " + mode);
  }
  if (ok && c.verdict == Verdict::Fresh) {
    const std::string create = std::string("BEGIN IMMEDIATE; ") + kCreateSchema + "; PRAGMA application_id=" +
                               std::to_string(kApplicationId) + "; PRAGMA user_version=" +
                               std::to_string(kSchemaVersion) + "; COMMIT;";
    ok = exec(db, create.c_str());
    if (!ok) exec(db, "ROLLBACK");
  }
  if (!ok) reason = sqlite3_errmsg(db);
  if (ok) ok = prepareAll(db, s.st, reason);
  if (!ok) {
    log::error("settings: cannot set up store " + file + ": " + reason);
    sqlite3_close_v2(db);
    return false;
  }
  // A healthy store checkpoints on close as usual.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  sqlite3_busy_handler(db, shortBusy, &s);
  s.db = db;
  s.path = file;
  return true;
}

void logDropped(const char* what, const std::string& key, const std::string& reason) {
  log::error(std::string("settings: ") + what + " of key \"" + key + "\" failed: " + reason);
}

bool isBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

int attempt(Store& s, const Write& w) {
  sqlite3_stmt* stmt = w.kind == Write::Add ? s.st.add : w.kind == Write::Raise ? s.st.raise : s.st.put;
  Use use(stmt);
  int rc = bindText(stmt, 1, w.key);
  if (rc == SQLITE_OK)
    rc = w.kind == Write::SetText ? bindText(stmt, 2, w.text) : sqlite3_bind_int64(stmt, 2, w.number);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  return rc;
}

// Writes what waits, in order, until the lock is found taken again.
bool flushPending(Store& s) {
  size_t done = 0;
  for (; done < s.pending.size(); ++done) {
    const int rc = attempt(s, s.pending[done]);
    if (isBusy(rc)) break;
    if (rc != SQLITE_DONE) logDropped("write", s.pending[done].key, sqlite3_errmsg(s.db));
  }
  s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(done));
  if (s.pending.empty() && s.toldBusy) {
    log::debug("settings: the store is free again; waiting writes are made");
    s.toldBusy = false;
  }
  return s.pending.empty();
}

std::atomic<bool> gWritesHeld{false};

void put(Write w) {
  if (gWritesHeld) return;
  Store& s = store();
  std::lock_guard lock(s.mutex);
  if (!s.db) {
    logDropped("write", w.key, "no store is open");
    return;
  }
  if (s.readOnly) {
    if (!s.toldReadOnly) log::error("settings: store " + s.path + " is read-only; progress is not saved");
    s.toldReadOnly = true;
    return;
  }
  // Later writes wait behind earlier ones, so the order holds.
  if (!s.pending.empty() && !flushPending(s)) {
    s.pending.push_back(std::move(w));
    return;
  }
  const int rc = attempt(s, w);
  if (isBusy(rc)) {
    if (!s.toldBusy)
      log::warning("settings: store " + s.path + " is locked by another process; writes wait and are retried");
    s.toldBusy = true;
    s.pending.push_back(std::move(w));
  } else if (rc != SQLITE_DONE) {
    logDropped("write", w.key, sqlite3_errmsg(s.db));
  }
}

int saturated(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// What the waiting writes make of a key's stored value (reads see them).
void overlay(const Store& s, const std::string& key, bool& present, bool& isInt, int& number, std::string& text) {
  for (const Write& w : s.pending) {
    if (w.key != key) continue;
    const bool wasInt = present && isInt;
    present = true;
    switch (w.kind) {
      case Write::SetInt: isInt = true, number = w.number; break;
      case Write::SetText: isInt = false, text = w.text; break;
      case Write::Add: number = wasInt ? saturated(int64_t{number} + w.number) : w.number, isInt = true; break;
      case Write::Raise: number = wasInt ? std::max(number, w.number) : w.number, isInt = true; break;
    }
  }
}

}  // namespace

bool Settings::open(const std::string& dir) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  return openLocked(s, dir);
}

void Settings::close() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  s.closeLocked();
}

bool Settings::isOpen() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  return s.db != nullptr;
}

std::string Settings::path() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  return s.path;
}

std::string Settings::defaultDirectory() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are to be ignored, as the XDG base directory rules say.
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "stuntyard").string();
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0] != '\0') {
    home = h;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] != '\0') {
    home = pw->pw_dir;
  }
  if (home.empty()) return "stuntyard";
  return (fs::path(home) / ".local" / "share" / "stuntyard").string();
}

namespace {

struct Stored {
  bool present = false, isInt = false;
  int number = 0;
  std::string text;
};

// The stored value of `key` as the waiting writes will leave it.
Stored read(const std::string& key) {
  Stored v;
  Store& s = store();
  std::lock_guard lock(s.mutex);
  if (!s.db) return v;
  {
    Use use(s.st.get);
    int rc = bindText(s.st.get, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(s.st.get);
    if (rc == SQLITE_ROW) {
      const int type = sqlite3_column_type(s.st.get, 0);
      v.present = true;
      v.isInt = type == SQLITE_INTEGER;
      if (v.isInt) v.number = columnInt(s.st.get, 0);
      if (type == SQLITE_TEXT) v.text = columnText(s.st.get, 0);
    } else if (rc != SQLITE_DONE) {
      logDropped("read", key, sqlite3_errmsg(s.db));
    }
  }
  overlay(s, key, v.present, v.isInt, v.number, v.text);
  return v;
}

}  // namespace

int Settings::getInt(const std::string& key) {
  Stored v = read(key);
  return v.isInt ? v.number : 0;
}

void Settings::setInt(const std::string& key, int value) { put({Write::SetInt, key, value, {}}); }

int Settings::addInt(const std::string& key, int delta) {
  put({Write::Add, key, delta, {}});
  return getInt(key);
}

void Settings::raiseInt(const std::string& key, int atLeast) { put({Write::Raise, key, atLeast, {}}); }

std::string Settings::getString(const std::string& key) {
  Stored v = read(key);
  return v.present && !v.isInt ? v.text : std::string();
}

void Settings::setString(const std::string& key, const std::string& value) {
  put({Write::SetText, key, 0, value});
}

bool Settings::hasKey(const std::string& key) { return read(key).present; }

void Settings::retryPending() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  if (s.db && !s.pending.empty()) flushPending(s);
}

std::size_t Settings::pendingWrites() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  return s.pending.size();
}

long Settings::busyWaits() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  return s.busyWaits;
}

void Settings::holdWrites(bool on) { gWritesHeld = on; }
bool Settings::writesHeld() { return gWritesHeld; }

bool Settings::isReadOnly() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  return s.db && s.readOnly;
}

std::vector<Settings::Entry> Settings::all() {
  std::vector<Entry> out;
  Store& s = store();
  std::lock_guard lock(s.mutex);
  if (!s.db) return out;
  Use use(s.st.list);
  int rc;
  while ((rc = sqlite3_step(s.st.list)) == SQLITE_ROW) {
    Entry e{columnText(s.st.list, 0), false, 0, {}};
    const int type = sqlite3_column_type(s.st.list, 1);
    if (type == SQLITE_INTEGER) {
      e.isInt = true;
      e.intValue = columnInt(s.st.list, 1);
    } else if (type == SQLITE_TEXT) {
      e.text = columnText(s.st.list, 1);
    }
    out.push_back(std::move(e));
  }
  if (rc != SQLITE_DONE) log::error(std::string("settings: listing keys failed: ") + sqlite3_errmsg(s.db));
  return out;
}

void Settings::deleteAll() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  if (!s.db) {
    log::error("settings: delete of all keys failed: no store is open");
    return;
  }
  Use use(s.st.wipe);
  if (sqlite3_step(s.st.wipe) != SQLITE_DONE) {
    log::error(std::string("settings: delete of all keys failed: ") + sqlite3_errmsg(s.db));
  }
}

}  // namespace sy
