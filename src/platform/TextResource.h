#pragma once
// Text resources of the game by name: "myxml" is assets/text/myxml.xml (or
// .txt). Names follow the texture rules (Textures::validName): relative paths
// of letters, digits, '_', '-', ' ', '.' and '/', without "..", so a name
// cannot reach a file outside the text folder. A resource is read whole, up
// to maxBytes; a longer file is refused without reading it all.

#include <cstddef>
#include <string>

namespace sy {

class TextResources {
 public:
  static constexpr size_t kDefaultMaxBytes = 1u << 20;

  // False with `error` naming the resource when the name is refused, no file
  // exists, it cannot be read or it is too long.
  static bool load(const std::string& name, std::string& out, std::string& error,
                   size_t maxBytes = kDefaultMaxBytes);
  // The file a name stands for, or empty when there is none.
  static std::string path(const std::string& name);
};

}  // namespace sy
