#pragma once
// The persistent key/value store of integers and texts that holds the
// player's progress.
//
// One SQLite file, "settings.db", in the directory given to open(). Every
// write is committed before the call returns (WAL, synchronous=FULL), so it
// survives a killed process and a power loss; unless another process holds
// the store's lock: a write then waits at most a few milliseconds, is kept
// in order and retried (at every later call, once a frame through
// retryPending(), and with a longer wait on close), and reads already see
// it. One warning says so; nothing is dropped silently. Integers saturate
// at the int range instead of wrapping. A store that can be read but not
// written opens read-only, with a warning that progress will not be saved.
//
// Keys are compared exactly, case and all; any text is a valid key. A key
// holds either an integer or a text; writing the other kind replaces it.
//
// A store that cannot be read as ours (not a database, corrupt, foreign
// tables) is never written over: it is renamed to
// "settings.db.damaged-<UTC yyyymmddThhmmssZ>" (with "-2", "-3", ... if that
// name is taken), its -wal, -shm and -journal files follow under the same
// name, an error naming both paths is logged, and an empty store takes its
// place. A store that is merely busy or unreadable is left alone.
//
// All functions are thread-safe.

#include <cstddef>
#include <string>
#include <vector>

namespace sy {

class Settings {
 public:
  // Opens or creates `dir`/settings.db, creating `dir` with its parents.
  // Closes a store opened before. Returns false, with an error logged, only
  // when no store could be opened at all; reads then give absent values and
  // writes are dropped with an error logged.
  static bool open(const std::string& dir);
  static void close();
  static bool isOpen();
  // Path of the open store file, empty when none.
  static std::string path();

  // $XDG_DATA_HOME/stuntyard when that is an absolute path, else
  // $HOME/.local/share/stuntyard (home from the password database when HOME
  // is unset), else "stuntyard" in the working directory.
  static std::string defaultDirectory();

  static int getInt(const std::string& key);  // absent or a text: 0
  static void setInt(const std::string& key, int value);
  // Adds `delta` in one transaction (another process adding at the same time
  // loses nothing), saturating; a text or absent key counts as 0. Returns the
  // new value.
  static int addInt(const std::string& key, int delta);
  // Raises the integer to `atLeast` in one transaction; never lowers it.
  static void raiseInt(const std::string& key, int atLeast);
  static std::string getString(const std::string& key);  // absent or an integer: ""
  static void setString(const std::string& key, const std::string& value);
  static bool hasKey(const std::string& key);

  struct Entry {
    std::string key;
    bool isInt;
    int intValue;      // 0 for a text
    std::string text;  // empty for an integer
  };
  // Every key, sorted by key bytes, for the state dump.
  static std::vector<Entry> all();

  // Writes that wait for another process's lock; tried again now.
  static void retryPending();
  static std::size_t pendingWrites();
  // Times a call found the lock taken and waited (each wait about 1 ms, a
  // few per call at most).
  static long busyWaits();
  static bool isReadOnly();
  // While held, writes are dropped (reads see the store as it was): a
  // watched run plays the game again but must not score or unlock again.
  static void holdWrites(bool on);
  static bool writesHeld();

  // Tools and tests only; the game never deletes keys.
  static void deleteAll();
};

}  // namespace sy
