/*
 * Runs the pause between crossing a line and what follows it. atCourseLine() and atClassicLine()
 * both lead to begin(), which creates one object holding the fireworks and this component, records
 * it in the shared current_ and starts the over() routine. That routine waits, marks the moment
 * over and calls the stored continuation. The object is not destroyed here, so current_ keeps
 * blocking a second moment until onDestroy() clears it.
 */
#include "cameras/FinishMoment.h"

#include <algorithm>
#include <utility>

#include "cameras/CourseTimerHud.h"
#include "cameras/SmoothFollowCs.h"
#include "cameras/camer.h"
#include "platform/Effects.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "vehicles/Motorcycle_Controller.h"

namespace {
// Over the vehicle's roof, where the bursts read against the sky.
// Over the vehicle, where the bursts read against the sky.
const sy::Vec3 kAbove{0, 1.5f, 0};
}  // namespace

void FinishMoment::begin(const sy::Vec3& where, sy::GameObject* vehicle, const std::string& line, bool drawsBanner,
                         std::function<void()> then) {
  // A second caller's continuation is dropped along with its call.
  if (running()) return;
  sy::Engine& e = sy::Engine::get();
  sy::GameObject* o = e.createObject("FinishMoment");
  o->transform().setPosition((vehicle ? vehicle->transform().position() : where) + kAbove);
  sy::ParticleSystem* fx = o->addComponent<sy::ParticleSystem>();
  fx->preset = "fireworks";
  fx->loop = true;
  fx->play();
  FinishMoment* m = o->addComponent<FinishMoment>();
  m->line = line;
  m->drawsBanner = drawsBanner;
  m->then_ = std::move(then);
  m->vehicle_ = vehicle;
  current_ = m;
  sy::log::debug("finish moment: " + line);
  // Started last, once the continuation that over() will call is in place.
  m->startRoutine(m->over());
}

// Stays true after the wait has ended, unlike celebrating(), so a late crossing cannot start the
// moment again.
bool FinishMoment::running() { return static_cast<bool>(current_); }

bool FinishMoment::celebrating() { return current_ && !current_->over_; }

void FinishMoment::stopCourseClock() {
  sy::Engine& e = sy::Engine::get();
  // camer's stop reads the time it last showed, which only a level camera of
  // this course keeps; the bike tour's clock lives in its chase camera.
  if (e.findComponent<camer>())
    camer::StopTimer();
  else if (e.findComponent<SmoothFollowCs>())
    SmoothFollowCs::stopClock();
}

// Works for the bike tour too, because SmoothFollowCs copies its clock into these camer fields on
// each GUI pass.
std::string FinishMoment::shownTime() { return CourseTimerHud::timerText(camer::displayMinutes, camer::displaySeconds); }

int FinishMoment::shownStars() {
  return CourseTimerHud::starsNow(Motorcycle_Controller::CurrentLevel, camer::displayMinutes, camer::displaySeconds);
}

void FinishMoment::atCourseLine(const sy::Vec3& where, std::function<void()> then) {
  // Tested here as well as in begin(), so a second trigger leaves the clock alone.
  if (running()) return;
  stopCourseClock();
  // The course HUD draws the banner itself once the clock has stopped.
  const bool hud = sy::Engine::get().findComponent<CourseTimerHud>() != nullptr;
  // Without an object tagged Player the fireworks stay at the trigger's position.
  begin(where, sy::Engine::get().findWithTag("Player"), shownTime() + "  " + starsText(shownStars()), !hud,
        std::move(then));
}

// No continuation is passed: over() then only ends the moment, and the bike acts on celebrating()
// turning false.
void FinishMoment::atClassicLine(sy::GameObject& bike, const std::string& shownTime) {
  begin(bike.transform().position(), &bike, shownTime + " s", true, nullptr);
}

