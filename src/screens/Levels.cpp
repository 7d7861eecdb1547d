/*
 * Runs the career's course list, from hiding the open courses' locks to handing a pick on to the
 * garage. A pick travels two ways: the number goes into the stored settings and the scene name
 * into the static levelname, both set before the scene change is asked for. Locks are settled once
 * at start, whereas each pick asks Progress again.
 */
#include "screens/Levels.h"

#include "core/PageStrip.h"
#include "core/Progress.h"
#include "platform/Ads.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Tween.h"
#include "screens/SceneLink.h"

namespace {
const std::vector<float>& pages() {
  static const std::vector<float> p = PageStrip::stops(2000, 4);
  return p;
}

// Null is accepted, so a scene without one of these buttons still starts.
void riseIn(sy::GameObject* o) {
  if (o) sy::Tween::moveFrom(o, {.axis = sy::TweenAxis::Y, .value = -1000.0f, .time = 0.5f, .delay = 0.1f, .ease = "easeOutElastic"});
}
}  // namespace

void Levels::start() {
  riseIn(HomeBtn.get());
  riseIn(MoreGamesBtn.get());
  checklocks();
}

void Levels::checklocks() {
  const int n = Progress::levelsUnlocked();
  sy::log::debug(std::to_string(n) + " leveeee");
  for (int course = 2; course <= Progress::kCourses; ++course) {
    const std::string name = "Lock" + std::to_string(course);
    sy::GameObject* lock = sy::Engine::get().find(name);
    if (!lock) {
      sy::log::error("course list: no lock object '" + name + "'");
      continue;
    }
    // With 3 courses unlocked, Lock2 and Lock3 are hidden (3 > 2) and Lock4 stays (3 > 3 fails).
    if (n > course - 1) lock->setActive(false);
  }
}

void Levels::pick(int n) {
  if (!Progress::courseOpen(n, Progress::levelsUnlocked())) return;
  // The key is spelt with a small l, unlike the twenty-course list's CurrentLevel, so a reader has
  // to use exactly this spelling.
  sy::Settings::setInt("Currentlevel", n);
  loadGame("Level" + std::to_string(n));
}

void Levels::loadGame(const std::string& levelName) {
  levelname = levelName;
  SceneLink::go("vehicleselection", "", "course list");
}

void Levels::Home() { SceneLink::go("Menu", "LoadingScene", "course list home"); }

void Levels::MoreGames() {
  sy::Ads::showMoreGames();
  sy::log::debug("more games");
}

void Levels::slide(int dir) {
  sy::GameObject* holder = sy::Engine::get().find("Levels");
  if (!holder) {
    sy::log::error("course list: no page holder 'Levels'");
    return;
  }
  auto to = PageStrip::neighbour(holder->transform().localPosition().x, pages(), dir);
  // Without a stop to go to, the holder stays where it is.
  if (to) sy::Tween::moveTo(holder, {.axis = sy::TweenAxis::X, .value = *to, .local = true, .time = 0.5f, .ease = "linear"});
}

void Levels::Next() { slide(+1); }
void Levels::Prev() { slide(-1); }

SY_REGISTER(Levels) {
  t.field("HomeBtn", &Levels::HomeBtn)
      .field("MoreGamesBtn", &Levels::MoreGamesBtn)
      .op("Level1", &Levels::Level1)
      .op("Level2", &Levels::Level2)
      .op("Level3", &Levels::Level3)
      .op("Level4", &Levels::Level4)
      .op("Level5", &Levels::Level5)
      .op("Level6", &Levels::Level6)
      .op("Level7", &Levels::Level7)
      .op("Level8", &Levels::Level8)
      .op("Level9", &Levels::Level9)
      .op("Level10", &Levels::Level10)
      .op("Home", &Levels::Home)
      .op("MoreGames", &Levels::MoreGames)
      .op("Next", &Levels::Next)
      .op("Prev", &Levels::Prev);
}
// levelname is static and so has no pointer to member; it is registered apart from the fields
// above.
SY_CLASS_FIELD(Levels, levelname);
