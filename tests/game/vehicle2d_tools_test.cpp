// The assembly tools on the real V2DObjects templates: names of new vehicles
// and wheels, the layout they build, removal, and the model statistics.

#include <functional>

#include "game/v2d_support.h"
#include "platform/Mesh.h"
#include "platform/Render.h"
#include "vehicles/Vehicle2DModelStats.h"

// Runs `fn` from inside a frame's every-frame hooks, once.
class V2DFrameProbe : public sy::Component {
  SY_COMPONENT(V2DFrameProbe)
 public:
  // An empty function means the probe idles. Tests fill it only after one frame has started the
  // probe, so the next frame runs it.
  std::function<void()> fn;
  void update() override {
    // The field is emptied before the call is made, so later frames find nothing to run even if
    // the test goes on stepping.
    if (fn) std::exchange(fn, nullptr)();
  }
};

SY_REGISTER(V2DFrameProbe) {}

namespace v2dtest {
namespace {

using sy::Engine;
using Tools = V2DTest;

// The first vehicle gets the bare name and later ones a number counted up from 1.
TEST_F(Tools, NewVehiclesTakeTheFirstFreeName) {
  EXPECT_EQ(Vehicle2DConctructor::CreateVehicle2D()->name(), "New Vehicle");
  EXPECT_EQ(Vehicle2DConctructor::CreateVehicle2D()->name(), "New Vehicle 1");
  EXPECT_EQ(Vehicle2DConctructor::CreateVehicle2D()->name(), "New Vehicle 2");
  // A gap is filled first, and any scene object's name counts.
  Engine::get().destroyImmediate(Engine::get().find("New Vehicle 1"));
  Engine::get().createObject("New Vehicle 3");
  // NewName only looks for a free name and reserves nothing: the creation on the next line still
  // gets "New Vehicle 1". After that the plain name and 1 to 3 are taken, 3 by an object that is
  // no vehicle, so the next answer is 4.
  EXPECT_EQ(Vehicle2DConctructor::NewName(), "New Vehicle 1");
  // A vehicle made from a named template is renamed too; it does not keep "Coupe".
  EXPECT_EQ(Vehicle2DConctructor::CreateVehicle2D("V2DObjects/Coupe")->name(), "New Vehicle 1");
  EXPECT_EQ(Vehicle2DConctructor::NewName(), "New Vehicle 4");
}

TEST_F(Tools, ANewVehicleIsAPlanarBodyWithAHiddenCentreOfMass) {
  Vehicle2D* v = Vehicle2DConctructor::CreateVehicle2D();
  ASSERT_NE(v, nullptr);
  EXPECT_NE(v->gameObject().getComponent<Vehicle2DParts>(), nullptr);
  // With Z movement and turning about X and Y frozen, the body can still move in X and Y and roll
  // about Z, which is all a side view needs.
  EXPECT_EQ(v->physics()->constraints(), sy::FreezePositionZ | sy::FreezeRotationX | sy::FreezeRotationY);
  ASSERT_TRUE(v->COM);
  EXPECT_EQ(v->COM->name(), "CenterOfMass");
  EXPECT_EQ(v->COM->parent(), v->serviceTransfrom());
  EXPECT_EQ(v->serviceTransfrom()->name(), "Service");
  EXPECT_EQ(v->serviceTransfrom()->parent(), &v->gameObject());
  EXPECT_FALSE(v->serviceOjectRenderer());
  v->setServiceOjectRenderer(true);
  EXPECT_TRUE(v->serviceOjectRenderer());
  // The setter takes two numbers, and the marker's local Z comes out as 0, in the plane of the
  // body.
  v->setCenterOfMass({0.5f, -0.25f});
  EXPECT_EQ(v->COM->transform().localPosition(), sy::Vec3(0.5f, -0.25f, 0));
  EXPECT_TRUE(v->parts()->wheels.empty());
}

TEST_F(Tools, WheelsAreNamedInTurnWithTheirSuspensionsAndMarkers) {
  Vehicle2D* v = Vehicle2DConctructor::CreateVehicle2D();
  const char* names[] = {"Wheel", "Wheel 1", "Wheel 2"};
  for (const char* n : names) {
    SCOPED_TRACE(n);
    // AddWheel returns the suspension's object, not the wheel's. The wheel is reached through
    // connectedWheel, and its name is the base from which the suspension and marker names are
    // formed.
    sy::GameObject* s = Vehicle2DConctructor::AddWheel(v);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name(), std::string(n) + "_Suspension");
    EXPECT_EQ(s->parent(), &v->gameObject());
    auto* sus = s->getComponent<Suspension2D>();
    ASSERT_NE(sus, nullptr);
    EXPECT_EQ(sus->suspensionJoint()->connectedBody.get(), v->physics());
    EXPECT_EQ(sus->vechicle(), v);
    ASSERT_NE(sus->connectedWheel(), nullptr);
    EXPECT_EQ(sus->connectedWheel()->name(), n);
    EXPECT_EQ(sus->limitRenderer()->name(), std::string(n) + "_Limit");
    EXPECT_EQ(sus->limitRenderer()->parent(), v->serviceTransfrom());
  }
  // Neither a frame nor a Refresh has run, so AddWheel itself must have put each wheel in the
  // list, in the order of creation.
  ASSERT_EQ(v->parts()->wheels.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(v->parts()->wheels[i]->name(), names[i]);
  EXPECT_EQ(v->parts()->GetWheelByName("Wheel 1"), v->parts()->wheels[1].get());
  // The lookup is case-sensitive and gives null when no wheel matches.
  EXPECT_EQ(v->parts()->GetWheelByName("wheel 1"), nullptr);
  // A renamed wheel frees its name for the next one.
  v->parts()->wheels[0]->SetName("Front");
  // "Wheel 1" and "Wheel 2" are still in use, but the bare name became free with the rename, so
  // the fourth wheel takes it instead of "Wheel 3".
  EXPECT_EQ(Vehicle2DConctructor::AddWheel(v)->name(), "Wheel_Suspension");
}

TEST_F(Tools, TheShowcaseVehiclesHaveTheLayoutTheToolsBuild) {
  for (const char* name : {"Coupe", "PickUp", "BigFoot", "Moto"}) {
    SCOPED_TRACE(name);
    // No frame runs in this loop, so every link checked below has to be in place as soon as the
    // template has been instantiated.
    Vehicle2D* v = showcase(name, {0, 5, 0});
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->name(), name);
    EXPECT_EQ(v->physics()->constraints(), sy::FreezePositionZ | sy::FreezeRotationX | sy::FreezeRotationY);
    ASSERT_TRUE(v->COM);
    EXPECT_EQ(v->COM->name(), "CenterOfMass");
    EXPECT_EQ(v->COM->parent(), v->serviceTransfrom());
    const auto& wheels = v->parts()->wheels;
    ASSERT_EQ(wheels.size(), 2u);
    const char* names[] = {"Wheel", "Wheel 1"};
    for (int i = 0; i < 2; ++i) {
      Wheel2D* w = wheels[i].get();
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->name(), names[i]);
      Suspension2D* s = w->suspension();
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->name(), std::string(names[i]) + "_Suspension");
      EXPECT_EQ(s->gameObject().parent(), &v->gameObject());
      EXPECT_EQ(s->vechicle(), v);
      EXPECT_EQ(s->limitRendererLink->name(), std::string(names[i]) + "_Limit");
      EXPECT_EQ(s->limitRendererLink->parent(), v->serviceTransfrom());
      // The joints form a chain: the wheel hangs on its suspension's body, and the suspension on
      // the vehicle's. A wheel joined straight to the vehicle would bypass the spring.
      EXPECT_EQ(w->wheelJoint()->connectedBody.get(), s->gameObject().getComponent<sy::Rigidbody>());
      // The joint carries the master copies.
      EXPECT_EQ(s->suspensionJoint()->yDrive, s->suspensionDrive);
      EXPECT_EQ(s->suspensionJoint()->linearLimit.limit, s->Limit());
    }
    // The statistics leave out the centre of mass and both limit markers.
    const Vehicle2DModelStats& st = v->modelStats();
    // Passing true makes the total include markers that are hidden. Three are then taken off: one
    // centre of mass and one limit marker for each of the two wheels.
    size_t all = v->gameObject().getComponentsInChildren<sy::MeshRenderer>(true).size();
    EXPECT_EQ(st.renderers().size(), all - 3);
    EXPECT_EQ(st.colliders().size(), 3u);  // the chassis and two wheels
    EXPECT_GT(st.verts(), 0);
    EXPECT_EQ(st.tris() % 3, 0);
    // Destroyed at once, because no frame end comes before the next template is loaded to complete
    // a deferred removal.
    Engine::get().destroyImmediate(&v->gameObject());
  }
}

