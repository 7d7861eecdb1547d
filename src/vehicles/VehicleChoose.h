#pragma once
// The showcase's vehicle chooser: a row of buttons along the bottom of the
// screen. A press keeps the choice in the class-wide v2D and reloads the
// scene; the reloaded chooser shows that vehicle alone at the spawn point,
// or all four where they stand ("Insane").

#include <string>

#include "platform/TypeInfo.h"

class VehicleChoose : public sy::Component {
  SY_COMPONENT(VehicleChoose)
 public:
  sy::Ref<sy::GameObject> Coupe, PickUp, BigFoot, Moto;
  sy::Ref<sy::GameObject> spawnPoint;
  static inline std::string v2D = "ShowBigFoot";

  void awake() override;
  void onGUI() override;

  void ShowCoupe();
  void ShowPickUp();
  void ShowBigFoot();
  void ShowMoto();
  void disableAll();

  struct Choice {
    const char* caption;
    const char* value;
  };
  static constexpr Choice kChoices[5] = {{"Coupe", "ShowCoupe"},
                                         {"PickUp", "ShowPickUp"},
                                         {"Big Foot", "ShowBigFoot"},
                                         {"Moto", "ShowMoto"},
                                         {"Challenge :)", "Insane"}};
  // Button i's rectangle on a screen `screenHeight` pixels tall.
  static sy::Rect buttonRect(int i, int screenHeight);

 private:
  void show(const sy::Ref<sy::GameObject>& vehicle);
};
