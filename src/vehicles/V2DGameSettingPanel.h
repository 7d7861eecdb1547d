#pragma once
// The live tuning panel of a side-view vehicle, drawn on its own object: a
// toggle button, then three tabs. "General" tunes the body and the engine,
// "Wheels" tunes the reference wheel (the first in the list) and copies it to
// every wheel, "Info" shows speed, torque and each wheel's spin and
// suspension compression, and below them what the model is made of. Every
// slider writes its result back on every pass, so values take effect at once.

#include <string>

#include "platform/Math.h"
#include "platform/TypeInfo.h"

class Vehicle2D;
class Wheel2D;

class V2DGameSettingPanel : public sy::Component {
  SY_COMPONENT(V2DGameSettingPanel)
 public:
  bool settingsMode = false;
  int toolbarIndex = 0;
  float startY = 0;
  static inline sy::Color GUI_COLOR = sy::Color::white();

  static const sy::Rect position;  // (10, 0, 300, 20): the column width

  void onGUI() override;
  static void SetGUIColor(const sy::Color& c);
  static void RestoreGUIColor();
  void GeneralSettings();
  void WheelsSettings();
  void Info();

  Vehicle2D* vehicle() const;
  // The first wheel of the vehicle's list; null for a vehicle without wheels.
  Wheel2D* wheel() const;

  // "Suspension Comp:" colour for a compression distance against a stroke.
  static sy::Color compressionColor(float distance, float stroke);
  // Two decimals, shortest form ("3.14", "2", "-0.5").
  static std::string rounded(float v);

 private:
  void drawTabBox();
  float generalRow(float y, float labelX, float sliderY, const char* label, float value, float lo, float hi);
  float wheelsRow(float y, const char* label, float value, float lo, float hi);
  void infoLine(float y, const std::string& label, const std::string& value, float valueX);
  void modelStatsRows();
};