// At 1280 x 720 the plate is 620 x 150 at x = 330, y = 187.2. Its top follows the screen height
// and not k, so at 720 x 1280 it is 348.75 wide and starts at y = 332.8.
FinishMoment::Banner FinishMoment::bannerLayout(int screenW, int screenH) {
  const float W = static_cast<float>(screenW), H = static_cast<float>(screenH);
  const float k = std::min(W / 1280.0f, H / 720.0f);
  Banner b{};
  const float bw = 620 * k, bh = 150 * k;
  b.plate = {(W - bw) / 2, H * 0.26f, bw, bh};
  b.title = {b.plate.x, b.plate.y + 8 * k, bw, 80 * k};
  b.time = {b.plate.x, b.plate.y + 84 * k, bw, 56 * k};
  b.titleSize = static_cast<int>(72 * k + 0.5f);
  b.timeSize = static_cast<int>(40 * k + 0.5f);
  return b;
}

std::string FinishMoment::starsText(int stars) {
  return stars >= 3 ? "Three stars!" : stars == 2 ? "Two stars" : "One star";
}

void FinishMoment::drawBanner(const std::string& line, const std::string& plateTexture, const sy::GuiStyle& style) {
  // Logged when it appears, so a run's log tells when the player saw it.
  static long lastFrame = -2;
  const long frame = sy::Engine::get().frameCount();
  // Logs only when the previous draw was not in this frame or the one before: draws in frames 10,
  // 11 and 20 log at 10 and 20. A smaller frame number means the count began again. Starting from
  // -2 lets a banner in frame 0 be logged.
  if (frame > lastFrame + 1 || frame < lastFrame) sy::log::debug("finish banner: " + line);
  lastFrame = frame;
  Banner b = bannerLayout(sy::Screen::width(), sy::Screen::height());
  sy::Gui::drawTexture(b.plate, plateTexture);
  // Only the font, when set, and the style's other settings carry over; alignment, sizes and text
  // colours are fixed below.
  sy::GuiStyle s = style;
  if (s.font.empty()) s.font = "DejaVuSans-Bold";
  s.alignment = sy::TextAnchor::MiddleCenter;
  s.fontSize = b.titleSize;
  s.normal.textColor = sy::Color(1.0f, 0.85f, 0.2f);
  sy::Gui::label(b.title, "FINISH!", s);
  s.fontSize = b.timeSize;
  s.normal.textColor = sy::Color::white();
  sy::Gui::label(b.time, line, s);
}

void FinishMoment::lateUpdate() {
  // If the vehicle is gone, the fireworks stay where they last were.
  if (const sy::GameObject* v = vehicle_.get()) transform().setPosition(sy::Physics::drawnPosition(*v) + kAbove);
  if (sparksLogged_) return;
  const sy::ParticleSystem* fx = gameObject().getComponent<sy::ParticleSystem>();
  // The first frames may have no particles yet, so the check repeats until some exist and is then
  // logged once.
  if (!fx || fx->particleCount() == 0) return;
  sparksLogged_ = true;
  sy::log::debug("finish fireworks: " + std::to_string(fx->particleCount()) + " sparks");
}

void FinishMoment::onGUI() {
  // Gone once over: a classic course's buttons appear where it stood.
  if (drawsBanner && !over_) drawBanner(line, plateTexture, sy::GuiStyle{});
}

void FinishMoment::onDestroy() {
  // Compared first, so destroying one moment cannot clear the record of another.
  if (current_.get() == this) current_ = nullptr;
}

sy::Routine FinishMoment::over() {
  co_await sy::WaitSeconds{kSeconds};
  // Set before the continuation runs, so code called from it already sees celebrating() as false.
  over_ = true;
  sy::log::debug("finish moment over");
  if (then_) then_();
}

SY_REGISTER(FinishMoment) {
  t.field("line", &FinishMoment::line)
      .field("drawsBanner", &FinishMoment::drawsBanner)
      .field("plateTexture", &FinishMoment::plateTexture);
}
