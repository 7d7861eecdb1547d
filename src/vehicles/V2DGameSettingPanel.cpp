/*
 * Draws a settings window in immediate mode: while it is open, each GUI pass lays out the chosen
 * tab again from current values and writes slider results straight back to the vehicle. onGUI
 * picks the tab, and the row helpers draw a label with its slider and return the new value. The
 * wheels tab edits the first wheel as a reference and copies its values to the others. startY is
 * the shared layout cursor; the info tab moves it down per wheel so that the statistics rows can
 * follow.
 */
#include "vehicles/V2DGameSettingPanel.h"

#include <charconv>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Gui.h"
#include "vehicles/Suspension2D.h"
#include "vehicles/Vehicle2D.h"
#include "vehicles/Vehicle2DModelStats.h"
#include "vehicles/Vehicle2DParts.h"
#include "vehicles/Wheel2D.h"

SY_REGISTER(V2DGameSettingPanel) {
  t.field("settingsMode", &V2DGameSettingPanel::settingsMode)
      .field("toolbarIndex", &V2DGameSettingPanel::toolbarIndex)
      .op("GeneralSettings", &V2DGameSettingPanel::GeneralSettings)
      .op("WheelsSettings", &V2DGameSettingPanel::WheelsSettings)
      .op("Info", &V2DGameSettingPanel::Info);
}

SY_CLASS_FIELD(V2DGameSettingPanel, GUI_COLOR);

const sy::Rect V2DGameSettingPanel::position{10, 0, 300, 20};

namespace {
constexpr float kLabelH = 30, kSliderH = 16, kTabTop = 70;
}

Vehicle2D* V2DGameSettingPanel::vehicle() const { return gameObject().getComponent<Vehicle2D>(); }

// The first entry of the parts list serves as the reference for the wheels tab. The result is null
// when there is no vehicle, no parts or no wheel, and also when that first entry is empty.
Wheel2D* V2DGameSettingPanel::wheel() const {
  Vehicle2D* v = vehicle();
  Vehicle2DParts* p = v ? v->parts() : nullptr;
  if (!p || p->wheels.empty()) return nullptr;
  return p->wheels.front().get();
}

// There is one shared slot for the saved colour, so each call needs its RestoreGUIColor before the
// next; a second call in between would overwrite the colour to go back to.
void V2DGameSettingPanel::SetGUIColor(const sy::Color& c) {
  GUI_COLOR = sy::Gui::color;
  sy::Gui::color = c;
}

void V2DGameSettingPanel::RestoreGUIColor() { sy::Gui::color = GUI_COLOR; }

std::string V2DGameSettingPanel::rounded(float v) {
  float r = std::round(v * 100.0f) / 100.0f;
  if (r == 0) r = 0;  // no "-0"
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, r);
  return std::string(buf, res.ptr);
}

// With the default limit of 0.2 the stroke is 0.4, so a distance is green below 0.2, yellow from
// 0.2 and red from 0.36. Red is tested first because those distances would pass the yellow test
// too.
sy::Color V2DGameSettingPanel::compressionColor(float distance, float stroke) {
  if (distance >= 0.9f * stroke) return {1, 0, 0, 1};
  if (distance >= 0.5f * stroke) return {1, 0.92f, 0.016f, 1};
  return {0, 1, 0, 1};
}

void V2DGameSettingPanel::onGUI() {
  if (!settingsMode) {
    if (sy::Gui::button({10, 10, 110, 40}, "Open Settings")) settingsMode = true;
    return;
  }
  if (sy::Gui::button({325, 10, 110, 40}, "Close Settings")) settingsMode = false;
  toolbarIndex = sy::Gui::toolbar({10, 10, position.width, 40}, toolbarIndex, {"General", "Wheels", "Info"});
  if (toolbarIndex == 0)
    GeneralSettings();
  else if (toolbarIndex == 1)
    WheelsSettings();
  else if (toolbarIndex == 2)
    Info();
}

void V2DGameSettingPanel::drawTabBox() {
  startY = kTabTop;
  sy::Gui::box({0, startY, 330, 400}, "");
}

// Returns the slider's value without storing it; the caller writes it back on every pass, moved or
// not. startY is left at the slider.
float V2DGameSettingPanel::generalRow(float y, float labelX, float sliderY, const char* label, float value, float lo,
                                      float hi) {
  startY = y;
  sy::Gui::label({labelX, startY, position.width, kLabelH}, label);
  startY = sliderY;
  return sy::Gui::horizontalSlider({15, startY, position.width, kSliderH}, value, lo, hi);
}

void V2DGameSettingPanel::GeneralSettings() {
  drawTabBox();
  Vehicle2D* v = vehicle();
  if (!v) return;
  v->setMass(generalRow(70, 15, 95, "Weight:", v->mass(), 1, 100));
  v->setDrag(generalRow(120, 15, 145, "Drag:", v->drag(), 0, 2));
  v->setAngularDrag(generalRow(170, 15, 195, "Angular Drag:", v->angularDrag(), 0, 2));
  v->tiltPower = generalRow(220, 5, 245, "Tilt Power:", v->tiltPower, 0, 100);
  v->torque = generalRow(270, 15, 300, "Torque:", v->torque, 0, 100);
  v->maxSpeed = generalRow(325, 15, 355, "Max Speed:", v->maxSpeed, 0.5f, 100);
  // Reaches the wheels only when the vehicle starts.
  startY = 380;
  sy::Gui::label({15, startY, position.width, kLabelH}, "Max Wheels Rotation Speed:");
  // Written out because this slider starts at x 5, where generalRow would put it at 15.
  startY = 405;
  v->maxWheelsRotationSpeed =
      sy::Gui::horizontalSlider({5, startY, position.width, kSliderH}, v->maxWheelsRotationSpeed, 0, 100);
}

