/*
 * Computes the two divisors that scale an image with the screen width. The steps pass their
 * results through static fields, so the order in buttoncalculations matters.
 */
#include "core/guiControl.h"

SY_REGISTER(guiControl) {}
SY_CLASS_FIELD(guiControl, zval);
SY_CLASS_FIELD(guiControl, xval);
SY_CLASS_FIELD(guiControl, xdashval);
SY_CLASS_FIELD(guiControl, ydashval);
SY_CLASS_FIELD(guiControl, buttonwidth);
SY_CLASS_FIELD(guiControl, buttonheight);
SY_CLASS_FIELD(guiControl, pageres);
SY_CLASS_FIELD(guiControl, minscreen);

void guiControl::xfun(float buttonwidth, float buttonheight) { xval = buttonwidth / buttonheight; }

void guiControl::xdashfun(float buttonwidth, float pageres, float minscreen) {
  const float scaled = buttonwidth * minscreen;  // kept in float before the division
  xdashval = scaled / pageres;
}

// The parameter hides the field of the same name here, so the value passed in is the one used.
void guiControl::ydashfun(float minscreen, float xdashval) { guiControl::ydashval = minscreen / xdashval; }

// Multiplies out to pageres / buttonheight, the height's counterpart of ydashval, which is pageres
// / buttonwidth.
void guiControl::zfun() { zval = xval * ydashval; }

void guiControl::buttoncalculations(float buttonwidth, float buttonheight, float pageres, float minscreen) {
  xfun(buttonwidth, buttonheight);
  xdashfun(buttonwidth, pageres, minscreen);
  ydashfun(minscreen, guiControl::xdashval);
  zfun();
}
