#pragma once
// The motorcycle garage ("BikeGarage"): bikes 2 to 5 open by the same four
// stored flags as the trucks (it only reads them), bike 6 only when the
// scene leaves its lock off. A tap on an open bike records its template for
// the chase camera and goes on to the bike tour's course list.

#include <string>

#include "platform/TypeInfo.h"

class selectedBikeData : public sy::Component {
  SY_COMPONENT(selectedBikeData)
 public:
  sy::Ref<sy::GameObject> lockTex2, lockTex3, lockTex4, lockTex5, lockTex6;
  sy::Ref<sy::GameObject> playBtn3, playBtn4, playBtn5, playBtn6;
  sy::Ref<sy::GameObject> fiveUnlock, sevenUnlock, eightUnlock, nineUnlock;

  // Resource path of the chosen motorcycle.
  static inline std::string selectedbike;
  static inline sy::Ref<selectedBikeData> mee;
  static inline sy::Ref<sy::GameObject> fbShareButton;
  static inline sy::Ref<sy::GameObject> playBtn2;

  void start() override;
  void update() override;
  void checkBikesLockStatus();
  void tapped(const std::string& objectName);
  void goToOtherLevel();
  // Opens bike 2 for this visit (a completed share); nothing is stored.
  static void unlockShareBike();
};
