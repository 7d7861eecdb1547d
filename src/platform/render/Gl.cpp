/*
 * Defines the GL function pointers listed in Gl.h, fills them in and builds framebuffers with
 * them; load must succeed before makeColourDepthTarget is called.
 */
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
  // Cleared first, so a load that fails partway leaves loaded() false.
  gLoaded = false;
// For Clear this asks getProc for "glClear"; the first null ends load, with the pointers further
// down the list left as they were.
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

bool makeColourDepthTarget(GLuint fbo, GLuint colour, GLuint depth, int w, int h) {
  BindRenderbuffer(GL_RENDERBUFFER, colour);
  RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  BindRenderbuffer(GL_RENDERBUFFER, depth);
  RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  BindRenderbuffer(GL_RENDERBUFFER, 0);
  // The attachments and the status check below all act on this binding.
  BindFramebuffer(GL_FRAMEBUFFER, fbo);
  FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  return CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace sy::gl
