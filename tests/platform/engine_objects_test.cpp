// Finding objects, weak references, deferred destroy, components and messages.

#include <functional>
#include <string>
#include <vector>

#include "engine_support.h"

namespace {

// Told to leave, loads another scene; outside a frame that frees its object at once.
class EngLeaver : public sy::Component {
  SY_COMPONENT(EngLeaver)
 public:
  // Static, so the count can still be read after a call has freed the component that made it.
  static inline int calls = 0;
  void leave() {
    // Counting comes before the load, because the load may free this object and nothing of it may
    // be touched afterwards.
    ++calls;
    sy::Engine::get().loadScene("Find");
  }
};

}  // namespace

// The text is the operation name that sendMessage looks up, and such names match exactly, so it
// must stay equal to the "Leave" sent in the message test below.
SY_REGISTER(EngLeaver) { t.op("Leave", &EngLeaver::leave); }

namespace {

using engt::EngineTest;
using engt::log;
using engt::only;
using Strings = std::vector<std::string>;

class EngineObjects : public EngineTest {};

// Gives a lookup result as text, so a test can tell apart objects that share a name: the
// recorder's who() if there is one, else the object's name. Two objects called "Thing" read
// "first" and "second" this way, and null reads "(none)" instead of crashing the comparison.
std::string labelOf(sy::GameObject* o) {
  if (!o) return "(none)";
  auto* r = o->getComponent<EngRecorder>();
  return r ? r->who() : o->name();
}

// ---------------------------------------------------------------- find

TEST_F(EngineObjects, FindByNameAndTag) {
  ASSERT_TRUE(eng().loadSceneNow("Find"));
  struct Case {
    const char* query;
    bool byTag;
    const char* expect;
  };
  // The tag rows follow the same rules as the name rows: "Player" and "player" are different tags,
  // and "Hidden" has no active holder. "Untagged" is the tag an object has when none was set, so
  // it can be searched for like any other.
  const Case cases[] = {
      {"Thing", false, "first"},   // first active in scene order, depth-first
      {"thing", false, "thing"},   // names are case-sensitive
      {"THING", false, "(none)"},
      {"Inner", false, "(none)"},  // under an inactive parent
      {"Shut", false, "(none)"},
      {"Holder", false, "Holder"},
      {"", false, "(none)"},
      {"Player", true, "first"},
      {"player", true, "thing"},
      {"Hidden", true, "(none)"},
      {"Untagged", true, "Holder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    sy::GameObject* o = c.byTag ? eng().findWithTag(c.query) : eng().find(c.query);
    EXPECT_EQ(labelOf(o), c.expect);
  }
  // The two are "first" and "second"; the second one shows itself below, once Holder is asleep.
  EXPECT_EQ(eng().findAllWithTag("Player").size(), 2u);
  EXPECT_EQ(labelOf(eng().findPath("Holder/Thing")), "first");
  // A full path does not get round activity: an inactive step anywhere on it makes the whole path
  // fail.
  EXPECT_EQ(eng().findPath("Shut/Inner"), nullptr);
  EXPECT_EQ(eng().findPath("Holder/Nope"), nullptr);

  // Activity changes what is found.
  sy::GameObject* holder = eng().find("Holder");
  // Only the parent is switched off. Its child "first" keeps its own flag but is no longer active
  // in the hierarchy, so every lookup has to move on to "second".
  holder->setActive(false);
  EXPECT_EQ(labelOf(eng().find("Thing")), "second");
  EXPECT_EQ(labelOf(eng().findWithTag("Player")), "second");
  EXPECT_EQ(eng().findPath("Holder/Thing"), nullptr);
  // Waking the parent must bring back the old answer, so sleeping may not cost an object its place
  // in the search order.
  holder->setActive(true);
  EXPECT_EQ(labelOf(eng().find("Thing")), "first");
}

// The first active object of that name met depth-first, by walking the scene.
sy::GameObject* walked(const std::string& name) {
  // An explicit stack stands in for recursion. This walk uses no name lookup of the engine, which
  // is what makes it a fair yardstick for find().
  std::vector<sy::GameObject*> stack;
  const auto& roots = sy::Engine::get().roots();
  // Pushed backwards so that they pop in scene order. With roots A and B the stack holds B, A; A
  // pops first and its children land above B, so all of A's subtree is seen before B.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    sy::GameObject* o = stack.back();
    stack.pop_back();
    // Skipping here also skips the whole subtree, since children are pushed only further down.
    if (!o->activeInHierarchy()) continue;
    if (o->name() == name) return o;
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(it->get());
  }
  return nullptr;
}

// Lookups in a row go by a table of names: after every kind of change the
// second and later lookups still agree with a walk of the scene.
TEST_F(EngineObjects, FindAgreesWithAWalkOfTheSceneAfterEveryKindOfChange) {
  ASSERT_TRUE(eng().loadSceneNow("Find"));
  sy::GameObject* holder = eng().find("Holder");
  ASSERT_NE(holder, nullptr);
  // The steps build on each other and must run in this order: "and woken" undoes the sleep,
  // "renamed back" undoes the rename, and the frame step destroys the "Inner" made earlier. The
  // load comes last because holder points into the scene that it replaces. In "renamed", Holder
  // itself becomes the first "Thing", since a parent is met before its child.
  const struct {
    const char* change;
    std::function<void()> make;
  } steps[] = {
      {"nothing", [] {}},
      {"a root made", [] { sy::Engine::get().createObject("Thing"); }},
      {"a child made", [&] { sy::Engine::get().createObject("Inner", holder); }},
      {"a parent put to sleep", [&] { holder->setActive(false); }},
      {"and woken", [&] { holder->setActive(true); }},
      {"renamed", [&] { holder->setName("Thing"); }},
      {"renamed back", [&] { holder->setName("Holder"); }},
      {"moved under another", [&] { walked("thing")->transform().setParent(&holder->transform()); }},
      {"destroyed", [&] { sy::Engine::get().destroyImmediate(walked("Thing")); }},
      {"destroyed in a frame",
       [&] {
         inFrame([&] {
           // Checked inside the frame too, while the object is only marked for destruction; the
           // rounds below look again after the frame has freed it.
           sy::Engine::get().destroy(walked("Inner"));
           EXPECT_EQ(sy::Engine::get().find("Inner"), walked("Inner"));
         });
       }},
      {"a scene loaded", [] { sy::Engine::get().loadSceneNow("Find"); }},
  };
  // "Nobody" never exists and "Shut" is inactive, so misses are compared as well: both sides must
  // then give null.
  const char* names[] = {"Thing", "thing", "Holder", "Inner", "Shut", "Nobody"};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.change);
    s.make();
    // One round would not do: the first lookup after a change may be answered without the table,
    // so the names are asked for again with nothing changed in between.
    for (int round = 0; round < 2; ++round)
      for (const char* n : names) {
        SCOPED_TRACE(n);
        // Pointers are compared, not labels, so another object of the same name cannot pass for
        // the right one.
        EXPECT_EQ(eng().find(n), walked(n));
      }
  }
}