TEST_F(Tools, RemoveTakesTheSuspensionAtTheFrameEndAndLeavesTheListAlone) {
  Vehicle2D* v = Vehicle2DConctructor::CreateVehicle2D();
  Vehicle2DConctructor::AddWheel(v);
  Vehicle2DConctructor::AddWheel(v);
  // These references turn false once their object is destroyed, so they can be tested after the
  // removal, when a plain pointer would dangle.
  sy::Ref<sy::GameObject> suspension = &v->parts()->wheels[0]->suspension()->gameObject();
  sy::Ref<sy::GameObject> marker = v->parts()->wheels[0]->suspension()->limitRendererLink;
  bool stillThereInFrame = false;
  auto* probe = Engine::get().createObject("probe")->addComponent<V2DFrameProbe>();
  steps(1);  // the probe starts
  probe->fn = [&] {
    v->parts()->wheels[0]->Remove();
    // Both halves matter: the object is still reachable right after Remove, yet already marked for
    // destruction. The frame's end then completes it.
    stillThereInFrame = suspension && suspension->isDestroyPending();
  };
  steps(1);
  EXPECT_TRUE(stillThereInFrame);
  EXPECT_FALSE(suspension);
  EXPECT_TRUE(marker);  // the marker stays behind
  // The removed wheel still takes up a place in the list until Refresh drops it. The wheel that is
  // left keeps the name "Wheel 1"; nothing is renumbered.
  EXPECT_EQ(v->parts()->wheels.size(), 2u);
  v->parts()->Refresh();
  ASSERT_EQ(v->parts()->wheels.size(), 1u);
  EXPECT_EQ(v->parts()->wheels[0]->name(), "Wheel 1");
}

