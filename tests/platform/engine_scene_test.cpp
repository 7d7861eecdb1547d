// Scene files, templates and packs, survival across loads, load errors.

#include <memory>
#include <string>
#include <vector>

#include "engine_support.h"
#include "platform/SceneBuilder.h"

namespace {

using engt::EngineTest;
using engt::log;
using engt::only;
using Strings = std::vector<std::string>;

class EngineScene : public EngineTest {};

// Finds a recorder by the path of its object, or null if the object or its recorder is missing. It
// goes through findPath, so objects that are inactive in the hierarchy are not reached, but a
// disabled component on an active object is.
EngRecorder* rec(const std::string& path) {
  sy::GameObject* o = sy::Engine::get().findPath(path);
  return o ? o->getComponent<EngRecorder>() : nullptr;
}

// --------------------------------------------------------------- loading

// A refused file names the object by its path in the file, parents first,
// templates by the name they give.
TEST_F(EngineScene, AnErrorNamesTheObjectByItsPathInTheFile) {
  // Puts raw JSON text in as the children of A/B, so each message should start from that path. The
  // text need not be an object: passing "3" tests a child of the wrong kind.
  auto under = [](const std::string& kids) {
    return R"({"objects": [{"name": "A", "children": [{"name": "B", "children": [)" + kids + "]}]}]}";
  };
  // An object without a name is reported through its parent, and a bad root, having no parent,
  // simply as an entry. An empty name adds nothing to the path, so its child reads 'B' and not
  // '/B'. A template instance goes by its given name, "Bike/K", or failing that by the template's,
  // "monsterbike/K".
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {under(R"({"name": "C", "bogus": 1})"), "e.json: object 'A/B/C': unknown key 'bogus'"},
      {under(R"({"tag": "x"})"), "e.json: object under 'A/B' has no \"name\""},
      {under("3"), "e.json: object under 'A/B' must be a JSON object"},
      {R"({"objects": [3]})", "e.json: object entry must be a JSON object"},
      {under(R"({"name": "C", "components": [{"type": "EngRecorder", "nope": 1}]})"),
       "e.json: object 'A/B/C': component 'EngRecorder': unknown field 'nope'"},
      {under(R"({"name": "C", "components": [{"type": "EngRecorder", "count": "many"}]})"),
       "e.json: object 'A/B/C': component 'EngRecorder': field 'count': expected integer, got text"},
      {under(R"({"name": "C", "components": [{"type": "EngRecorder", "target": {"ref": "Nowhere"}}]})"),
       "e.json: object 'A/B/C': component 'EngRecorder': field 'target': no object 'Nowhere'"},
      {R"({"objects": [{"name": "", "children": [{"name": "B", "bogus": 1}]}]})", "e.json: object 'B': unknown key 'bogus'"},
      {R"({"objects": [{"template": "monsterbike", "children": [{"name": "K", "bogus": 1}]}]})",
       "e.json: object 'monsterbike/K': unknown key 'bogus'"},
      {R"({"objects": [{"name": "Bike", "template": "monsterbike", "children": [{"name": "K", "children": "no"}]}]})",
       "e.json: object 'Bike/K': \"children\" must be an array"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    sy::SceneBuilder b(eng());
    // The built tree belongs to this vector and not to the live scene, so whatever a refused file
    // left in it is freed at the end of each pass.
    std::vector<std::unique_ptr<sy::GameObject>> roots;
    std::vector<std::string> packs;
    // Either step may refuse the file. Link runs only if the build succeeded, so the error is that
    // of the first step to fail.
    const bool built = b.buildSceneText("e.json", c.text, roots, packs) && b.link(false);
    EXPECT_FALSE(built);
    // The whole message is compared, so any change of wording has to be made here too.
    EXPECT_EQ(b.error(), c.error);
  }
}

// A reference by bare name, when several objects have it: a root or a root's
// own child (roots in file order, each before its children), else the first
// met depth-first; the live scene only when the new tree has none.
TEST_F(EngineScene, ABareNameFindsTheObjectNearestTheRootsFirst) {
  // Makes an object named X. They all share the name, so the tag is what tells which of them a
  // reference reached.
  auto x = [](const char* tag, const std::string& kids = "") {
    return std::string(R"({"name": "X", "tag": ")") + tag + "\"" + (kids.empty() ? "" : ", \"children\": [" + kids + "]") +
           "}";
  };
  // Wraps objects in a parent whose name is not X, to set their depth without adding another
  // candidate.
  auto holder = [](const char* name, const std::string& kids) {
    return std::string(R"({"name": ")") + name + R"(", "children": [)" + kids + "]}";
  };
  // In the first case a plain depth-first search would meet "deep" first, but it is a grandchild
  // of a root and so has to wait. C's child and the root X are both near enough, and C stands
  // earlier in the file, so "child" wins.
  const struct {
    const char* what;
    std::string objects;
    const char* found;  // the tag of the object the reference must reach
  } cases[] = {
      {"a later root's child before a still later root",
       holder("A", holder("B", x("deep"))) + "," + holder("C", x("child")) + "," + x("root"), "child"},
      {"an earlier root before a later root's child", x("root") + "," + holder("C", x("child")), "root"},
      {"a root before its own child", x("root", x("own")), "root"},
      {"depth-first when no root or root's child has it",
       holder("A", holder("B", x("first")) + "," + holder("B2", x("second"))) + "," + holder("C", holder("D", x("third"))),
       "first"},
      {"a root's child before a deeper one in an earlier root",
       holder("A", holder("B", x("deep"))) + "," + holder("C", x("child")), "child"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Twice: a link's first bare name is looked up by walking, the next ones by a table.
    const std::string ref = R"({"name": "Ref", "components": [{"type": "EngRecorder", "target": {"ref": "X"}}]}, )";
    // The two Ref objects come first, each text ending in a comma, so they are always roots 0 and
    // 1 and the loop below can take them by index.
    const std::string text = R"({"objects": [)" + ref + ref + c.objects + "]}";
    sy::SceneBuilder b(eng());
    std::vector<std::unique_ptr<sy::GameObject>> roots;
    std::vector<std::string> packs;
    ASSERT_TRUE(b.buildSceneText("names.json", text, roots, packs)) << b.error();
    ASSERT_TRUE(b.link(false)) << b.error();
    for (int i : {0, 1}) {
      auto* r = roots[i]->getComponent<EngRecorder>();
      ASSERT_NE(r, nullptr);
      // The reference must be set before its tag is read; an empty one would be dereferenced on
      // the next line.
      ASSERT_TRUE(r->target);
      EXPECT_EQ(r->target->tag(), c.found);
    }
  }
}

TEST_F(EngineScene, FieldsTransformsAndReferencesFromTheFile) {
  ASSERT_TRUE(eng().loadSceneNow("Fields"));
  EXPECT_EQ(eng().sceneName(), "Fields");
  EngRecorder* s = rec("Setter");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->label, "setter");
  // Exact comparison is fine, as 4.25 has an exact binary form; the angle below is compared with a
  // tolerance.
  EXPECT_EQ(s->speed, 4.25f);
  EXPECT_EQ(s->count, 7);
  EXPECT_TRUE(s->flag);
  EXPECT_EQ(s->offset, sy::Vec3(1, -2, 0.5f));
  sy::Transform& t = s->transform();
  EXPECT_EQ(t.localPosition(), sy::Vec3(1, 2, 3));
  EXPECT_NEAR(t.localEulerAngles().y, 90, 1e-3f);
  EXPECT_EQ(t.localScale(), sy::Vec3(2, 2, 2));
  EXPECT_EQ(s->gameObject().tag(), "Player");
  EXPECT_EQ(sy::layerName(s->gameObject().layer()), "EngTestLayer");
  // A reference to an object later in the file, and one back.
  ASSERT_TRUE(s->target);
  // The target stands later in the file, so references can only be resolved once the objects they
  // name exist.
  EXPECT_EQ(s->target.get(), eng().findPath("Later/Child"));
  ASSERT_TRUE(s->partner);
  EXPECT_EQ(s->partner->label, "later");
  // The opposite direction: a later object pointing back at an earlier one.
  EXPECT_EQ(rec("Later")->target.get(), &s->gameObject());
  // Fields not in the file keep the class defaults.
  EXPECT_EQ(rec("Later")->speed, 1.5f);
  // Being disabled does not hide the component from a lookup.
  EXPECT_FALSE(rec("Disabled")->enabled());
}

TEST_F(EngineScene, TemplatesInTheSceneWithOverrides) {
  ASSERT_TRUE(eng().loadSceneNow("Fields"));
  EngRecorder* bike = rec("Bike");
  ASSERT_NE(bike, nullptr);
  EXPECT_EQ(bike->label, "shared-bike");
  // This is the shared template's own count, the same value that the NoPack case of the pack test
  // expects.
  EXPECT_EQ(bike->count, 1);
  EXPECT_EQ(bike->transform().position(), sy::Vec3(0, 5, 0));
  EXPECT_EQ(rec("Bike/Wheel")->count, 9);
  sy::GameObject* com = eng().find("COM");
  ASSERT_NE(com, nullptr);
  EXPECT_EQ(com->getComponent<EngOther>()->value, 5);
}

TEST_F(EngineScene, CreationHooksOfTheWholeSceneBeforeAnyFirstFrame) {
  // A creation hook can already find objects that come later in the file.
  bool foundLater = false;
  // The spy has to be in place before the load, because creation hooks run inside loadSceneNow.
  EngRecorder::spy = [&](EngRecorder& r, const std::string& hook) {
    if (r.who() == "setter" && hook == "awake") foundLater = sy::Engine::get().find("Later") != nullptr &&
                                                            sy::Engine::get().find("COM") != nullptr;
  };
  ASSERT_TRUE(eng().loadSceneNow("Fields"));
  EXPECT_TRUE(foundLater);
  // Loading alone runs no start hook; those wait for the first frame.
  EXPECT_TRUE(only("start").empty());
  // File order, with a parent ahead of its children. The disabled component does get its awake,
  // but it is missing from the start hooks checked after the frame.
  EXPECT_EQ(only("awake"), (Strings{"setter:awake", "later:awake", "shared-bike:awake", "shared-wheel:awake",
                                    "disabled:awake"}));
  frames(1);
  EXPECT_EQ(only("start"), (Strings{"setter:start", "later:start", "shared-bike:start", "shared-wheel:start"}));
}

// ------------------------------------------------------------- templates

TEST_F(EngineScene, InstantiateCopiesTheTemplateAndRunsCreationHooksAtOnce) {
  ASSERT_TRUE(eng().loadSceneNow("NoPack"));
  // Lets the scene's own objects run their start hooks now, so the count of start hooks further
  // down sees only the new copies.
  frames(1);
  log().clear();
  sy::GameObject* a = eng().instantiate("monsterbike", {1, 2, 3}, sy::Quat::euler(0, 45, 0));
  ASSERT_NE(a, nullptr);
  // Every awake of the copy comes before its first onEnable, so an onEnable can rely on the whole
  // copy having woken. No start is logged yet.
  EXPECT_EQ(log(), (Strings{"shared-bike:awake", "shared-wheel:awake", "shared-bike:onEnable", "shared-wheel:onEnable"}));
  EXPECT_EQ(a->name(), "monsterbike");
  EXPECT_EQ(a->transform().position(), sy::Vec3(1, 2, 3));
  // Changes one copy; the next one must still show the template's count of 1, not 50.
  a->getComponent<EngRecorder>()->count = 50;
  sy::GameObject* b = eng().instantiate("monsterbike");
  EXPECT_EQ(b->getComponent<EngRecorder>()->count, 1);  // copies are independent
  sy::GameObject* parent = eng().createObject("parent");
  sy::GameObject* c = eng().instantiate("V2DObjects/COM", {}, sy::Quat::identity(), parent);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->parent(), parent);
  log().clear();
  frames(1);
  EXPECT_EQ(only("start").size(), 4u);  // the two new bikes, next frame

  sy::log::Capture cap;
  EXPECT_EQ(eng().instantiate("nosuch/thing"), nullptr);
  // Keep does exist as a scene, but a template name may not climb out of the template folder. It
  // fails like an unknown name: null and one error.
  EXPECT_EQ(eng().instantiate("../scenes/Keep"), nullptr);
  EXPECT_EQ(cap.count(sy::log::Level::Error), 2u);
  EXPECT_TRUE(cap.containsSubstring("nosuch/thing"));
}

TEST_F(EngineScene, TemplatePacksOfTheCurrentSceneComeFirst) {
  struct Case {
    const char* scene;
    const char* bike;
    const char* wheel;
    int count;
  };
  // Both packs carry a bike of their own, told apart by label and count, while NoPack falls back
  // to the shared one. As the scenes load one after another, each case also shows that the pack of
  // the scene before is no longer in use.
  const Case cases[] = {
      {"PackAlpha", "alpha-bike", "alpha-wheel", 2},
      {"PackBeta", "beta-bike", "beta-wheel", 3},
      {"NoPack", "shared-bike", "shared-wheel", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    ASSERT_TRUE(eng().loadSceneNow(c.scene));
    EXPECT_EQ(rec("Bike")->label, c.bike);
    EXPECT_EQ(rec("Bike/Wheel")->label, c.wheel);
    // The pack must serve copies made after the load as well as those placed by the scene file.
    sy::GameObject* made = eng().instantiate("monsterbike");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getComponent<EngRecorder>()->label, c.bike);
    EXPECT_EQ(made->getComponent<EngRecorder>()->count, c.count);
    // Templates a pack lacks come from the shared folder.
    EXPECT_NE(eng().instantiate("V2DObjects/COM"), nullptr);
  }
}

// -------------------------------------------------------------- survival

TEST_F(EngineScene, SurvivorsKeepLivingAndHearTheLoad) {
  ASSERT_TRUE(eng().loadSceneNow("Keep"));
  // Made by code, not by the scene file, so survival is shown for both kinds of object.
  sy::GameObject* extra = eng().createObject("extra");
  extra->addComponent<EngRecorder>();
  sy::GameObject* extraChild = eng().createObject("extraChild", extra);
  eng().dontDestroyOnLoad(extraChild);  // marks its root
  // Taken before the load, because afterwards "Passing" can no longer be found and only a weak
  // reference can show that it died.
  sy::Ref<sy::GameObject> keeper(eng().find("Keeper")), passing(eng().find("Passing"));
  EngRecorder* keeperRec = keeper->getComponent<EngRecorder>();
  frames(1);
  log().clear();
  inFrame([] { sy::Engine::get().loadScene("Find"); });
  EXPECT_EQ(eng().sceneName(), "Find");
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(passing);
  // The same component instance lives on; a copy made anew would have lost its state.
  EXPECT_EQ(keeper->getComponent<EngRecorder>(), keeperRec);
  // The child that was passed in survives along with its root.
  EXPECT_NE(eng().find("extraChild"), nullptr);
  EXPECT_NE(eng().find("Thing"), nullptr);
  EXPECT_EQ(only("onDestroy"), Strings{"passing:onDestroy"});
  // Only survivors hear of the load; the recorders that came with Find do not.
  EXPECT_EQ(only("onSceneLoaded"), (Strings{"keeper:onSceneLoaded", "kept:onSceneLoaded", "extra:onSceneLoaded"}));
  // Survivors keep their place ahead of the new scene's objects.
  EXPECT_EQ(eng().roots().front()->name(), "Keeper");
  EXPECT_EQ(eng().roots()[1]->name(), "extra");
  // The load at the end of the frame sets the clock back to zero.
  EXPECT_FLOAT_EQ(sy::Time::timeSinceLevelLoad(), 0.0f);
  frames(3);
  // Three frames make 0.3 because a test frame lasts 0.1 seconds.
  EXPECT_NEAR(sy::Time::timeSinceLevelLoad(), 0.3f, 1e-5f);
  // A survivor can still be destroyed.
  inFrame([&] { sy::Engine::get().destroy(keeper.get()); });
  EXPECT_FALSE(keeper);
}

TEST_F(EngineScene, ClassWideFieldsKeepTheirValuesAcrossLoads) {
  // Static fields outlive any single test, so they are set to known values here and put back at
  // the end.
  EngRecorder::counter = 0;
  EngRecorder::motto = "start";
  ASSERT_TRUE(eng().loadSceneNow("Keep"));
  EngRecorder::counter = 5;
  std::string err;
  // One field is set directly and the other through its text name, and both must come through the
  // immediate load and the one at the end of a frame.
  ASSERT_TRUE(sy::ClassFields::setFromText("EngRecorder.motto", "onwards", err)) << err;
  ASSERT_TRUE(eng().loadSceneNow("Find"));
  inFrame([] { sy::Engine::get().loadScene("Fields"); });
  EXPECT_EQ(eng().sceneName(), "Fields");
  EXPECT_EQ(EngRecorder::counter, 5);
  EXPECT_EQ(EngRecorder::motto, "onwards");
  EXPECT_EQ(sy::ClassFields::get("EngRecorder.counter"), sy::Value(5));
  // Text that does not fit the field's type is refused, and the old value of 5 stays.
  EXPECT_FALSE(sy::ClassFields::setFromText("EngRecorder.counter", "many", err));
  EXPECT_FALSE(sy::ClassFields::setFromText("EngRecorder.nope", "1", err));
  EXPECT_EQ(EngRecorder::counter, 5);
  EngRecorder::counter = 0;
  EngRecorder::motto = "start";
}

// ---------------------------------------------------------- load errors

TEST_F(EngineScene, ABadSceneFileIsReportedAndTheCurrentSceneStays) {
  struct Case {
    const char* scene;
    std::vector<std::string> mentions;  // file, object, field or place
  };
  const Case cases[] = {
      {"BadJson", {"BadJson.json", "line 3"}},
      {"BadType", {"BadType.json", "'Widget'", "NoSuchComponent"}},
      {"BadField", {"BadField.json", "'Widget'", "EngRecorder", "'spede'"}},
      {"BadValue", {"BadValue.json", "'Widget/Knob'", "'speed'", "number", "text"}},
      {"BadVector", {"BadVector.json", "'Widget'", "'offset'", "[x, y, z]"}},
      {"BadRef", {"BadRef.json", "'Widget'", "'target'", "Nowhere"}},
      {"BadTemplate", {"BadTemplate.json", "'Widget'", "nonexistent"}},
      {"BadKey", {"BadKey.json", "'Widget'", "colour"}},
      {"NoSuchScene", {"NoSuchScene"}},
  };
  // Each bad file is tried both ways: loaded at once, where the call itself returns false, and at
  // the end of a frame, where the logged error is the only sign.
  for (bool deferred : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.scene) + (deferred ? " (end of frame)" : " (now)"));
      // Every case starts from a fresh Keep, so nothing left over from the case before can hide a
      // failure.
      eng().reset();
      log().clear();
      ASSERT_TRUE(eng().loadSceneNow("Keep"));
      sy::Ref<sy::GameObject> passing(eng().find("Passing"));
      // Starts after Keep has loaded, so that only the bad load's messages are counted.
      sy::log::Capture cap;
      if (deferred)
        inFrame([&] { sy::Engine::get().loadScene(c.scene); });
      else
        EXPECT_FALSE(eng().loadSceneNow(c.scene));
      ASSERT_EQ(cap.count(sy::log::Level::Error), 1u);
      const std::string& text = cap.lines().back().text;
      // Only the telling parts are looked for, so the rest of the wording may change freely.
      for (const auto& m : c.mentions) EXPECT_NE(text.find(m), std::string::npos) << text << "\nlacks " << m;
      EXPECT_EQ(eng().sceneName(), "Keep");
      EXPECT_TRUE(passing);
      // No object may have been destroyed, which means a file has to prove good before the current
      // scene is taken down.
      EXPECT_TRUE(only("onDestroy").empty());
      // Nothing of the bad file leaked into the scene.
      EXPECT_EQ(eng().find("Widget"), nullptr);
      // Keep's own two roots, "Keeper" and "Passing", and nothing more.
      EXPECT_EQ(eng().roots().size(), 2u);
    }
  }
}

