/*
 * Keeps a run's clock and texts and decides how the course ends. update advances the timer and
 * watches for a fall, onTriggerEnter marks the finish, and onGUI draws the buttons from the flags
 * these two set. Both endings freeze the game through the global time scale, which start sets back
 * to 1.
 */
#include "vehicles/newbikeFinish.h"

#include "cameras/FinishMoment.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "vehicles/bikemove.h"
#include "vehicles/bikemoveRules.h"

SY_REGISTER(newbikeFinish) {
  t.field("tex", &newbikeFinish::tex)
      .field("speedtext", &newbikeFinish::speedtext)
      .field("timer", &newbikeFinish::timer)
      .field("fallHeight", &newbikeFinish::fallHeight)
      .field("levelfail", &newbikeFinish::levelfail)
      .field("isfinish", &newbikeFinish::isfinish)
      .field("nextlevel", &newbikeFinish::nextlevel)
      .field("courseRules", &newbikeFinish::courseRules);
}

namespace {
// Gives null when the object or its text component is missing; update then skips that text.
sy::ScreenText* textOf(const char* name) {
  sy::GameObject* o = sy::Engine::get().find(name);
  return o ? o->getComponent<sy::ScreenText>() : nullptr;
}
}  // namespace

void newbikeFinish::start() {
  if (courseRules) sy::Time::setTimeScale(1);
  // Texts already assigned are kept, and only empty references are looked up by name.
  if (!tex) tex = textOf("Time");
  if (!speedtext) speedtext = textOf("speed");
}

void newbikeFinish::update() {
  if (!isfinish) timer += sy::Time::deltaTime();  // stopped at the line
  if (tex) bikerules::writeTimeText(tex->text, timer);
  if (speedtext) {
    const sy::Rigidbody* rb = gameObject().getComponent<sy::Rigidbody>();
    // The factor 3.6 turns metres per second into km/h, so 10 shows as 36; without a body the
    // speed is 0.
    bikerules::writeSpeedText(speedtext->text, rb ? rb->velocity().magnitude() * 3.6f : 0.0f);
  }
  if (!courseRules) return;
  // The levelfail test makes this fire once, and a fall after the finish no longer fails the run.
  if (transform().position().y < fallHeight && !levelfail && !isfinish) {
    levelfail = true;
    sy::log::debug(gameObject().name() + ": fell below " + bikerules::oneDecimal(fallHeight));
  }
  // Frozen once the celebration at the line is over.
  if (isfinish && !FinishMoment::celebrating()) {
    sy::Time::setTimeScale(0);
    nextlevel = true;
  }
}

void newbikeFinish::onTriggerEnter(sy::Collider& other) {
  // Once per passage, not once per collider of the bike.
  if (!courseRules || isfinish || other.gameObject().name() != "Finish") return;
  // Set first, this turns away the bike's other colliders and stops the timer, so the time passed
  // on is final.
  isfinish = true;
  FinishMoment::atClassicLine(gameObject(), bikerules::oneDecimal(timer));
  // Raised at the line, before nextlevel, so the counter already names the next course when the
  // button appears.
  bikemove::levecompletecheck += 1;
  sy::log::debug(gameObject().name() + ": finish after " + bikerules::oneDecimal(timer) + " s; next course " +
                 std::to_string(bikemove::levecompletecheck));
}

void newbikeFinish::onGUI() {
  if (!courseRules) return;
  if (levelfail) sy::Time::setTimeScale(0);
  bikerules::courseButtons(levelfail, nextlevel, bikemove::levecompletecheck);
}