// While it is being destroyed an object's own hooks no longer find it, even
// right after lookups that found it.
TEST_F(EngineObjects, AnObjectBeingDestroyedIsNotFoundFromItsHooks) {
  ASSERT_TRUE(eng().loadSceneNow("Find"));
  sy::GameObject* first = eng().find("Thing");
  ASSERT_EQ(labelOf(first), "first");
  ASSERT_EQ(eng().find("Thing"), first);  // the second lookup goes by the table
  std::vector<std::string> seen;
  // The lookup has to happen inside the hook, as the object is gone by the time destroyImmediate
  // returns.
  EngRecorder::spy = [&](EngRecorder& r, const std::string& hook) {
    if (hook == "onDisable" || hook == "onDestroy") seen.push_back(hook + ":" + labelOf(sy::Engine::get().find("Thing")));
    (void)r;
  };
  eng().destroyImmediate(first);
  // The spy holds a reference to seen, so it is removed before seen goes out of scope.
  EngRecorder::spy = nullptr;
  // Already in onDisable, the earlier of the two hooks, the search passes over the dying object
  // and reaches "second".
  EXPECT_EQ(seen, (Strings{"onDisable:second", "onDestroy:second"}));
}

TEST_F(EngineObjects, FindIncludesSurvivorsAheadOfTheNewScene) {
  // Keep leaves survivors behind: "keeper" and its child "kept", which is also named "Thing". As
  // survivors stand ahead of the new roots, "kept" now answers where "first" did in a fresh Find
  // scene.
  ASSERT_TRUE(eng().loadSceneNow("Keep"));
  ASSERT_TRUE(eng().loadSceneNow("Find"));
  EXPECT_EQ(labelOf(eng().find("Thing")), "kept");
  EXPECT_EQ(labelOf(eng().find("Keeper")), "keeper");
  EXPECT_EQ(eng().find("Passing"), nullptr);
  // Component searches skip inactive objects unless asked.
  EXPECT_EQ(eng().findComponent<EngRecorder>()->who(), "keeper");
  EXPECT_EQ(eng().findComponents<EngRecorder>().size(), 4u);  // keeper, kept, first, second
  // The search by type name returns the base type, so the cast is right only while the text names
  // the same class as the cast.
  EXPECT_EQ(static_cast<EngRecorder*>(eng().findComponent("EngRecorder"))->who(), "keeper");
  EXPECT_EQ(eng().findComponent("NoSuchType"), nullptr);
}

