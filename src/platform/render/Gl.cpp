#include "platform/render/Gl.h"

#include <string>

namespace sy::gl {

#define SY_GL_DEFINE(type, name) type name = nullptr;
SY_GL_FUNCTIONS(SY_GL_DEFINE)
#undef SY_GL_DEFINE

namespace {
bool gLoaded = false;
}

bool load(void* (*getProc)(const char*), const char** missing) {
  gLoaded = false;
#define SY_GL_LOAD(type, name)                                       \
  name = reinterpret_cast<type>(getProc("gl" #name));               \
  if (!name) {                                                       \
    if (missing) *missing = "gl" #name;                             \
    return false;                                                    \
  }
  SY_GL_FUNCTIONS(SY_GL_LOAD)
#undef SY_GL_LOAD
  gLoaded = true;
  return true;
}

bool loaded() { return gLoaded; }

}  // namespace sy::gl
