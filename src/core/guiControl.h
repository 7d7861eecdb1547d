#pragma once
// Width-scaled sizing of screen images: the arithmetic behind keeping an
// image's share of the screen width. Images are authored for a page
// `pageres` pixels wide; after buttoncalculations(w, h, pageres, minscreen)
// an image of the current screen width W is W / ydashval wide and
// W / zval high. `minscreen` cancels out (it must not be 0).
//
// All state is class-wide; the results are valid until the next call.

#include "platform/TypeInfo.h"

class guiControl : public sy::Component {
  SY_COMPONENT(guiControl)
 public:
  static inline float zval = 0;
  static inline float xval = 0;
  static inline float xdashval = 0;
  static inline float ydashval = 0;
  // Never read or written: the operations take parameters of these names.
  static inline float buttonwidth = 0;
  static inline float buttonheight = 0;
  static inline float pageres = 0;
  static inline float minscreen = 0;

  // xval = buttonwidth / buttonheight
  static void xfun(float buttonwidth, float buttonheight);
  // xdashval = (buttonwidth * minscreen) / pageres
  static void xdashfun(float buttonwidth, float pageres, float minscreen);
  // ydashval = minscreen / xdashval
  static void ydashfun(float minscreen, float xdashval);
  // zval = xval * ydashval
  static void zfun();
  // xfun, xdashfun, ydashfun (with the xdashval just stored), zfun.
  static void buttoncalculations(float buttonwidth, float buttonheight, float pageres, float minscreen);

  void awake() override {}
  void update() override {}
};