// The tree is root > mid > off, with off inactive. EngOther sits on root, one recorder on mid and
// one on off, so each search below has one right answer for each setting of the inactive flag.
TEST_F(EngineObjects, ComponentLookups) {
  sy::GameObject* root = eng().createObject("root");
  sy::GameObject* mid = eng().createObject("mid", root);
  sy::GameObject* off = eng().createObject("off", mid);
  off->setActive(false);
  auto* deep = off->addComponent<EngRecorder>();
  auto* midRec = mid->addComponent<EngRecorder>();
  auto* other = root->addComponent<EngOther>();
  EXPECT_EQ(root->getComponent<EngRecorder>(), nullptr);
  EXPECT_EQ(root->getComponent<EngOther>(), other);
  EXPECT_EQ(root->getComponent("EngOther"), other);
  EXPECT_EQ(root->getComponentInChildren<EngRecorder>(), midRec);
  // The starting object gets no exception: off is inactive, so even its own recorder is skipped
  // unless inactive ones are asked for.
  EXPECT_EQ(off->getComponentInChildren<EngRecorder>(), nullptr);
  EXPECT_EQ(off->getComponentInChildren<EngRecorder>(true), deep);
  EXPECT_EQ(root->getComponentsInChildren<EngRecorder>().size(), 1u);
  EXPECT_EQ(root->getComponentsInChildren<EngRecorder>(true).size(), 2u);
  // The upward search may start from an inactive object; it climbs past mid, which has no
  // EngOther, to root.
  EXPECT_EQ(off->getComponentInParent<EngOther>(), other);
  EXPECT_EQ(root->tag(), "Untagged");
  sy::log::Capture cap;
  EXPECT_EQ(root->addComponent("NoSuchType"), nullptr);
  EXPECT_TRUE(cap.containsSubstring("NoSuchType"));
  // Added only after the searches above, because a recorder on root would change their results and
  // counts.
  auto* byName = static_cast<EngRecorder*>(root->addComponent("EngRecorder"));
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName->speed, 1.5f);  // class defaults
}

// ------------------------------------------------------- weak references

