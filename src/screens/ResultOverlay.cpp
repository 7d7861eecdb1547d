/*
 * Draws a finished run's time, the best-times and achievements panels and a message strip, and
 * saves a picture of the screen. runFinished() or shownAgain() supplies the run that onGUI()
 * draws. Button operations only set state: panel_ selects the single open panel, and pendingShot_
 * marks a picture that update() waits for over the next frames. Layout is computed in the
 * landscape area, with sizes scaled from a page 1280 wide.
 */
#include "screens/ResultOverlay.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "core/RunRecords.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/RunRecorder.h"
#include "platform/ScreenArea.h"
#include "platform/UserDirs.h"
#include "platform/Window.h"

SY_REGISTER(ResultOverlay) {
  t.op("showBoard", &ResultOverlay::showBoard)
      .op("showAchievements", &ResultOverlay::showAchievements)
      .op("share", &ResultOverlay::share);
}

namespace {

constexpr float kMessageSeconds = 5.0f;
constexpr const char* kStar = "levelcomplete/star";
constexpr const char* kNoStar = "levelcomplete/starslot";
constexpr long kShotWaitFrames = 30;

sy::GuiStyle textStyle(int size, sy::TextAnchor anchor, sy::Color colour = sy::Color::white()) {
  sy::GuiStyle s;
  s.font = "DejaVuSans-Bold";
  s.fontSize = size;
  s.alignment = anchor;
  s.normal.textColor = colour;
  return s;
}

sy::GuiStyle panelStyle() {
  sy::GuiStyle s;
  s.normal.fill = sy::Color(0.06f, 0.08f, 0.16f, 0.92f);
  return s;
}

std::string stampNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

// Reuses the component when there is one, so calling this again keeps the run and any open panel.
ResultOverlay* ResultOverlay::on(sy::GameObject& o) {
  if (auto* r = o.getComponent<ResultOverlay>()) return r;
  return o.addComponent<ResultOverlay>();
}

std::string ResultOverlay::sharePath(const std::string& dir, const std::string& course, const std::string& stamp) {
  // An empty course is written as "result". Only the file name goes through safeFileName(), so the
  // separators in dir are kept.
  const std::string name = "stuntyard-" + (course.empty() ? std::string("result") : course) + "-" + stamp + ".png";
  return (std::filesystem::path(dir) / sy::UserDirs::safeFileName(name)).string();
}

void ResultOverlay::runFinished(const std::string& course, int minutes, int seconds, int stars) {
  course_ = course;
  seconds_ = minutes * 60 + seconds;
  newBest_ = records::recordFinish(course, seconds_, stars);
  // Read after recordFinish(), so a time stored by this run is taken into account.
  best_ = records::bestSeconds(course);
  // The best run's recording follows the stored best time, never a worse run.
  if (sy::RunRecorder::installed()) sy::RunRecorder::finished(course, seconds_, newBest_);
}

// The caller has to say whether the run was a new best: nothing is recorded here, and the stored
// best time alone does not tell which run set it.
void ResultOverlay::shownAgain(const std::string& course, int minutes, int seconds, bool newBest) {
  course_ = course;
  seconds_ = minutes * 60 + seconds;
  newBest_ = newBest;
  best_ = records::bestSeconds(course);
}

void ResultOverlay::showBoard() {
  sy::log::debug("leaderboard");
  panel_ = Panel::Board;
  openedAt_ = sy::Time::frameCount();
}

void ResultOverlay::showAchievements() {
  sy::log::debug("achievements");
  panel_ = Panel::Achievements;
  openedAt_ = sy::Time::frameCount();
}

void ResultOverlay::say(const std::string& text) {
  message_ = text;
  // A new message replaces the old one and starts the five seconds again.
  messageUntil_ = sy::Time::time() + kMessageSeconds;
  sy::log::debug(text);
}

void ResultOverlay::share() {
  if (!pendingShot_.empty()) return;  // one picture at a time
  if (!sy::Window::isOpen()) {
    say("Sharing needs the game's window");
    return;
  }
  const std::string dir = sy::UserDirs::pictures();
  std::error_code ec;
  // The comma makes ec the tested value: create_directories() returns false for a folder that
  // already exists, which is no failure.
  if (dir.empty() || (std::filesystem::create_directories(dir, ec), ec)) {
    say("There is no pictures folder to save to");
    return;
  }
  // While this is non-empty share() refuses another picture; update() empties it on success or on
  // giving up.
  pendingShot_ = sharePath(dir, course_, stampNow());
  shotFrame_ = sy::Time::frameCount();
  // Taken at the next present, so the picture is the result without a message on it.
  message_.clear();
  sy::Window::requestScreenshot(pendingShot_);
}

void ResultOverlay::update() {
  // Looking starts two frames after the request: one made at frame 100 is checked from 102 and
  // given up at 131 if no file has appeared.
  if (!pendingShot_.empty() && sy::Time::frameCount() > shotFrame_ + 1) {
    std::error_code ec;
    // With an error_code a failed check returns false instead of throwing, so it counts as "not
    // there yet".
    if (std::filesystem::exists(pendingShot_, ec)) {
      say("Picture saved to " + pendingShot_);
      pendingShot_.clear();
    } else if (sy::Time::frameCount() > shotFrame_ + kShotWaitFrames) {
      say("Could not save the picture to " + pendingShot_);
      pendingShot_.clear();
    }
  }
  // A panel closes on the next tap anywhere (not the one that opened it).
  if (panel_ != Panel::None && sy::Time::frameCount() > openedAt_ && sy::Input::getMouseButtonDown(0))
    panel_ = Panel::None;
}

void ResultOverlay::onGUI() {
  const int w = sy::Screen::width(), h = sy::Screen::height();
  drawTime(w, h);
  if (panel_ != Panel::None) drawPanel(w, h);
  // Expired text stays in message_ and is just no longer drawn, so message() still returns it.
  if (!message_.empty() && sy::Time::time() < messageUntil_) {
    // A landscape area 720 high gives a font size of 24 and a strip 52.8 high, laid across the
    // whole window's bottom edge.
    const float fs = sy::ScreenArea::of(sy::ScreenFrame::Landscape).height / 30.0f;
    sy::Gui::box({0, static_cast<float>(h) - fs * 2.2f, static_cast<float>(w), fs * 2.2f}, "", panelStyle());
    sy::Gui::label({0, static_cast<float>(h) - fs * 2.2f, static_cast<float>(w), fs * 2.2f}, message_,
                   textStyle(static_cast<int>(fs), sy::TextAnchor::MiddleCenter));
  }
}

sy::Rect ResultOverlay::timeLineRect(int w, int h) {
  // In the landscape area, one line between the title and the star row.
  const sy::Rect a = sy::ScreenArea::gui(sy::ScreenFrame::Landscape, static_cast<float>(w), static_cast<float>(h));
  return {a.x + a.width * 0.07f, a.y + a.height * 0.292f, a.width * 0.5f, a.height * 0.062f};
}

void ResultOverlay::drawTime(int w, int h) {
  // A run of 0 seconds is still drawn; only the -1 of "no run yet" is skipped.
  if (seconds_ < 0) return;
  const sy::Rect line = timeLineRect(w, h);
  const float k = sy::ScreenArea::of(sy::ScreenFrame::Landscape, static_cast<float>(w), static_cast<float>(h)).width /
                  1280.0f;
  // At 1280 x 720 the line height decides: 44.64 x 0.8 is 35.7, below 40, and the cast makes it
  // 35.
  const int fs = static_cast<int>(std::min(line.height * 0.8f, 40 * k));
  const std::string time = "Time " + records::timeText(seconds_);
  const sy::GuiStyle ts = textStyle(fs, sy::TextAnchor::MiddleLeft);
  // The time is measured first so that the best time can start 24 page units after it, however
  // wide the text is.
  const float tw = sy::Gui::textSize(ts, time).x;
  sy::Gui::label({line.x, line.y, tw + 4, line.height}, time, ts);
  const std::string best = newBest_ ? "New best time!" : "Best " + records::timeText(best_);
  sy::Gui::label({line.x + tw + 24 * k, line.y, line.width - tw - 24 * k, line.height}, best,
                 textStyle(static_cast<int>(fs * 0.75f), sy::TextAnchor::MiddleLeft,
                           newBest_ ? sy::Color(1.0f, 0.85f, 0.2f) : sy::Color(0.85f, 0.9f, 1.0f)));
}

sy::Rect ResultOverlay::panelRect(int w, int h) {
  // Over the screen's own page, the landscape area: on a portrait window a
  // panel the window's height would stretch ten rows far apart.
  const sy::Rect a = sy::ScreenArea::gui(sy::ScreenFrame::Landscape, static_cast<float>(w), static_cast<float>(h));
  // A 1280 x 720 area gives a panel of 760 x 619.2, centred with its corner at 260, 50.4.
  const float pw = std::min(a.width * 0.9f, 760 * a.width / 1280.0f), ph = a.height * 0.86f;
  return {a.x + (a.width - pw) / 2, a.y + (a.height - ph) / 2, pw, ph};
}

void ResultOverlay::drawPanel(int w, int h) {
  const sy::Rect box = panelRect(w, h);
  const float k = sy::ScreenArea::gui(sy::ScreenFrame::Landscape, static_cast<float>(w), static_cast<float>(h)).width /
                  1280.0f;
  const float pw = box.width, ph = box.height;
  sy::Gui::box(box, "", panelStyle());
  const bool board = panel_ == Panel::Board;
  // The 110 units are 72 above the first row and 38 below the last. At 1280 x 720 that leaves
  // 509.2, so a board row is 50.9 high and an achievement row 72.7.
  const float rowH = (ph - 110 * k) / (board ? 10.0f : 7.0f);
  sy::Gui::label({box.x, box.y + 12 * k, pw, 52 * k}, board ? "Best times" : "Achievements",
                 textStyle(static_cast<int>(40 * k), sy::TextAnchor::MiddleCenter, sy::Color(1.0f, 0.85f, 0.2f)));
  const int fs = static_cast<int>(std::min(rowH * 0.62f, 28 * k));
  float y = box.y + 72 * k;
  const float left = box.x + 28 * k, inner = pw - 56 * k;
  if (board) {
    for (const records::BoardRow& r : records::board(course_)) {
      const bool here = r.course == course_;
      const sy::Color c = here ? sy::Color(1.0f, 0.85f, 0.2f) : sy::Color::white();
      sy::Gui::label({left, y, inner * 0.45f, rowH}, r.caption, textStyle(fs, sy::TextAnchor::MiddleLeft, c));
      sy::Gui::label({left + inner * 0.45f, y, inner * 0.25f, rowH}, records::timeText(r.seconds),
                     textStyle(fs, sy::TextAnchor::MiddleRight, c));
      const float star = std::min(rowH * 0.8f, 30 * k);
      // Stars are placed back from the right edge: with star 30 and k 1 they start 102, 68 and 34
      // before it. A row without a time above 0 gets none, not even empty slots.
      for (int i = 0; r.seconds > 0 && i < 3; ++i)
        sy::Gui::drawTexture({left + inner - (3 - i) * (star + 4 * k), y + (rowH - star) / 2, star, star},
                             i < r.stars ? kStar : kNoStar);
      y += rowH;
    }
  } else {
    for (const records::Achievement& a : records::achievements()) {
      const sy::Color c = a.earned ? sy::Color(1.0f, 0.85f, 0.2f) : sy::Color(0.6f, 0.62f, 0.7f);
      const float mark = std::min(rowH * 0.7f, 30 * k);
      sy::Gui::drawTexture({left, y + (rowH - mark) / 2, mark, mark}, a.earned ? kStar : kNoStar);
      // The title gives up the width of the mark and its gap, so it ends at 42% of inner, exactly
      // where the description begins.
      sy::Gui::label({left + mark + 10 * k, y, inner * 0.42f - mark - 10 * k, rowH}, a.title,
                     textStyle(fs, sy::TextAnchor::MiddleLeft, c));
      sy::Gui::label({left + inner * 0.42f, y, inner * 0.58f, rowH}, a.how,
                     textStyle(static_cast<int>(fs * 0.85f), sy::TextAnchor::MiddleLeft, c));
      y += rowH;
    }
  }
  sy::Gui::label({box.x, box.y + ph - 40 * k, pw, 32 * k}, "Tap to close",
                 textStyle(static_cast<int>(22 * k), sy::TextAnchor::MiddleCenter, sy::Color(0.7f, 0.75f, 0.85f)));
}
