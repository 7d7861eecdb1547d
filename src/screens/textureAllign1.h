#pragma once
// A panel of three buttons bound in the scene to Next, Retry and Home, which
// go on through the loading screen after an advertisement. Opening it
// records the next course as reached.

#include "platform/TypeInfo.h"

class textureAllign1 : public sy::Component {
  SY_COMPONENT(textureAllign1)
 public:
  sy::Ref<sy::GameObject> playBtn, retryBtn, Homebtn;

  // Declared with the other screens' points; this panel gives no rating.
  static inline int levelscore = 0;

  void start() override;
  void Next();
  void Retry();
  void Home();
};
