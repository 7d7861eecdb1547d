#pragma once
// Anything whose opacity the tweening service can drive: screen images,
// screen texts, renderers.

namespace sy {

class AlphaCarrier {
 public:
  virtual ~AlphaCarrier() = default;
  virtual float alpha() const = 0;
  virtual void setAlpha(float a) = 0;
};

}  // namespace sy