TEST_F(Tools, RemoveInEditorTakesMarkerAndSuspensionAtOnceOutsideAFrame) {
  Vehicle2D* v = Vehicle2DConctructor::CreateVehicle2D();
  Vehicle2DConctructor::AddWheel(v);
  Wheel2D* w = v->parts()->wheels[0].get();
  sy::Ref<sy::GameObject> suspension = &w->suspension()->gameObject();
  sy::Ref<sy::GameObject> marker = w->suspension()->limitRendererLink;
  // Unlike Remove, this also takes the limit marker, and outside a frame both objects are gone
  // when the call returns.
  w->RemoveInEditor();
  EXPECT_FALSE(suspension);
  EXPECT_FALSE(marker);
  EXPECT_EQ(v->parts()->wheels.size(), 1u);
  // The entry stays but reads as empty, so code that walks the list before a Refresh must check
  // each wheel for null.
  EXPECT_FALSE(v->parts()->wheels[0]);
}

// Inside a frame the objects the hooks are walking must not vanish: the
// removal waits for the frame's end.
TEST_F(Tools, RemoveInEditorInsideAFrameWaitsForItsEnd) {
  floor();
  Vehicle2D* v = showcase("Coupe", {0, 1.6f, 0});
  steps(2);
  Wheel2D* w = v->parts()->wheels[0].get();
  sy::Ref<sy::GameObject> suspension = &w->suspension()->gameObject();
  sy::Ref<sy::GameObject> marker = w->suspension()->limitRendererLink;
  bool pendingInFrame = false;
  auto* probe = Engine::get().createObject("probe")->addComponent<V2DFrameProbe>();
  steps(1);  // the probe starts
  probe->fn = [&] {
    w->RemoveInEditor();
    // Read inside the callback, because after the frame both references are false and could not
    // show that the removal had been deferred.
    pendingInFrame = suspension && suspension->isDestroyPending() && marker && marker->isDestroyPending();
  };
  steps(1);
  EXPECT_TRUE(pendingInFrame);
  EXPECT_FALSE(suspension);
  EXPECT_FALSE(marker);
  // Refresh comes only after these frames, so the vehicle's own hooks have to cope with a wheel
  // that has gone.
  steps(10);  // the vehicle runs on without it
  v->parts()->Refresh();
  EXPECT_EQ(v->parts()->wheels.size(), 1u);
}