float V2DGameSettingPanel::wheelsRow(float y, const char* label, float value, float lo, float hi) {
  startY = y;
  sy::Gui::label({15, startY, position.width, kLabelH}, label);
  startY = y + 25;
  return sy::Gui::horizontalSlider({5, startY, position.width, kSliderH}, value, lo, hi);
}

void V2DGameSettingPanel::WheelsSettings() {
  drawTabBox();
  Wheel2D* ref = wheel();
  Vehicle2D* v = vehicle();
  // Without a reference wheel there is nothing to show or copy.
  if (!ref || !v) return;
  Suspension2D* rs = ref->suspension();
  ref->setSize(wheelsRow(70, "Size:", ref->size(), 0.1f, 2));
  ref->setMass(wheelsRow(120, "Weight:", ref->mass(), 1, 100));
  ref->setTenacity(wheelsRow(170, "Wheel Tenacity:", ref->tenacity(), 0, 100));
  // Without a suspension these rows are still drawn, with zeros, so the tab keeps its layout; the
  // results are held in locals and applied below.
  float maxForce = wheelsRow(220, "Joint Max Force:", rs ? rs->maximumForce() : 0, -100, 100);
  float limit = wheelsRow(270, "Suspension Limit:", rs ? rs->Limit() : 0, 0, 2);
  float spring = wheelsRow(320, "Suspension Spring:", rs ? rs->Spring() : 0, 0, 100);
  float damper = wheelsRow(370, "Suspension Damper:", rs ? rs->Damper() : 0, -100, 100);
  if (rs) {
    rs->setMaximumForce(maxForce);
    rs->setSpring(spring);
    rs->setDamper(damper);
  }
  // The reference wheel is in this list too, which is how its own suspension gets the new limit:
  // the block above sets only force, spring and damper. wheel() has already ruled out null parts.
  for (const auto& w : v->parts()->wheels) {
    if (!w) continue;
    w->setSize(ref->size());
    w->setMass(ref->mass());
    w->setTenacity(ref->tenacity());
    Suspension2D* s = w->suspension();
    if (!s) continue;
    s->setLimit(limit);
    if (rs && s != rs) {
      s->setMaximumForce(rs->maximumForce());
      s->setSpring(rs->Spring());
      s->setDamper(rs->Damper());
    }
  }
}

void V2DGameSettingPanel::infoLine(float y, const std::string& label, const std::string& value, float valueX) {
  sy::Gui::label({15, y, position.width / 2, kLabelH}, label);
  sy::Gui::label({valueX, y, position.width / 2, kLabelH}, value);
}

void V2DGameSettingPanel::Info() {
  drawTabBox();
  Vehicle2D* v = vehicle();
  if (!v) return;
  startY = 95;
  infoLine(startY, "Speed:", rounded(v->speed()), 165);
  startY = 120;
  infoLine(startY, "Torgue:", rounded(v->currentTorgue()), 155);
  startY = 150;
  sy::Gui::label({15, startY, position.width, kLabelH}, "Wheels:");
  Vehicle2DParts* parts = v->parts();
  if (parts) {
    for (const auto& w : parts->wheels) {
      if (!w) {
        // The loop ends right after this call because Refresh may change the list being walked;
        // the remaining wheels are left out of this pass.
        parts->Refresh();
        break;
      }
      startY += 25;
      sy::Gui::label({15, startY, position.width, kLabelH}, w->name());
      startY += 25;
      infoLine(startY, "Angular Speed:", rounded(std::fabs(w->angularSpeed())), 155);
      startY += 25;
      sy::Gui::label({15, startY, position.width / 2, kLabelH}, "Suspension Comp:");
      Suspension2D* s = w->suspension();
      float stroke = s ? s->Stroke() : 0;
      SetGUIColor(compressionColor(w->suspensionCompressionDistance(), stroke));
      sy::Gui::label({155, startY, position.width / 2, kLabelH},
                     std::to_string(w->suspensionCompressionPercentage()) + "%");
      RestoreGUIColor();
      // Each wheel takes 25 + 25 + 25 + 10 = 85 pixels, so two wheels leave startY at 150 + 170 =
      // 320.
      startY += 10;
    }
  }
  modelStatsRows();
}

void V2DGameSettingPanel::modelStatsRows() {
  Vehicle2D* v = vehicle();
  if (!v) return;
  const Vehicle2DModelStats& st = v->modelStats();
  auto n = [](auto count) { return std::to_string(count); };
  const std::string lines[] = {
      "Colliders: " + n(st.colliders().size()) + "   Renderers: " + n(st.renderers().size()),
      "Meshes: " + n(st.meshes().size()) + "   Materials: " + n(st.materials().size()),
      "Textures: " + n(st.textures().size()) + "   Animations: " + n(st.animations().size()),
      "Vertices: " + n(st.verts()) + "   Triangles: " + n(st.tris() / 3),
  };
  // Below the wheel rows when they fit above the chooser's button row at the
  // bottom of the screen; on short screens in a column of their own beside.
  constexpr float kRow = 22;
  const float rowsHeight = kRow * 4 + 8;
  float x = 15, y = startY + 15;
  // The four rows need 4 * 22 + 8 = 96 pixels. After two wheels y is 335 and the block ends at
  // 431, which fits a screen 600 high (bound 545) but not one 480 high (bound 425).
  if (y + rowsHeight > static_cast<float>(sy::Screen::height()) - 55) {
    x = 345;
    y = 70;
    sy::Gui::box({335, y, 250, rowsHeight + 8}, "");
  }
  for (const std::string& line : lines) {
    sy::Gui::label({x, y, position.width, kLabelH}, line);
    y += kRow;
  }
  startY = y;
}
