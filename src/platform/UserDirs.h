#pragma once
// Folders of the player's desktop that the game writes into. No library of
// the stack looks these up, so it is done here: the XDG user directories
// (the environment, then ~/.config/user-dirs.dirs, then the usual default).

#include <string>

namespace sy {

class UserDirs {
 public:
  // The pictures folder: $XDG_PICTURES_DIR when set, else XDG_PICTURES_DIR in
  // $XDG_CONFIG_HOME/user-dirs.dirs (with $HOME expanded), else ~/Pictures.
  // Empty when not even $HOME is known.
  static std::string pictures();
  // A file name made safe to put into such a folder: letters, digits, '-',
  // '_' and '.' kept, anything else (path separators included) becomes '_'.
  static std::string safeFileName(const std::string& name);
};

}  // namespace sy