TEST_F(EngineScene, BadSceneNamesAreRefused) {
  ASSERT_TRUE(eng().loadSceneNow("Keep"));
  // A scene name must be a bare name. Folders, parent steps, absolute paths, an empty name and a
  // trailing newline are all refused, even where the rest spells a scene that exists.
  for (const char* name : {"", "../fixtures/engine/scenes/Keep", "/etc/passwd", "sub/Keep", "Keep\n"}) {
    SCOPED_TRACE(name);
    sy::log::Capture cap;
    EXPECT_FALSE(eng().loadSceneNow(name));
    EXPECT_FALSE(eng().sceneExists(name));
    // One error for both calls together.
    EXPECT_EQ(cap.count(sy::log::Level::Error), 1u);
  }
  EXPECT_EQ(eng().sceneName(), "Keep");
}

// ------------------------------------------------------- load requests

TEST_F(EngineScene, TheLastRequestOfAFrameWins) {
  ASSERT_TRUE(eng().loadSceneNow("Keep"));
  inFrame([] {
    sy::Engine::get().loadScene("Find");
    sy::Engine::get().loadScene("Fields");
    EXPECT_EQ(sy::Engine::get().sceneName(), "Keep");  // not before the end of the frame
  });
  EXPECT_EQ(eng().sceneName(), "Fields");
  // "Holder" belongs to Find, the request that was replaced.
  EXPECT_EQ(eng().find("Holder"), nullptr);
}

