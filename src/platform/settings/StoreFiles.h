#pragma once
// Keeping a damaged store file aside, with its -wal, -shm and -journal
// companions, under a name that replaces nothing. Internal to Settings.

#include <string>

namespace sy::storefile {

inline constexpr const char* kStoreCompanions[] = {"-wal", "-shm", "-journal"};

// Renames `file` to "<file>.damaged-<UTC stamp>" (then "-2", "-3", ...);
// false with `reason` when it cannot.
bool moveAside(const std::string& file, std::string& aside, std::string& reason);

}  // namespace sy::storefile
