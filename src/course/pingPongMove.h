#pragma once
// A platform swinging between two offsets from where it starts, on the game
// clock. One whose scene sets isTriggerControled waits for a wheel contact;
// once moving it never stops.

#include "course/pieceRules.h"
#include "platform/Physics.h"
#include "platform/TypeInfo.h"

class pingPongMove : public sy::Component {
  SY_COMPONENT(pingPongMove)
 public:
  sy::Vec3 startPos, endPos;
  float speed = 1.5f;
  float factor = 1;
  bool isTriggerControled = false;
  sy::Vec3 qStart, qEnd;

  void start() override;
  void update() override;
  void onCollisionEnter(const sy::Collision& c) override;
};
