/*
 * Exercises the event dispatcher: subscribing, dispatching, changing lists in the middle of a
 * dispatch, and living through scene changes. A test makes an EventManager or loads a scene
 * holding one, subscribes objects by event name and function name, dispatches, then checks what
 * the probe components recorded and what was logged. The manager keeps its instance and created
 * flag in statics, so the fixture clears them around every test. Destruction and scene loading
 * requested inside a frame take effect at its end, and some tests therefore run their code from
 * within a frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "events/CustomEvent.h"
#include "events/CustomEvents.h"
#include "events/EventManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/TypeInfo.h"

// A subscriber: records what reaches it, optionally acts while handling it.
class EventProbe : public sy::Component {
  SY_COMPONENT(EventProbe)
 public:
  std::vector<std::string> got;  // "function:type"
  // Grows only for events that carry a "value" argument, so it can be shorter than got.
  std::vector<sy::Value> payload;
  // Lets a test act from inside a handler, such as unsubscribing others or dispatching again. It
  // may be left empty.
  std::function<void(const CustomEvent&)> during;
  void onTest(const CustomEvent& e) { take("onTest", e); }
  void onOther(const CustomEvent& e) { take("onOther", e); }

 private:
  // Records the call before running the hook, so a hook that removes its own subscription, or
  // dispatches another event, still finds this call already listed in first place.
  void take(const char* fn, const CustomEvent& e) {
    got.push_back(std::string(fn) + ":" + e.type());
    if (auto it = e.arguments().find("value"); it != e.arguments().end()) payload.push_back(it->second);
    if (during) during(e);
  }
};
// Subscriptions hold a function's name as text, so a handler can be reached only under a name
// registered here. A name without an entry is skipped when the event is dispatched.
SY_REGISTER(EventProbe) {
  t.op("onTest", &EventProbe::onTest).op("onOther", &EventProbe::onOther);
}

// Unsubscribes from everything while being destroyed.
class EventLeaver : public sy::Component {
  SY_COMPONENT(EventLeaver)
 public:
  void onTest(const CustomEvent&) { ++heard; }
  // The manager can be gone before this object is, for example while the engine shuts down, so the
  // instance is checked before use.
  void onDestroy() override {
    if (EventManager::instance) EventManager::instance->removeAllEventListeners(&gameObject());
  }
  // Must stay 0 in the test that uses it: an object whose destruction has been requested gets no
  // more events.
  int heard = 0;
};
SY_REGISTER(EventLeaver) { t.op("onTest", &EventLeaver::onTest); }

// Has no operation the dispatcher sends.
class EventDeaf : public sy::Component {
  SY_COMPONENT(EventDeaf)
};
SY_REGISTER(EventDeaf) {}

namespace {

using sy::log::Level;

class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sy::log::setConsole(false);
    resetAll();
    // Set once per test. The tests that call resetAll again and go on to load scenes rely on the
    // engine's reset leaving this root in place.
    sy::Engine::get().setAssetRoot(std::string(STUNTYARD_FIXTURE_DIR) + "/events");
  }
  void TearDown() override {
    // Resetting while the console is still off keeps messages from the teardown out of the test
    // output.
    resetAll();
    sy::log::setConsole(true);
  }
  // The engine goes first, since components being destroyed may still ask for the manager through
  // instance. The two statics do not belong to any scene, so they are cleared by hand; a created
  // flag left set could make the next test's manager count as a duplicate.
  static void resetAll() {
    sy::Engine::get().reset();
    EventManager::instance.reset();
    EventManager::_created = false;
  }
  // Adding the component is enough to fill EventManager::instance. The object's name matters,
  // because the class field for instance reads back as that name.
  static EventManager* makeManager() {
    sy::GameObject* o = sy::Engine::get().createObject("Event Manager");
    return o->addComponent<EventManager>();
  }
  // Names need not be unique, since subscribers are told apart by object. The parent is given only
  // where a test needs a subscriber beneath another object.
  static EventProbe* probe(const std::string& name, sy::GameObject* parent = nullptr) {
    return sy::Engine::get().createObject(name, parent)->addComponent<EventProbe>();
  }
  static sy::GameObject* obj(EventProbe* p) { return &p->gameObject(); }
  static void frame() { sy::Engine::get().runFrame(1.0f / 60); }
  // Runs one frame with `fn` called from inside it (in the GUI pass).
  static void inFrame(std::function<void()> fn) {
    // Keeps fn to a single call even if the GUI pass begins more than once in the frame.
    bool once = true;
    sy::Engine::get().hooks().guiBegin = [&] {
      if (once) {
        once = false;
        fn();
      }
    };
    frame();
    // The hook holds references to fn and to the local flag, so it has to be removed before this
    // function returns; a later frame would otherwise use dead variables.
    sy::Engine::get().hooks().guiBegin = nullptr;
  }
};

// ------------------------------------------------------------ dispatch lines

TEST_F(EventsTest, DispatchOfANameNeverRecordedWarns) {
  EventManager* m = makeManager();
  sy::log::Capture cap;
  EXPECT_FALSE(m->dispatchEvent(CustomEvent("nosuch")));
  ASSERT_EQ(cap.lines().size(), 1u);
  EXPECT_TRUE(cap.contains(Level::Warning, "Event Manager: Event \"nosuch\" triggered has no listeners!"));
  // Dispatching an unknown name does not record it, unlike asking about a listener, which does.
  EXPECT_FALSE(m->checkForEvent("nosuch"));

  m->allowWarningOutputs = false;
  cap.clear();
  EXPECT_FALSE(m->dispatchEvent(CustomEvent("nosuch")));
  EXPECT_TRUE(cap.lines().empty());
}

TEST_F(EventsTest, DispatchLineCountsRecords) {
  struct Case {
    int subscribers;
    const char* line;
  };
  const Case cases[] = {
      {0, "Event Manager: Event ev dispatched to 0 listeners."},
      {1, "Event Manager: Event ev dispatched to 1 listener."},
      {2, "Event Manager: Event ev dispatched to 2 listeners."},
      {3, "Event Manager: Event ev dispatched to 3 listeners."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subscribers);
    resetAll();
    EventManager* m = makeManager();
    // Recording the name first separates the case of zero listeners from an unknown name: the
    // former logs a debug line, the latter a warning.
    m->recordEvent("ev");
    std::vector<EventProbe*> probes;
    for (int i = 0; i < c.subscribers; ++i) {
      probes.push_back(probe("p" + std::to_string(i)));
      ASSERT_TRUE(m->addEventListener("ev", obj(probes.back()), "onTest"));
    }
    sy::log::Capture cap;
    // The result is false even when probes were reached, so it does not tell a caller whether the
    // event was delivered.
    EXPECT_FALSE(m->dispatchEvent(CustomEvent("ev")));
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0].level, Level::Debug);
    EXPECT_EQ(cap.lines()[0].text, c.line);
    for (EventProbe* p : probes) EXPECT_EQ(p->got, std::vector<std::string>{"onTest:ev"});

    m->allowDebugOutputs = false;
    cap.clear();
    m->dispatchEvent(CustomEvent("ev"));
    EXPECT_TRUE(cap.lines().empty());
  }
}

TEST_F(EventsTest, SubscribersReachedInOrderWithTheEventAndItsArguments) {
  EventManager* m = makeManager();
  std::vector<std::string> order;
  EventProbe* a = probe("a");
  EventProbe* b = probe("b");
  EventProbe* c = probe("c");
  // Subscribed as c, a, b although created as a, b, c. The expected order therefore proves that
  // delivery follows the subscription list and not creation order or names.
  for (EventProbe* p : {c, a, b}) {
    p->during = [&order, p](const CustomEvent&) { order.push_back(p->name()); };
    m->addEventListener("ev", obj(p), "onTest");
  }
  CustomEvent e("ev");
  e.arguments()["value"] = sy::Value(42);
  m->dispatchEvent(e);
  EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "b"}));
  ASSERT_EQ(a->payload.size(), 1u);
  EXPECT_EQ(a->payload[0], sy::Value(42));
}

TEST_F(EventsTest, ObjectsWithoutTheOperationAreSkippedSilently) {
  EventManager* m = makeManager();
  sy::GameObject* deaf = sy::Engine::get().createObject("deaf");
  deaf->addComponent<EventDeaf>();
  EventProbe* p = probe("p");
  m->addEventListener("ev", deaf, "onTest");
  // This object does have handlers, but none under the requested name. Subscribing succeeds
  // anyway, and the mismatch shows only as a silent skip when the event is dispatched.
  m->addEventListener("ev", obj(p), "onMissing");
  EventProbe* q = probe("q");
  m->addEventListener("ev", obj(q), "onOther");
  sy::log::Capture cap;
  m->dispatchEvent(CustomEvent("ev"));
  EXPECT_EQ(cap.count(Level::Warning) + cap.count(Level::Error), 0u);
  EXPECT_TRUE(p->got.empty());
  EXPECT_EQ(q->got, std::vector<std::string>{"onOther:ev"});
}

// ------------------------------------------------------------ subscriptions

TEST_F(EventsTest, SecondSubscriptionIsRefusedAndTheFirstFunctionWins) {
  EventManager* m = makeManager();
  EventProbe* a = probe("Subscriber A");
  EXPECT_TRUE(m->addEventListener("ev", obj(a), "onTest"));
  sy::log::Capture cap;
  EXPECT_FALSE(m->addEventListener("ev", obj(a), "onOther"));
  EXPECT_TRUE(cap.contains(Level::Warning, "Event Manager: Listener: Subscriber A is already in list for event: ev"));
  // Repeating the very same function is refused too, since the check looks at the object and the
  // event and not at the function.
  EXPECT_FALSE(m->addEventListener("ev", obj(a), "onTest"));
  ASSERT_EQ(m->_listeners["ev"].size(), 1u);
  EXPECT_EQ(m->_listeners["ev"][0].function, "onTest");
  // The record is named after the instance id and not the object's visible name, which is what
  // keeps two objects with equal names apart.
  EXPECT_EQ(m->_listeners["ev"][0].name, std::to_string(obj(a)->instanceId()));
  m->dispatchEvent(CustomEvent("ev"));
  EXPECT_EQ(a->got, std::vector<std::string>{"onTest:ev"});

  m->allowWarningOutputs = false;
  cap.clear();
  // Calling recordListener directly meets the same refusal. With warnings off, only the false
  // result reports it.
  EXPECT_FALSE(m->recordListener("ev", obj(a), "onOther"));
  EXPECT_TRUE(cap.lines().empty());
}

TEST_F(EventsTest, SameNameDifferentObjectsAreDifferentSubscribers) {
  EventManager* m = makeManager();
  EventProbe* a = probe("twin");
  EventProbe* b = probe("twin");
  EXPECT_TRUE(m->addEventListener("ev", obj(a), "onTest"));
  EXPECT_TRUE(m->addEventListener("ev", obj(b), "onTest"));
  EXPECT_EQ(m->_listeners["ev"].size(), 2u);
}

TEST_F(EventsTest, AddRefusesMissingNameOrListener) {
  EventManager* m = makeManager();
  EventProbe* a = probe("a");
  EventProbe* doomed = probe("doomed");
  // Has to run inside a frame: the destroyed object then still exists until the frame ends, so the
  // pointer is not null and the manager must notice the pending destruction by itself.
  inFrame([&] {
    // Destroy requested this frame: the object is on its way out.
    sy::Engine::get().destroy(obj(doomed));
    sy::log::Capture cap;
    EXPECT_FALSE(m->addEventListener("ev", obj(doomed), "onTest"));
    EXPECT_TRUE(cap.contains(Level::Warning,
                             "Event Manager: AddListener failed due to no listener or event name specified."));
  });
  sy::log::Capture cap;
  // A null name counts as missing, while the empty name used further down is accepted. The third
  // call below takes the name as a std::string, so both ways of passing it are covered.
  EXPECT_FALSE(m->addEventListener(nullptr, obj(a), "onTest"));
  EXPECT_FALSE(m->addEventListener("ev", nullptr, "onTest"));
  EXPECT_FALSE(m->addEventListener(std::string("ev"), nullptr, "onTest"));
  EXPECT_EQ(cap.count(Level::Warning), 3u);
  for (const auto& l : cap.lines())
    EXPECT_EQ(l.text, "Event Manager: AddListener failed due to no listener or event name specified.");
  // A refused subscription must leave nothing behind, not even the event's name.
  EXPECT_FALSE(m->checkForEvent("ev"));
  // An empty name is a name; the function is not checked.
  EXPECT_TRUE(m->addEventListener("", obj(a), ""));
  EXPECT_TRUE(m->checkForEvent(""));

  m->allowWarningOutputs = false;
  cap.clear();
  EXPECT_FALSE(m->addEventListener(nullptr, obj(a), "onTest"));
  EXPECT_TRUE(cap.lines().empty());
}

TEST_F(EventsTest, QueriesAndRemovals) {
  EventManager* m = makeManager();
  EventProbe* a = probe("a");
  EventProbe* b = probe("b");
  // Asking about a listener records the name.
  EXPECT_FALSE(m->checkForEvent("ev"));
  EXPECT_FALSE(m->checkForListener("ev", obj(a)));
  EXPECT_TRUE(m->checkForEvent("ev"));
  EXPECT_TRUE(m->_listeners["ev"].empty());

  // Removing from an unknown event gives false and does not record the name, in contrast to
  // checkForListener above.
  EXPECT_FALSE(m->removeEventListener("never", obj(a)));
  EXPECT_FALSE(m->checkForEvent("never"));
  EXPECT_FALSE(m->removeEventListener("ev", obj(a)));
  m->addEventListener("ev", obj(a), "onTest");
  m->addEventListener("ev", obj(b), "onTest");
  EXPECT_TRUE(m->removeEventListener("ev", obj(a)));
  EXPECT_FALSE(m->removeEventListener("ev", obj(a)));
  EXPECT_FALSE(m->checkForListener("ev", obj(a)));
  EXPECT_TRUE(m->checkForListener("ev", obj(b)));

  EXPECT_TRUE(m->recordEvent("ev"));
  EXPECT_EQ(m->_listeners["ev"].size(), 1u);  // recording again keeps the list
  // Deleting drops the name together with b's subscription, which was still in the list. The
  // dispatch below is then treated like one for a name that was never recorded: it warns and
  // reaches nobody.
  EXPECT_TRUE(m->deleteEvent("ev"));
  EXPECT_FALSE(m->deleteEvent("ev"));
  EXPECT_FALSE(m->checkForEvent("ev"));
  sy::log::Capture cap;
  m->dispatchEvent(CustomEvent("ev"));
  EXPECT_EQ(cap.count(Level::Warning), 1u);
  EXPECT_TRUE(b->got.empty());
}

TEST_F(EventsTest, RemoveAllTakesTheListenerOffEveryEvent) {
  EventManager* m = makeManager();
  EventProbe* a = probe("a");
  EventProbe* b = probe("b");
  for (const char* ev : {"e1", "e2", "e3"}) m->addEventListener(ev, obj(a), "onTest");
  m->addEventListener("e2", obj(b), "onOther");
  // Takes a out of three lists in one call. The b record in "e2" sits in the same list as one of
  // them and must survive.
  m->removeAllEventListeners(obj(a));
  for (const char* ev : {"e1", "e2", "e3"}) {
    SCOPED_TRACE(ev);
    EXPECT_TRUE(m->checkForEvent(ev));  // names stay recorded
    EXPECT_FALSE(m->checkForListener(ev, obj(a)));
  }
  EXPECT_TRUE(m->checkForListener("e2", obj(b)));
  for (const char* ev : {"e1", "e2", "e3"}) m->dispatchEvent(CustomEvent(ev));
  EXPECT_TRUE(a->got.empty());
  EXPECT_EQ(b->got, std::vector<std::string>{"onOther:e2"});
}

TEST_F(EventsTest, UnsubscribeFromOwnDestroyHookWorksOtherwiseTheRecordWaits) {
  EventManager* m = makeManager();
  sy::GameObject* lo = sy::Engine::get().createObject("leaver");
  lo->addComponent<EventLeaver>();
  EventProbe* stays = probe("stays");
  for (const char* ev : {"e1", "e2"}) {
    m->addEventListener(ev, lo, "onTest");
    m->addEventListener(ev, obj(stays), "onTest");
  }
  inFrame([&] {
    sy::Engine::get().destroy(lo);
    // Both objects are destroyed in the same way; the difference is that only the leaver
    // unsubscribes in its destroy hook.
    sy::Engine::get().destroy(obj(stays));
    // Until the end of the frame neither receives anything.
    m->dispatchEvent(CustomEvent("e1"));
    EXPECT_EQ(lo->getComponent<EventLeaver>()->heard, 0);
    EXPECT_TRUE(stays->got.empty());
  });
  // The leaver is off both lists; the other record waits for the next load.
  for (const char* ev : {"e1", "e2"}) {
    // One record is left of two. Its listener reference is empty because the object has gone, so
    // it belongs to the probe that did not unsubscribe. Such a record costs a skip on each
    // dispatch until it is cleaned up.
    ASSERT_EQ(m->_listeners[ev].size(), 1u);
    EXPECT_FALSE(m->_listeners[ev][0].listener);
  }
  m->dispatchEvent(CustomEvent("e2"));  // a dead record is skipped
}

// ------------------------------------------------------------------ activity

TEST_F(EventsTest, InactiveSubscriberIsSkippedAndReachedOnceActiveAgain) {
  EventManager* m = makeManager();
  EventProbe* a = probe("a");
  EventProbe* b = probe("b");
  sy::GameObject* panel = sy::Engine::get().createObject("panel");
  EventProbe* button = probe("button", panel);
  for (EventProbe* p : {a, b, button}) m->addEventListener("ev", obj(p), "onTest");
  obj(a)->setActive(false);
  panel->setActive(false);  // only the subscriber's own flag counts
  m->dispatchEvent(CustomEvent("ev"));
  EXPECT_TRUE(a->got.empty());
  EXPECT_EQ(b->got.size(), 1u);
  EXPECT_EQ(button->got.size(), 1u);
  // Being inactive only suspends delivery. The record keeps its place, so the object hears the
  // next event after being switched on without subscribing again.
  EXPECT_EQ(m->_listeners["ev"].size(), 3u);  // kept
  obj(a)->setActive(true);
  m->dispatchEvent(CustomEvent("ev"));
  EXPECT_EQ(a->got.size(), 1u);
  EXPECT_EQ(b->got.size(), 2u);
}

// ------------------------------------------------------- during a dispatch

TEST_F(EventsTest, ChangesDuringADispatchAreSafe) {
  EventManager* m = makeManager();
  EventProbe* a = probe("a");
  EventProbe* b = probe("b");
  EventProbe* c = probe("c");
  EventProbe* late = probe("late");
  m->addEventListener("ev", obj(a), "onTest");
  m->addEventListener("ev", obj(b), "onTest");
  m->addEventListener("ev", obj(c), "onTest");
  // a unsubscribes itself and b, and subscribes a newcomer; c re-dispatches
  // another event and grows a long list so the live vector reallocates.
  a->during = [&](const CustomEvent&) {
    m->removeEventListener("ev", obj(a));
    // b stands behind a in the list and has not been called yet. The dispatch must look at the
    // current subscriptions before each call, or b would still be reached.
    m->removeEventListener("ev", obj(b));
    m->addEventListener("ev", obj(late), "onTest");
  };
  std::vector<EventProbe*> many;
  c->during = [&](const CustomEvent& e) {
    // c also listens to "nested" with this same hook in place. Without this return, the nested
    // event would dispatch itself again without end.
    if (e.type() != "ev") return;
    for (int i = 0; i < 64; ++i) {
      many.push_back(probe("m" + std::to_string(i)));
      // 64 additions make the list outgrow its storage while it is being walked, so a dispatch
      // that kept a reference or an iterator into it would read freed memory.
      m->addEventListener("ev", obj(many.back()), "onOther");
    }
    m->dispatchEvent(CustomEvent("nested"));
  };
  m->addEventListener("nested", obj(c), "onOther");
  m->dispatchEvent(CustomEvent("ev"));
  EXPECT_EQ(a->got, std::vector<std::string>{"onTest:ev"});
  EXPECT_TRUE(b->got.empty());  // removed before its turn
  // The nested event is delivered in full from inside the outer handler, so the order is the outer
  // call and then the nested one.
  EXPECT_EQ(c->got, (std::vector<std::string>{"onTest:ev", "onOther:nested"}));
  EXPECT_TRUE(late->got.empty());  // joined after the dispatch began
  for (EventProbe* p : many) EXPECT_TRUE(p->got.empty());

  // With the hooks cleared, the second dispatch shows the settled lists: a stays at 1 because it
  // left, c goes from 2 to 3, and the late joiners get their first event.
  c->during = nullptr;
  a->during = nullptr;
  m->dispatchEvent(CustomEvent("ev"));
  EXPECT_EQ(a->got.size(), 1u);
  EXPECT_EQ(c->got.size(), 3u);
  EXPECT_EQ(late->got.size(), 1u);
  for (EventProbe* p : many) EXPECT_EQ(p->got, std::vector<std::string>{"onOther:ev"});
}

TEST_F(EventsTest, DeletingTheEventOrClearingDuringADispatchStopsIt) {
  for (int mode = 0; mode < 3; ++mode) {
    SCOPED_TRACE(mode);
    resetAll();
    EventManager* m = makeManager();
    EventProbe* a = probe("a");
    EventProbe* b = probe("b");
    m->addEventListener("ev", obj(a), "onTest");
    m->addEventListener("ev", obj(b), "onTest");
    // Three ways of taking b away before its turn: deleting the whole event, clearing everything
    // as on quitting, and removing b from every event. The first two take away the very list being
    // walked, so the dispatch has to cope with it no longer being there.
    a->during = [&](const CustomEvent&) {
      if (mode == 0) m->deleteEvent("ev");
      if (mode == 1) m->onApplicationQuit();
      if (mode == 2) m->removeAllEventListeners(obj(b));
    };
    m->dispatchEvent(CustomEvent("ev"));
    EXPECT_EQ(a->got.size(), 1u);
    EXPECT_TRUE(b->got.empty());
  }
}

// --------------------------------------------------------- events, classes

TEST_F(EventsTest, CustomEventsSetsItsTypeAndCarriesTheSampleName) {
  CustomEvents e(CustomEvents::event01);
  EXPECT_EQ(e.type(), "testevent");
  EXPECT_TRUE(e.arguments().empty());
  EXPECT_EQ(sy::ClassFields::get("CustomEvents.event01"), sy::Value("testevent"));
  CustomEvent plain("x");
  plain.setType("y");
  plain.setArguments({{"k", sy::Value(true)}});
  EXPECT_EQ(plain.type(), "y");
  EXPECT_EQ(plain.arguments().at("k"), sy::Value(true));

  // A derived event reaches receivers that take the base type.
  EventManager* m = makeManager();
  EventProbe* a = probe("a");
  m->addEventListener("testevent", obj(a), "onTest");
  // The handler is declared with the base type, so passing on a derived event checks that the
  // lookup by name accepts it as a CustomEvent.
  m->dispatchEvent(e);
  EXPECT_EQ(a->got, std::vector<std::string>{"onTest:testevent"});
}

TEST_F(EventsTest, DispatchAsAMessage) {
  EventManager* m = makeManager();
  EventProbe* a = probe("a");
  m->addEventListener("ev", obj(a), "onTest");
  // The message takes either a complete event object or, as in the next call, just a name as a
  // string value. Each delivers once, which makes the two entries expected below.
  m->gameObject().sendMessage("dispatchEvent", sy::Arg::object(CustomEvent("ev")));
  sy::Value name("ev");
  m->gameObject().sendMessage("dispatchEvent", sy::Arg(name));
  m->gameObject().sendMessage("Setup");
  EXPECT_EQ(a->got.size(), 2u);
}

TEST_F(EventsTest, ClassFieldsAndApplicationQuit) {
  // Read before a manager exists, which shows the starting values: false and an empty value. Both
  // follow the statics once the component is added.
  EXPECT_EQ(sy::ClassFields::get("EventManager._created"), sy::Value(false));
  EXPECT_EQ(sy::ClassFields::get("EventManager.instance"), sy::Value());
  EventManager* m = makeManager();
  EXPECT_EQ(EventManager::instance.get(), m);
  EXPECT_TRUE(EventManager::_created);
  EXPECT_TRUE(m->gameObject().isPersistent());
  EXPECT_EQ(sy::ClassFields::get("EventManager._created"), sy::Value(true));
  EXPECT_EQ(sy::ClassFields::get("EventManager.instance"), sy::Value("Event Manager"));

  EventProbe* a = probe("a");
  m->addEventListener("ev", obj(a), "onTest");
  // Quitting empties the names along with their subscriptions. The instance is checked only after
  // shutdown, which destroys the manager's object.
  m->onApplicationQuit();
  EXPECT_TRUE(m->_listeners.empty());
  sy::Engine::get().shutdown();
  EXPECT_FALSE(EventManager::instance);
}

// ---------------------------------------------------------------- scenes

TEST_F(EventsTest, AfterASceneChangeOnlySurvivorsAreReached) {
  ASSERT_TRUE(sy::Engine::get().loadSceneNow("First"));
  EventManager* m = EventManager::instance.get();
  ASSERT_NE(m, nullptr);
  auto* keeper = sy::Engine::get().find("Keeper")->getComponent<EventProbe>();
  auto* local = sy::Engine::get().find("Local")->getComponent<EventProbe>();
  auto* button = sy::Engine::get().find("Button")->getComponent<EventProbe>();
  for (EventProbe* p : {keeper, local, button}) m->addEventListener("ev", obj(p), "onTest");
  m->addEventListener("other", obj(local), "onOther");
  frame();
  // Asked for inside a frame, so the old scene goes away at the end of that frame, as it would
  // during play.
  inFrame([] { sy::Engine::get().loadScene("Plain"); });  // loads at the end of the frame
  ASSERT_EQ(sy::Engine::get().sceneName(), "Plain");
  ASSERT_EQ(EventManager::instance.get(), m);  // it survived
  // Three subscribers were recorded and only the one that outlived the scene is left. The clean-up
  // removes records but not names, which is why "other" is still known, with an empty list.
  EXPECT_EQ(m->_listeners["ev"].size(), 1u);
  EXPECT_TRUE(m->checkForEvent("other"));
  EXPECT_TRUE(m->_listeners["other"].empty());
  sy::log::Capture cap;
  m->dispatchEvent(CustomEvent("ev"));
  EXPECT_TRUE(cap.contains(Level::Debug, "Event Manager: Event ev dispatched to 1 listener."));
  EXPECT_EQ(keeper->got, std::vector<std::string>{"onTest:ev"});
}

TEST_F(EventsTest, WithoutAutoCleanUpDeadRecordsStayButAreSkipped) {
  ASSERT_TRUE(sy::Engine::get().loadSceneNow("First"));
  EventManager* m = EventManager::instance.get();
  ASSERT_NE(m, nullptr);
  m->allowAutoCleanUp = false;
  auto* keeper = sy::Engine::get().find("Keeper")->getComponent<EventProbe>();
  auto* local = sy::Engine::get().find("Local")->getComponent<EventProbe>();
  m->addEventListener("ev", obj(keeper), "onTest");
  m->addEventListener("ev", obj(local), "onTest");
  ASSERT_TRUE(sy::Engine::get().loadSceneNow("Plain"));
  EXPECT_EQ(m->_listeners["ev"].size(), 2u);
  sy::log::Capture cap;
  m->dispatchEvent(CustomEvent("ev"));
  // The logged number counts records and not deliveries: it says 2 although the destroyed
  // subscriber is skipped and only the keeper hears the event.
  EXPECT_TRUE(cap.contains(Level::Debug, "Event Manager: Event ev dispatched to 2 listeners."));
  EXPECT_EQ(keeper->got.size(), 1u);
}

TEST_F(EventsTest, ALaterScenesDispatcherDestroysItself) {
  struct Case {
    bool warnings;
    bool inFrame;
  };
  // Covers loading straight away and loading at the end of a frame, and with the latter also the
  // silent variant.
  for (Case c : {Case{true, false}, Case{true, true}, Case{false, true}}) {
    SCOPED_TRACE(std::to_string(c.warnings) + std::to_string(c.inFrame));
    resetAll();
    ASSERT_TRUE(sy::Engine::get().loadSceneNow("First"));
    EventManager* first = EventManager::instance.get();
    ASSERT_NE(first, nullptr);
    // Set on the surviving manager, yet it decides whether the message about the newcomer appears:
    // the survivor's setting governs, not the duplicate's.
    first->allowWarningOutputs = c.warnings;
    sy::log::Capture cap;
    if (c.inFrame) {
      inFrame([] { sy::Engine::get().loadScene("Second"); });
    } else {
      ASSERT_TRUE(sy::Engine::get().loadSceneNow("Second"));
    }
    ASSERT_EQ(sy::Engine::get().sceneName(), "Second");
    EXPECT_EQ(cap.contains(Level::Warning, "Only a single instance of Event Manager 2 should exists!"), c.warnings);
    EXPECT_EQ(cap.count(Level::Warning), c.warnings ? 1u : 0u);
    EXPECT_EQ(EventManager::instance.get(), first);
    EXPECT_TRUE(EventManager::_created);
    EXPECT_EQ(sy::Engine::get().find("Event Manager 2"), nullptr);
    EXPECT_EQ(sy::Engine::get().find("Helper"), nullptr);
    // Only the surplus dispatcher gives way; other objects of the new scene stay.
    EXPECT_NE(sy::Engine::get().find("Newcomer"), nullptr);
    EXPECT_EQ(sy::Engine::get().findComponents<EventManager>().size(), 1u);
    // One more frame shows that nothing was left to be destroyed late and that the first manager
    // is not taken down along with the duplicate.
    frame();
    EXPECT_EQ(sy::Engine::get().findComponents<EventManager>().size(), 1u);
  }
}

TEST_F(EventsTest, SceneLocalDispatcherLeavesThePersistentOneAlone) {
  ASSERT_TRUE(sy::Engine::get().loadSceneNow("First"));
  EventManager* first = EventManager::instance.get();
  ASSERT_TRUE(sy::Engine::get().loadSceneNow("Local"));
  // The scene's own manager takes over instance even though the persistent one is still alive.
  // When it goes, instance becomes empty and does not fall back to the persistent one, so an empty
  // instance does not mean that no manager exists.
  EventManager* local = EventManager::instance.get();
  ASSERT_NE(local, nullptr);
  EXPECT_NE(local, first);
  EXPECT_FALSE(local->gameObject().isPersistent());
  EXPECT_TRUE(EventManager::_created);
  ASSERT_TRUE(sy::Engine::get().loadSceneNow("Plain"));
  EXPECT_FALSE(EventManager::instance);  // the scene's own went with its scene
  // The persistent one still counts: a further scene's copy gives way.
  ASSERT_TRUE(sy::Engine::get().loadSceneNow("Second"));
  EXPECT_EQ(sy::Engine::get().find("Event Manager 2"), nullptr);
}

TEST_F(EventsTest, ADestroyedPersistentDispatcherIsReplaced) {
  ASSERT_TRUE(sy::Engine::get().loadSceneNow("First"));
  // Here the persistent manager itself is destroyed, at the end of the frame. The next scene's
  // manager is then no duplicate: it stays, fills instance and becomes persistent in turn.
  inFrame([] { sy::Engine::get().destroy(sy::Engine::get().find("Event Manager")); });
  EXPECT_FALSE(EventManager::instance);
  ASSERT_TRUE(sy::Engine::get().loadSceneNow("Second"));
  ASSERT_TRUE(EventManager::instance);
  EXPECT_EQ(EventManager::instance->name(), "Event Manager 2");
  EXPECT_TRUE(EventManager::instance->gameObject().isPersistent());
}

}  // namespace