TEST_F(EngineObjects, ReferencesReadEmptyOnceTheObjectIsGone) {
  sy::GameObject* parent = eng().createObject("parent");
  sy::GameObject* child = eng().createObject("child", parent);
  auto* comp = child->addComponent<EngRecorder>();
  sy::Ref<sy::GameObject> rp(parent), rc(child);
  sy::Ref<EngRecorder> rcomp(comp);
  // A reference to the base class made from one to the derived class must go empty together with
  // it.
  sy::Ref<sy::Component> rbase(rcomp);
  EXPECT_TRUE(rp && rc && rcomp && rbase);
  EXPECT_EQ(rcomp.get(), comp);
  // Starts false, so the check after the frame also fails if the frame's body never ran.
  bool duringFrame = false;
  inFrame([&] {
    eng().destroy(parent);
    // Still there until the end of the frame, but no longer found.
    duringFrame = rp && rc && rcomp && rc->name() == "child";
    EXPECT_EQ(eng().find("child"), nullptr);
    // Destroying the parent marks the child at once, not only when the frame ends.
    EXPECT_TRUE(parent->isDestroyPending());
    EXPECT_TRUE(child->isDestroyPending());
  });
  EXPECT_TRUE(duringFrame);
  EXPECT_FALSE(rp);
  EXPECT_FALSE(rc);
  EXPECT_FALSE(rcomp);
  EXPECT_FALSE(rbase);
  // A dead reference must hand out null, not the old address, or callers that use get() would
  // reach freed memory.
  EXPECT_EQ(rcomp.get(), nullptr);
  EXPECT_TRUE(eng().roots().empty());

  // Outside a frame (tools, before the first frame) it goes at once.
  sy::GameObject* now = eng().createObject("now");
  sy::Ref<sy::GameObject> rn(now);
  eng().destroy(now);
  EXPECT_FALSE(rn);
  EXPECT_TRUE(eng().roots().empty());

  // A reference that never pointed anywhere reads the same as one whose object has died.
  sy::Ref<sy::GameObject> none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.get(), nullptr);
}

TEST_F(EngineObjects, DestroyingAComponentLeavesTheObject) {
  sy::GameObject* o = eng().createObject("o");
  auto* rec = o->addComponent<EngRecorder>();
  sy::Ref<sy::GameObject> ro(o);
  sy::Ref<EngRecorder> rr(rec);
  // Given a component, destroy removes just that component at the end of the frame; the object and
  // the reference to it stay.
  inFrame([&] { eng().destroy(rec); });
  EXPECT_TRUE(ro);
  EXPECT_FALSE(rr);
  EXPECT_EQ(o->getComponent<EngRecorder>(), nullptr);
  EXPECT_EQ(only("onDestroy").size(), 1u);
}

// -------------------------------------------------------------- destroy

TEST_F(EngineObjects, DestroyIsDeferredButHooksStopAtOnce) {
  // The order of creation decides whose update runs first. With B first, B has already updated
  // when A destroys it, so "B:update" is logged; with A first, B is marked before its turn and
  // must not update at all.
  for (bool victimFirst : {false, true}) {
    SCOPED_TRACE(victimFirst);
    eng().reset();
    log().clear();
    if (victimFirst) recorder("B");
    recorder("A");
    if (!victimFirst) recorder("B");
    sy::GameObject* b = eng().find("B");
    // A full frame first, so creation and start hooks are over and the log cleared below holds
    // only the frame under test.
    frames(1);
    EngRecorder::spy = [b](EngRecorder& r, const std::string& hook) {
      if (r.who() == "A" && hook == "update") sy::Engine::get().destroy(b);
    };
    bool seenInGui = false;
    sy::Ref<sy::GameObject> rb(b);
    // The end of the GUI pass comes later in the frame than update, so a reference still alive
    // here shows that the object outlasts the call to destroy.
    eng().hooks().guiEnd = [&] { seenInGui = static_cast<bool>(rb); };
    log().clear();
    frames(1);
    // B's fixed steps are filtered out, as their number is not what this test is about.
    Strings bHooks;
    for (const auto& e : only("B:"))
      if (e != "B:fixedUpdate") bHooks.push_back(e);
    Strings expect = victimFirst ? Strings{"B:update", "B:onDisable", "B:onDestroy"}
                                 : Strings{"B:onDisable", "B:onDestroy"};
    EXPECT_EQ(bHooks, expect);
    EXPECT_TRUE(seenInGui);
    EXPECT_FALSE(rb);
    // onDestroy comes after every other hook of the frame.
    EXPECT_EQ(log().back(), "B:onDestroy");
    EngRecorder::spy = nullptr;
    // This hook refers to locals of the loop body, so it must be gone before the next pass runs
    // reset() and more frames.
    eng().hooks().guiEnd = nullptr;
  }
}

