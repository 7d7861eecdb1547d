#pragma once
// A barge that carries the truck: the first wheel contact starts a 2 s wait,
// then the back gate rises; from the 60th frame after that the barge moves
// 0.1 units a frame along its own x axis until its world x passes the
// target's, then drops the front gate once. Its speed follows the frame rate.

#include "course/pieceRules.h"
#include "platform/Physics.h"
#include "platform/TypeInfo.h"

class truckCarrier : public sy::Component {
  SY_COMPONENT(truckCarrier)
 public:
  sy::Ref<sy::GameObject> backGate;
  sy::Ref<sy::GameObject> frontGate;
  sy::Ref<sy::GameObject> targetObj;
  float posToIncrease = 0;
  bool collidedOnce = false;
  bool canMove = false;
  int count = 0;
  bool frontGateOpen = false;

  void update() override;
  void onCollisionEnter(const sy::Collision& c) override;
  sy::Routine delaytoMove();

 protected:
  // The world coordinate compared with the target's, and the step per frame in own axes.
  virtual float travelled(const sy::Vec3& worldPosition) const { return worldPosition.x; }
  virtual sy::Vec3 stepPerFrame() const { return {0.1f, 0, 0}; }

 private:
  void moveGate(const sy::Ref<sy::GameObject>& gate, const char* field, float by);
  course::RefCheck refs_;
};
