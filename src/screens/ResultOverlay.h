#pragma once
// What the full level-complete screen adds on desktop: the run's time (and
// the best time of the course), and the meanings of its leaderboard,
// achievements and share buttons. The leaderboard shows the best times of
// the tour kept in the stored settings (core/RunRecords), the achievements
// what stored progress has earned, and share writes a picture of the screen
// to the pictures folder and says where. A panel is closed by a tap anywhere.
//
// gamewin creates it on its own object (on()) and passes the button presses.

#include <string>

#include "platform/Gui.h"
#include "platform/TypeInfo.h"

class ResultOverlay : public sy::Component {
  SY_COMPONENT(ResultOverlay)
 public:
  enum class Panel { None, Board, Achievements };

  // The overlay of the screen on `o`, created when missing.
  static ResultOverlay* on(sy::GameObject& o);

  // The rated run: its time and stars, kept as records of the course.
  void runFinished(const std::string& course, int minutes, int seconds, int stars);
  // The same run shown again (back from watching it): nothing is kept again.
  void shownAgain(const std::string& course, int minutes, int seconds, bool newBest);
  // The rated run set a new best time.
  bool newBest() const { return newBest_; }
  // A line across the bottom of the screen for a few seconds.
  void tell(const std::string& text) { say(text); }
  void showBoard();
  void showAchievements();
  void share();
  // While a panel is open the screen's own buttons do not take presses.
  bool capturesPointer() const { return panel_ != Panel::None; }
  Panel panel() const { return panel_; }
  const std::string& message() const { return message_; }

  void update() override;
  void onGUI() override;

  // The band the run's time and the best time are written in on a w x h
  // screen (GUI pixels).
  static sy::Rect timeLineRect(int w, int h);
  // The leaderboard and achievements panel on a w x h screen (GUI pixels).
  static sy::Rect panelRect(int w, int h);

  // Where share writes the picture of `course` taken at `stamp` (YYYYmmdd-HHMMSS).
  static std::string sharePath(const std::string& picturesDir, const std::string& course, const std::string& stamp);

 private:
  void drawTime(int w, int h);
  void drawPanel(int w, int h);
  void say(const std::string& text);

  std::string course_;
  int seconds_ = -1;  // the rated run; -1 before one was reported
  int best_ = 0;
  bool newBest_ = false;
  Panel panel_ = Panel::None;
  long openedAt_ = 0;
  std::string message_;
  float messageUntil_ = 0;
  std::string pendingShot_;
  long shotFrame_ = 0;
};