// Three roots, A, B and D, with C as a child of B. D is destroyed from B's onDestroy, when the
// frame's destruction is already under way.
TEST_F(EngineObjects, DestroyHooksMayDestroyMoreInTheSameFrame) {
  recorder("A");
  sy::GameObject* b = eng().createObject("B");
  b->addComponent<EngRecorder>();
  recorder("C", b);
  sy::GameObject* d = eng().createObject("D");
  d->addComponent<EngRecorder>();
  frames(1);
  sy::Ref<sy::GameObject> rd(d);
  EngRecorder::spy = [d](EngRecorder& r, const std::string& hook) {
    if (r.who() == "B" && hook == "onDestroy") sy::Engine::get().destroy(d);
  };
  log().clear();
  inFrame([&] { eng().destroy(b); });
  // D was asked for during B's hook yet comes after C: the subtree being destroyed is finished
  // before the new request is served, still within the same frame.
  EXPECT_EQ(only("onDestroy"), (Strings{"B:onDestroy", "C:onDestroy", "D:onDestroy"}));
  EXPECT_FALSE(rd);
  // Only A is left.
  EXPECT_EQ(eng().roots().size(), 1u);
}

TEST_F(EngineObjects, DestroyFromACreationHookDuringASceneLoad) {
  // Every creation hook of Keep's "Passing" object destroys it.
  EngRecorder::spy = [](EngRecorder& r, const std::string& hook) {
    if (r.who() == "passing" && hook == "awake") sy::Engine::get().destroy(&r.gameObject());
  };
  ASSERT_TRUE(eng().loadSceneNow("Keep"));
  EXPECT_EQ(eng().find("Passing"), nullptr);
  // The rest of the scene must load as usual although one of its objects gave up halfway.
  EXPECT_NE(eng().find("Keeper"), nullptr);
  // No onEnable after awake, and so no onDisable either: an object destroyed in awake goes
  // straight to onDestroy.
  EXPECT_EQ(only("passing:"), (Strings{"passing:awake", "passing:onDestroy"}));
  frames(2);
  EXPECT_TRUE(only("passing:update").empty());
}

// --------------------------------------------------------------- messages

TEST_F(EngineObjects, MessagesReachOnlyComponentsWithTheOperation) {
  // This object has a receiver for "Ping" (the recorder) and one for "Poke" (EngOther), so each
  // message must reach one component and pass over the other. The result tells whether any
  // component took it.
  sy::GameObject* o = eng().createObject("o");
  auto* rec = o->addComponent<EngRecorder>();
  auto* other = o->addComponent<EngOther>();
  sy::GameObject* plain = eng().createObject("plain");
  plain->addComponent<EngOther>();
  sy::log::Capture cap;
  EXPECT_TRUE(o->sendMessage("Ping"));
  EXPECT_EQ(rec->pings, 1);
  EXPECT_EQ(other->value, 0);
  EXPECT_TRUE(o->sendMessage("Poke"));
  EXPECT_EQ(other->value, 1);
  EXPECT_FALSE(plain->sendMessage("Ping"));
  EXPECT_FALSE(o->sendMessage("ping"));  // operation names are exact
  EXPECT_EQ(cap.lines().size(), 0u);     // no receiver is not an error

  sy::Value seven(7), hi("hi");
  EXPECT_TRUE(o->sendMessage("Take", seven));
  EXPECT_TRUE(o->sendMessage("Say", hi));
  int eight = 8;
  // The same operation must accept a plain C++ int wrapped as an argument, not only a sy::Value.
  EXPECT_TRUE(o->sendMessage("Take", sy::Arg::object(eight)));
  EXPECT_EQ(only("o:Take=7").size(), 1u);
  EXPECT_EQ(only("o:Say=hi").size(), 1u);
  EXPECT_EQ(only("o:Take=8").size(), 1u);
}

