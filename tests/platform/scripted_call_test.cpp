// Scripted `call Class.operation ARG`: the rest of the line reaches the
// operation as its text argument; without one the operation gets none.

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/ScriptedInput.h"
#include "platform/TypeInfo.h"

namespace {
class CallProbe : public sy::Component {
  SY_COMPONENT(CallProbe)
 public:
  // Static, so the calls can still be read after the engine reset has destroyed the component.
  static inline std::vector<std::string> heard;
  void Say(std::string s) { heard.push_back("Say:" + s); }
  void Ping() { heard.push_back("Ping"); }
};
}  // namespace

// Scripts find operations by these registered names, not by the C++ methods.
SY_REGISTER(CallProbe) { t.op("Say", &CallProbe::Say).op("Ping", &CallProbe::Ping); }

TEST(ScriptedCall, PassesTheRestOfTheLineAsTheArgument) {
  sy::Engine::get().reset();
  sy::Input::reset();
  CallProbe::heard.clear();
  sy::Engine::get().createObject("probe")->addComponent<CallProbe>();
  sy::ScriptedInput script;
  std::string err;
  // Frame 2 has extra spaces around its argument: the outer ones are dropped, the one between the
  // words stays. Frame 4 gives Say nothing, which arrives as an empty string.
  ASSERT_TRUE(script.parse("1 call CallProbe.Say Retry\n2 call CallProbe.Say  two words \n3 call CallProbe.Ping\n"
                           "4 call CallProbe.Say\n",
                           err))
      << err;
  sy::Input::addSource(&script);
  for (int i = 0; i < 5; ++i) sy::Engine::get().runFrame(1.0f / 60.0f);
  // Input was given a pointer to this local, so it must be taken out before the script goes out of
  // scope.
  sy::Input::removeSource(&script);
  sy::Engine::get().reset();
  EXPECT_EQ(CallProbe::heard, (std::vector<std::string>{"Say:Retry", "Say:two words", "Ping", "Say:"}));
}

TEST(ScriptedCall, AMissingOperationNameIsAnError) {
  sy::ScriptedInput script;
  std::string err;
  EXPECT_FALSE(script.parse("1 call\n", err));
  EXPECT_NE(err.find("line 1: expected call Class.operation"), std::string::npos) << err;
  // A name without a dot is refused while parsing, before any frame runs.
  EXPECT_FALSE(script.parse("1 call NoDot Retry\n", err));
}
