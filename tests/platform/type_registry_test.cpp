// Property fields (through accessors), custom readers and base types in the
// type registry.

#include "platform/TypeInfo.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A part whose level is kept between 0 and 10 by its own setter, as engine
// components keep their Bullet objects in step through theirs.
class RegistryGauge : public sy::Component {
  SY_COMPONENT(RegistryGauge)
 public:
  float level() const { return level_; }
  void setLevel(float v) {
    level_ = std::clamp(v, 0.0f, 10.0f);
    // Counts every setter call, clamped or not, so a test can tell a write that went through here
    // from one that was refused beforehand.
    ++sets;
  }
  const std::string& label() const { return label_; }
  void setLabel(const std::string& s) { label_ = s; }
  int parity = 0;
  int sets = 0;

 private:
  float level_ = 1;
  std::string label_ = "none";
};

// Adds one plain field of its own, so the tests can reach both inherited and own fields through a
// single object.
class RegistryDial : public RegistryGauge {
  SY_COMPONENT(RegistryDial)
 public:
  int ticks = 0;
};

SY_REGISTER_BASE(RegistryGauge) {
  // Registered as a getter and setter pair because level_ is private and must stay within 0 to 10;
  // a write of 25 through the registry ends up as 10.
  t.property("level", &RegistryGauge::level, &RegistryGauge::setLevel)
      .property("label", &RegistryGauge::label, &RegistryGauge::setLabel)
      .custom(
          "parity", "\"even\" or \"odd\"",
          [](RegistryGauge& g, const sy::Value& v, std::string& e) {
            // The isString test comes first, so asString is only asked of a value that holds text;
            // a number such as 3 falls through to the error.
            if (v.isString() && (v.asString() == "even" || v.asString() == "odd")) {
              g.parity = v.asString() == "odd";
              return true;
            }
            e = "expected \"even\" or \"odd\"";
            return false;
          },
          [](const RegistryGauge& g) { return g.parity ? "odd" : "even"; });
}
// Only ticks is listed here; level, label and parity are found through the base named in the
// second argument.
SY_REGISTER_DERIVED(RegistryDial, RegistryGauge) { t.field("ticks", &RegistryDial::ticks); }

// Looks the field up by the object's own runtime type, so a RegistryDial passed as a plain
// Component still offers its fields. Returns false with err filled in when the name is unknown.
bool setField(sy::Component& c, const std::string& name, const sy::Value& v, std::string& err) {
  const sy::FieldInfo* f = c.type().findField(name);
  if (!f) {
    err = "no field";
    return false;
  }
  return f->set(c, v, nullptr, err);
}

TEST(TypeRegistry, PropertyWritesThroughTheSetterAndReadsThroughTheGetter) {
  RegistryDial d;
  std::string err;
  struct Case {
    sy::Value given;
    bool ok;
    float level;
  };
  // The cases share one object, so order matters: -3 clamps the level to 0, and the refused "high"
  // after it must leave that 0 in place.
  const Case cases[] = {{sy::Value(4.5f), true, 4.5f}, {sy::Value(25), true, 10.0f}, {sy::Value(-3), true, 0.0f},
                        {sy::Value("high"), false, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given.isString() ? c.given.asString() : std::to_string(c.given.asNumber()));
    int before = d.sets;
    EXPECT_EQ(setField(d, "level", c.given, err), c.ok);
    EXPECT_EQ(d.level(), c.level);
    // A refused value never reaches the setter.
    EXPECT_EQ(d.sets, before + (c.ok ? 1 : 0));
    EXPECT_FLOAT_EQ(static_cast<float>(d.type().findField("level")->get(d).asNumber()), c.level);
  }
  ASSERT_TRUE(setField(d, "label", sy::Value("north"), err)) << err;
  EXPECT_EQ(d.label(), "north");
  EXPECT_EQ(d.type().findField("label")->kind, "text");
}

TEST(TypeRegistry, CustomReaderRefusesWithItsOwnMessage) {
  RegistryDial d;
  std::string err;
  EXPECT_TRUE(setField(d, "parity", sy::Value("odd"), err));
  EXPECT_EQ(d.parity, 1);
  EXPECT_EQ(d.type().findField("parity")->get(d).asString(), "odd");
  // A refused value must leave parity at the 1 set just above.
  EXPECT_FALSE(setField(d, "parity", sy::Value(3), err));
  EXPECT_EQ(err, "expected \"even\" or \"odd\"");
  EXPECT_EQ(d.parity, 1);
}

TEST(TypeRegistry, BaseIsNotMadeAloneButLendsItsFields) {
  EXPECT_FALSE(RegistryGauge::staticType().create);
  ASSERT_TRUE(RegistryDial::staticType().create);
  // The factory hands back the object as its base type, hence the casts to RegistryDial below.
  auto made = RegistryDial::staticType().create();
  std::string err;
  EXPECT_TRUE(setField(*made, "level", sy::Value(2), err));
  EXPECT_TRUE(setField(*made, "ticks", sy::Value(7), err));
  EXPECT_EQ(static_cast<RegistryDial&>(*made).level(), 2.0f);
  EXPECT_EQ(static_cast<RegistryDial&>(*made).ticks, 7);
  EXPECT_TRUE(RegistryDial::staticType().isA(RegistryGauge::staticType()));
}

}  // namespace

namespace {

// The initial values here are what the reset test expects back, so change both together.
struct RegistryDefaults {
  static inline int laps = 3;
  static inline std::string driver = "truck1";
  static inline sy::Vec3 spawn{1, 2, 3};
};

}  // namespace

SY_CLASS_FIELD(RegistryDefaults, laps);
SY_CLASS_FIELD(RegistryDefaults, driver);
SY_CLASS_FIELD(RegistryDefaults, spawn);

namespace {

TEST(TypeRegistry, ResetAllRestoresTheDefaultsCapturedAtRegistration) {
  // Each field gets a value different from its default, so a reset that skipped one would show.
  RegistryDefaults::laps = 99;
  RegistryDefaults::driver = "bike6";
  RegistryDefaults::spawn = {0, 0, 0};
  sy::ClassFields::resetAll();
  EXPECT_EQ(RegistryDefaults::laps, 3);
  EXPECT_EQ(RegistryDefaults::driver, "truck1");
  EXPECT_EQ(RegistryDefaults::spawn, sy::Vec3(1, 2, 3));
}

}  // namespace