// The second receiver sits on the object the first one's scene load freed:
// it must not be called.
TEST_F(EngineObjects, AMessageStopsWhenAReceiverLoadsASceneAtOnce) {
  ASSERT_TRUE(eng().loadSceneNow("Keep"));
  // Not marked to outlive a load, so the first "Leave" frees it together with the second receiver.
  sy::GameObject* o = eng().createObject("leaving");
  o->addComponent<EngLeaver>();
  o->addComponent<EngLeaver>();
  EngLeaver::calls = 0;
  // Still true: one component did take the message before the object went away.
  EXPECT_TRUE(o->sendMessage("Leave"));
  EXPECT_EQ(EngLeaver::calls, 1);
  EXPECT_EQ(eng().sceneName(), "Find");
  EXPECT_EQ(eng().find("leaving"), nullptr);
}

// --------------------------------------------------------- transforms

TEST_F(EngineObjects, ReparentingKeepsTheWorldPose) {
  // The parent is moved, turned and scaled at once, so a setParent that forgot any of the three
  // would shift the child.
  sy::GameObject* parent = eng().createObject("parent");
  parent->transform().setLocalPosition({5, 0, 0});
  parent->transform().setLocalEulerAngles({0, 90, 0});
  parent->transform().setLocalScale({2, 2, 2});
  sy::GameObject* o = eng().createObject("o");
  o->transform().setLocalPosition({1, 2, 3});
  o->transform().setLocalEulerAngles({0, 30, 0});
  o->transform().setParent(&parent->transform());
  EXPECT_NEAR(o->transform().position().x, 1, 1e-5f);
  EXPECT_NEAR(o->transform().position().y, 2, 1e-5f);
  EXPECT_NEAR(o->transform().position().z, 3, 1e-5f);
  EXPECT_NEAR(o->transform().eulerAngles().y, 30, 1e-3f);
  // World scale stays 1 under a parent scaled by 2, which means the child's local scale has become
  // 0.5.
  EXPECT_NEAR(o->transform().lossyScale().x, 1, 1e-5f);
  sy::Vec3 back = o->transform().inverseTransformPoint(o->transform().transformPoint({0.5f, -1, 2}));
  EXPECT_NEAR(back.x, 0.5f, 1e-5f);
  EXPECT_NEAR(back.y, -1, 1e-5f);
  EXPECT_NEAR(back.z, 2, 1e-5f);
  // A parent's turn carries the child round.
  parent->transform().setLocalEulerAngles({0, 180, 0});
  // The child is at (-4, 2, 3) from the parent's position (5, 0, 0). Going from 90 to 180 degrees
  // turns that offset by 90 degrees to (3, 2, 4), which puts the child at (8, 2, 4).
  EXPECT_NEAR(o->transform().position().x, 8, 1e-4f);
  EXPECT_NEAR(o->transform().position().z, 4, 1e-4f);
  // Refused: a child of its own descendant.
  sy::log::Capture cap;
  // The object is already a child of parent, so this would close a loop. It must be refused with
  // one error, leaving parent a root.
  parent->transform().setParent(&o->transform());
  EXPECT_EQ(parent->transform().parent(), nullptr);
  EXPECT_EQ(cap.count(sy::log::Level::Error), 1u);
  // Under an inactive parent the object leaves the hierarchy's activity.
  sy::GameObject* shut = eng().createObject("shut");
  shut->setActive(false);
  // With false the local values are kept instead of the world pose. The new parent is unmoved,
  // unturned and unscaled, so local and world position come out equal.
  o->transform().setParent(&shut->transform(), false);
  EXPECT_FALSE(o->activeInHierarchy());
  // The object's own flag is untouched; only the parent's state makes it inactive.
  EXPECT_TRUE(o->activeSelf());
  EXPECT_EQ(o->transform().localPosition(), o->transform().position());
}

TEST_F(EngineObjects, Layers) {
  EXPECT_EQ(sy::layerIndex("Default"), 0);
  EXPECT_EQ(sy::layerIndex("Ignore Raycast"), 2);
  int moto = sy::layerIndex("EngTestMotorcycle");
  // Names other than the fixed ones get an index from 8 up, and asking again must give the same
  // index, or objects on one layer would end up on two.
  EXPECT_GE(moto, 8);
  EXPECT_EQ(sy::layerIndex("EngTestMotorcycle"), moto);
  EXPECT_EQ(sy::layerName(moto), "EngTestMotorcycle");
  // An index without a name gives empty text.
  EXPECT_EQ(sy::layerName(40), "");
}

}  // namespace
