#pragma once
// Timed routines as C++20 coroutines.
//
//   sy::Routine gamewin::waitsc(float seconds) {
//     co_await sy::WaitSeconds{seconds};  // scaled game time; 0 resumes next frame
//     hidegui = true;
//   }
//   startRoutine(waitsc(3));
//   // or by name from the type table (t.routine("readList", &loadMoreGames::readList)):
//   startRoutine("readList");
//
// A routine runs at once up to its first wait, then resumes in phase 5 of
// the frame (after every-frame hooks) once its time has come. Time scale 0
// halts it. It ends with its component: when the component or its object is
// destroyed, or the object is deactivated.

#include <coroutine>
#include <exception>
#include <type_traits>
#include <utility>

namespace sy {

struct WaitSeconds {
  float seconds;
};
struct NextFrame {};

// Something a routine can wait for. ready() is asked once a frame, in phase 5;
// result() is what the co_await gives back.
class Awaitable {
 public:
  virtual bool ready() const = 0;

 protected:
  ~Awaitable() = default;
};

template <class A>
concept AwaitableObject = std::is_base_of_v<Awaitable, A> && requires(A& a) { a.result(); };

class Routine {
 public:
  struct promise_type {
    double waitSeconds = -1;  // < 0: next frame
    const Awaitable* awaiting = nullptr;  // resumes once ready()
    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
    std::suspend_always await_transform(WaitSeconds w) {
      waitSeconds = w.seconds > 0 ? w.seconds : 0;
      awaiting = nullptr;
      return {};
    }
    std::suspend_always await_transform(NextFrame) {
      waitSeconds = 0;
      awaiting = nullptr;
      return {};
    }
    template <AwaitableObject A>
    auto await_transform(A& a) {
      waitSeconds = 0;
      awaiting = &a;
      struct Awaiter {
        A& a;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        decltype(auto) await_resume() const { return a.result(); }
      };
      return Awaiter{a};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  Handle h_;
};

}  // namespace sy
