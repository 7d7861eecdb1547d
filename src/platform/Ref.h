#pragma once
// Weak references to scene objects and components. Once the target is
// destroyed the reference reads as empty; code asks "does it still exist"
// through the reference and never keeps a raw pointer across frames.

#include <memory>

#include "platform/BlockPool.h"

namespace sy {

// Base of everything a Ref can point at: carries the liveness token.
class Lifetime {
 public:
  Lifetime() : token_(std::allocate_shared<char>(PoolAllocator<char>(), 0)) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  const std::shared_ptr<char>& lifeToken() const { return token_; }

 protected:
  // Called when the target is really gone (end of frame, or destroy-immediately).
  void expire() { token_.reset(); }

 private:
  std::shared_ptr<char> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { reset(p); }
  template <class U>
  Ref(const Ref<U>& o) {
    reset(o.get());
  }

  void reset(T* p = nullptr) {
    ptr_ = p;
    if (p && p->lifeToken())
      token_ = p->lifeToken();
    else {
      token_.reset();
      ptr_ = nullptr;
    }
  }
  T* get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  Ref& operator=(T* p) {
    reset(p);
    return *this;
  }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> token_;
};

}  // namespace sy