TEST_F(Tools, StatisticsCountTheModelAndLeaveOutTheMarkers) {
  Vehicle2D* v = Vehicle2DConctructor::CreateVehicle2D();
  Vehicle2DConctructor::AddWheel(v);
  Vehicle2DConctructor::AddWheel(v);
  v->setServiceOjectRenderer(true);  // markers shown still do not count
  const Vehicle2DModelStats& st = v->modelStats();
  // The same statistics object is handed out each time, so the reference taken above stays usable
  // while the vehicle changes.
  EXPECT_EQ(&st, &v->modelStats());
  // Each wheel: a tyre and a rim (cylinders) and a spoke (box), one sphere collider.
  auto cyl = sy::meshes::cylinder(), cube = sy::meshes::box();
  EXPECT_EQ(st.colliders().size(), 2u);
  EXPECT_EQ(st.renderers().size(), 6u);
  // Six model renderers plus three markers, the centre of mass and two limits, which the plain
  // search finds because they were switched on above.
  EXPECT_EQ(v->gameObject().getComponentsInChildren<sy::MeshRenderer>().size(), 9u);
  // Meshes are listed once each, in the order first met: six renderers share two meshes.
  ASSERT_EQ(st.meshes().size(), 2u);
  EXPECT_EQ(st.meshes()[0], cyl);
  EXPECT_EQ(st.meshes()[1], cube);
  // Vertices are counted for each renderer, not each distinct mesh: two wheels, each with two
  // cylinders and one box.
  EXPECT_EQ(st.verts(), static_cast<long>(2 * (2 * cyl->positions.size() + cube->positions.size())));
  // The figure is the number of indices, so one triangle adds three to it.
  EXPECT_EQ(st.tris(), static_cast<long>(2 * (2 * cyl->indices.size() + cube->indices.size())));
  EXPECT_EQ(st.materials(), (std::vector<std::string>{"Tyre", "Rim", "Hub"}));
  EXPECT_TRUE(st.textures().empty());
  EXPECT_TRUE(st.animations().empty());
  // Computed on every read: a removed wheel is gone from the next one.
  v->parts()->wheels[1]->RemoveInEditor();
  // One wheel's share is gone: 6 - 3 = 3 renderers and 2 - 1 = 1 collider, read through the old
  // reference.
  EXPECT_EQ(st.renderers().size(), 3u);
  EXPECT_EQ(st.colliders().size(), 1u);
}

TEST_F(Tools, AFailedTemplateMakesNoVehicle) {
  sy::log::Capture cap;
  // The two calls fail differently: this template exists but holds no side-view vehicle, while the
  // next name has no template at all. Both give null.
  EXPECT_EQ(Vehicle2DConctructor::CreateVehicle2D("V2DObjects/COM"), nullptr);
  EXPECT_EQ(Vehicle2DConctructor::CreateVehicle2D("V2DObjects/NoSuchThing"), nullptr);
  EXPECT_TRUE(cap.contains(sy::log::Level::Error, "Vehicle2DConctructor: 'V2DObjects/COM' is not a side-view vehicle"));
  // A frame is run so that a deferred removal of the rejected object is complete before the search
  // for leftovers.
  steps(1);
  EXPECT_EQ(Engine::get().find("COM"), nullptr);
}

}  // namespace
}  // namespace v2dtest
