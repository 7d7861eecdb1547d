// Timed routines and delayed calls of components, resumed in scaled time.

#include "platform/Engine.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SceneBuilder.h"
#include "platform/TypeInfo.h"

namespace sy {

// The routine runs at once up to its first suspension, so one that finishes straight away never
// takes a slot. The slot is built on the stack because the resumed body may start other routines
// and make routines_ reallocate.
void Engine::scheduleRoutine(Component& owner, Routine::Handle h) {
  RoutineSlot s{&owner, owner.lifeToken(), h, time_, frame_};
  resumeRoutine(s);
  if (s.handle) routines_.push_back(s);
}

// Resumes one step, then reads from the promise what the body asked for while suspending. The old
// awaiting pointer is cleared first, or runRoutines would go on polling an awaitable of the
// previous step. An emptied handle tells the callers that the routine has ended.
void Engine::resumeRoutine(RoutineSlot& s) {
  s.handle.promise().awaiting = nullptr;
  s.handle.resume();
  if (s.handle.done()) {
    s.handle.destroy();
    s.handle = {};
    return;
  }
  double w = s.handle.promise().waitSeconds;
  s.resumeAt = time_ + (w > 0 ? w : 0);
  // Even a zero or negative wait costs one frame, so a routine cannot be resumed twice by
  // runRoutines in the same frame.
  s.notBeforeFrame = frame_ + 1;
}

// Waits are kept as absolute times: moved with the clock, they keep what remains.
void Engine::setClock(const Clock& c) {
  // At time 10 a wait due at 12 has 2 left. Setting the clock to 3 gives a shift of -7, so it is
  // due at 5, still 2 away.
  const double shift = c.time - time_;
  for (auto& r : routines_) r.resumeAt += shift;
  for (auto& i : invokes_) i.at += shift;
  sceneLoadTime_ += shift;
  time_ = c.time;
  physicsTime_ = c.physicsTime;
  accumulator_ = c.accumulator;
  timeScale_ = c.timeScale;
}

// Slots stay in place with an empty handle, since erasing them here would shift the indexes of a
// running runRoutines pass. That pass erases them after its loop.
void Engine::stopRoutines(Component& owner) {
  for (auto& s : routines_)
    if (s.owner == &owner && s.handle) {
      s.handle.destroy();
      s.handle = {};
    }
}

void Engine::scheduleInvoke(Component& owner, const std::string& op, float delay, float interval) {
  if (!owner.type().findOperation(op)) {
    log::error("no operation '" + op + "' on " + owner.typeName() + " of '" + owner.name() + "' to call later");
    return;
  }
  if (owner.gone_ || !owner.owner_ || !owner.owner_->activeInHierarchy()) return;
  invokes_.push_back({&owner, owner.lifeToken(), op, time_ + std::max(0.0f, delay), interval, false});
}

// A null op cancels every pending call of the owner. Slots are only marked, because a called
// operation may cancel while runRoutines is walking the list.
void Engine::cancelInvokes(Component& owner, const std::string* op) {
  for (auto& s : invokes_)
    if (s.owner == &owner && (!op || s.op == *op)) s.cancelled = true;
}

bool Engine::isInvoking(const Component& owner, const std::string& op) const {
  for (auto& s : invokes_)
    if (s.owner == &owner && !s.cancelled && s.op == op && !s.alive.expired()) return true;
  return false;
}

void Engine::stopTimers(GameObject& o) {
  for (auto& c : o.components_) {
    stopRoutines(*c);
    cancelInvokes(*c, nullptr);
  }
  for (auto& ch : o.children_) stopTimers(*ch);
}

void Engine::runRoutines() {
  // Routines started during this pass wait for the next frame.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineSlot& s = routines_[i];
    if (!s.handle) continue;
    if (s.alive.expired()) {
      s.handle.destroy();
      s.handle = {};
      continue;
    }
    // The slack lets a wait count as over when rounding leaves the clock a hair short of it.
    if (frame_ < s.notBeforeFrame || time_ + kTimeSlack < s.resumeAt) continue;
    if (const Awaitable* a = s.handle.promise().awaiting; a && !a->ready()) continue;
    // Destroyed this frame: it ends at the end of the frame, and must not act before.
    if (s.owner->owner_ && s.owner->owner_->isDestroyPending()) continue;
    RoutineSlot copy = s;  // resume may push to routines_ and move it
    resumeRoutine(copy);
    routines_[i] = copy;
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineSlot& s) { return !s.handle; }),
                  routines_.end());

  n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    if (invokes_[i].cancelled || invokes_[i].alive.expired()) {
      invokes_[i].cancelled = true;
      continue;
    }
    if (time_ + kTimeSlack < invokes_[i].at) continue;
    Component* c = invokes_[i].owner;
    if (c->owner_ && c->owner_->isDestroyPending()) continue;
    // The name is copied because the called operation may schedule more calls and reallocate
    // invokes_.
    std::string op = invokes_[i].op;
    // The slot is settled before the call, so the operation can still cancel its own repeats. A
    // negative interval means a single call. Otherwise the next time counts from the due time, not
    // from now: due at 1.0 with interval 0.5 and run at 1.03, it is next due at 1.5.
    if (invokes_[i].interval < 0)
      invokes_[i].cancelled = true;
    else
      invokes_[i].at += std::max(invokes_[i].interval, fixedDelta_ * 0.5f);
    if (const OperationInfo* info = c->type().findOperation(op)) info->call(*c, Arg{});
  }
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeSlot& s) { return s.cancelled; }),
                 invokes_.end());
}

}  // namespace sy