TEST_F(EngineScene, BuildListByIndex) {
  // The index is the place in this list counted from zero, so 2 means "Fields".
  EXPECT_EQ(eng().buildList(), (Strings{"Keep", "Find", "Fields"}));
  ASSERT_TRUE(eng().loadSceneNow("Keep"));
  EXPECT_EQ(eng().sceneBuildIndex(), 0);
  inFrame([] { sy::Engine::get().loadScene(2); });
  EXPECT_EQ(eng().sceneName(), "Fields");
  EXPECT_EQ(eng().sceneBuildIndex(), 2);
  sy::log::Capture cap;
  // One past the last index, then one below the first: both are refused with an error each.
  eng().loadScene(3);
  eng().loadScene(-1);
  EXPECT_EQ(cap.count(sy::log::Level::Error), 2u);
  ASSERT_TRUE(eng().loadSceneNow("NoPack"));
  // A scene can be loaded by name without being in the build list; its index is then -1.
  EXPECT_EQ(eng().sceneBuildIndex(), -1);
}

TEST_F(EngineScene, ALoadAskedForDuringALoadWaitsForTheEndOfTheFrame) {
  // Outside a frame a load normally happens at once, but here one is still running. "after:awake"
  // shows that the first load was completed before the new request was served.
  ASSERT_TRUE(eng().loadSceneNow("LoadFromAwake"));
  EXPECT_EQ(eng().sceneName(), "LoadFromAwake");
  EXPECT_EQ(only("awake"), (Strings{"eager:awake", "after:awake"}));
  frames(1);
  EXPECT_EQ(eng().sceneName(), "Keep");
  // The object that asked for the load still lives through one ordinary frame before it is torn
  // down.
  EXPECT_EQ(only("eager:"), (Strings{"eager:awake", "eager:onEnable", "eager:start", "eager:update",
                                     "eager:lateUpdate", "eager:onGUI", "eager:onDisable", "eager:onDestroy"}));
  // The same from a load at the end of a frame.
  inFrame([] { sy::Engine::get().loadScene("LoadFromAwake"); });
  // The request made during this load must not be served at the end of the same frame, or the name
  // would already read "Keep".
  EXPECT_EQ(eng().sceneName(), "LoadFromAwake");
  frames(1);
  EXPECT_EQ(eng().sceneName(), "Keep");
}

TEST_F(EngineScene, ShutdownRunsQuitHooksThenDestroysEverything) {
  ASSERT_TRUE(eng().loadSceneNow("Keep"));
  frames(1);
  log().clear();
  eng().shutdown();
  EXPECT_EQ(only("onApplicationQuit"), (Strings{"keeper:onApplicationQuit", "kept:onApplicationQuit",
                                                "passing:onApplicationQuit"}));
  // Surviving loads does not help against shutdown: "keeper" and "kept" are destroyed along with
  // "passing".
  EXPECT_EQ(only("onDestroy").size(), 3u);
  EXPECT_TRUE(eng().roots().empty());
}

}  // namespace
