// Small scene behaviours: texture scrolling, blinking arrows and buttons, wheels, propellers, rope hinges.
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "run/ArrowMaterialChanger.h"
#include "run/ButtonFlick.h"
#include "run/FrontWheel.h"
#include "run/MoveUVS.h"
#include "run/RotPropeller.h"
#include "run/SettingRopeJoint.h"
#include "run/WaterUV.h"
#include "run/WaterUVManager.h"
#include "support/run_fixture.h"

namespace vx::test {
namespace {

// A scene made by `build`, stepped with 0.02 s frames.
struct BehaviourScene {
    // The build lambdas write pointers into locals of the test, so those locals must be declared
    // before the scene. Every frame count in these tests rests on the 0.02 s frame time set here.
    template <class Build>
    explicit BehaviourScene(Build build) : harness(SceneHarness::Empty({.frameTime = 0.02f})) {
        SceneManager::Register("Behaviours", [build](Scene&) { build(); });
        harness.Load("Behaviours");
    }
    void Step(int frames = 1) { harness.Step(frames); }
    SceneHarness harness;
};

// Creates a material for each surface, so scrolling one texture offset does not show up on another
// surface.
MeshRenderer& Surface(const char* name) {
    auto& go = GameObject::Create(name);
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = Mesh::Plane();
    r.material = Material::Create(glm::vec4(1));
    return r;
}

TEST(Behaviours, RealTimeWaitEndsOnAFrozenScreen) {
    struct Waiter : Behaviour {
        bool done = false;
        Routine Wait() {
            co_await WaitForRealSeconds{0.5f};
            done = true;
        }
        void Start() override { StartCoroutine(Wait()); }
    };
    Waiter* w = nullptr;
    BehaviourScene h([&] { w = &GameObject::Create("Waiter").AddComponent<Waiter>(); });
    Time::timeScale = 0;
    // 24 frames are 0.48 s, just short of the 0.5 s wait; three more make 0.54 s. With the time
    // scale at 0, a wait on game time would never end.
    h.Step(24);
    EXPECT_FALSE(w->done);
    h.Step(3);
    EXPECT_TRUE(w->done);
}

TEST(Behaviours, WaterFlowsAndOtherSurfacesShimmerInPlace) {
    MeshRenderer *water = nullptr, *shimmer = nullptr, *hidden = nullptr;
    BehaviourScene h([&] {
        GameObject::Create("WaterUVManager").AddComponent<WaterUVManager>();
        water = &Surface("Water");
        shimmer = &Surface("Shimmer");
        hidden = &Surface("Hidden");
        // The hidden surface is marked as water, so it would flow if it were active. That makes
        // its unchanged offset below meaningful.
        for (auto [r, isWater] : {std::pair{water, true}, {shimmer, false}, {hidden, true}}) {
            auto& uv = r->gameObject().AddComponent<WaterUV>();
            uv.rend = r;
            uv.isWater = isWater;
        }
    });
    h.Step();  // registers the three
    ASSERT_EQ(WaterUVManager::instance->renderers.size(), 3u);
    hidden->gameObject().SetActive(false);
    const glm::vec2 hiddenAt = hidden->material->mainTextureOffset;
    // Taken after the registering step, so any movement in that first frame is left out of the 50
    // that are measured.
    const glm::vec2 waterStart = water->material->mainTextureOffset;
    std::vector<float> shimmerY;
    for (int i = 0; i < 50; ++i) {
        h.Step();
        shimmerY.push_back(shimmer->material->mainTextureOffset.y);
    }
    // One second of water moves by offset / 6 = (0, 1/6).
    EXPECT_NEAR(water->material->mainTextureOffset.y - waterStart.y, 50 * 0.02f / 6, 1e-4);
    EXPECT_NEAR(water->material->mainTextureOffset.x, 0, 1e-6);
    // The shimmer jumps between two offsets (0 and +dt) and never drifts.
    for (float y : shimmerY) EXPECT_TRUE(std::abs(y) < 1e-6 || std::abs(y - 0.02f) < 1e-6) << y;
    // A shimmer stuck at 0 would pass the loop above, so some frames must show the other offset.
    // The limit 0.01 lies halfway between 0 and 0.02.
    EXPECT_GT(std::count_if(shimmerY.begin(), shimmerY.end(), [](float y) { return y > 0.01f; }), 3);
    EXPECT_EQ(hidden->material->mainTextureOffset, hiddenAt);  // inactive: keeps its offset
    // Once active again the surface resumes, and a single frame must already move it on.
    hidden->gameObject().SetActive(true);
    h.Step();
    EXPECT_GT(hidden->material->mainTextureOffset.y, hiddenAt.y);
}

// The same two motions without a manager: each component keeps its offset in _uvOffset and writes
// it to the material of its own Rend.
TEST(Behaviours, MoveUvsScrollsItsOwnRenderer) {
    MoveUVS *water = nullptr, *other = nullptr;
    BehaviourScene h([&] {
        for (bool isWater : {true, false}) {
            MeshRenderer& r = Surface(isWater ? "W" : "S");
            auto& m = r.gameObject().AddComponent<MoveUVS>();
            m.Rend = &r;
            m._isWater = isWater;
            (isWater ? water : other) = &m;
        }
    });
    h.Step(50);
    // No starting offset is subtracted, so the first frame counts as well. One frame is worth 0.02
    // / 6 = 0.0033, far more than the tolerance, so a skipped frame would fail.
    EXPECT_NEAR(water->_uvOffset.y, 50 * 0.02f / 6, 1e-4);
    EXPECT_NEAR(water->Rend->material->mainTextureOffset.y, water->_uvOffset.y, 1e-6);
    // The surface that is not water may be caught at either end of its jump, 0 or 0.02.
    EXPECT_TRUE(std::abs(other->_uvOffset.y) < 1e-6 || std::abs(other->_uvOffset.y - 0.02f) < 1e-6);
}

TEST(Behaviours, ArrowsSwapMaterialsEveryThreeTenths) {
    MeshRenderer* arrows = nullptr;
    std::shared_ptr<Material> a = Material::Create({1, 1, 0, 1}), b = Material::Create({0.2f, 0.2f, 0, 1});
    BehaviourScene h([&] {
        arrows = &Surface("Arrows");
        auto& changer = arrows->gameObject().AddComponent<ArrowMaterialChanger>();
        changer.arrowMats = {a, b};
    });
    h.Step();
    // The first frame already puts the second entry on the renderer, in place of the material that
    // Surface gave it.
    EXPECT_EQ(arrows->material, b);
    h.Step(16);  // 0.3 s
    EXPECT_EQ(arrows->material, a);
    Time::timeScale = 0;  // game time: stops while frozen
    // 30 frames are 0.6 s of real time, enough for two swaps if the changer ignored the time
    // scale. An even number of swaps would end on the same material, though, so keep that in mind
    // when changing this count.
    h.Step(30);
    EXPECT_EQ(arrows->material, a);
}

TEST(Behaviours, ButtonBlinksInRealTime) {
    Image* image = nullptr;
    const glm::vec4 red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    BehaviourScene h([&] {
        auto& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<Canvas>();
        auto& button = GameObject::Create("Button", &canvas.transform());
        button.AddComponent<RectTransform>();
        image = &button.AddComponent<Image>();
        auto& flick = button.AddComponent<ButtonFlick>();
        flick.buttonImage = image;
        flick.buttonColors = {red, blue};
    });
    h.Step();
    EXPECT_EQ(image->color, blue);
    Time::timeScale = 0;
    // Each stretch of 36 frames is 0.72 s, long enough for one change of colour: blue to red here,
    // then red to blue in the next stretch. Game time stands still throughout, so only real time
    // can drive the change.
    h.Step(36);  // 0.7 s of real time
    EXPECT_EQ(image->color, red);
    h.Step(36);
    EXPECT_EQ(image->color, blue);
}

TEST(Behaviours, FrontWheelStaysUprightAndPropellerTurnsSlowly) {
    GameObject *wheel = nullptr, *prop = nullptr;
    BehaviourScene h([&] {
        wheel = &GameObject::Create("Wheel");
        wheel->transform().SetEulerAngles({10, 20, 30});
        wheel->AddComponent<FrontWheel>();
        prop = &GameObject::Create("Propeller");
        prop->AddComponent<RotPropeller>();
    });
    h.Step(50);
    // This z is the quaternion component, not an angle. The wheel starts with a roll of 30
    // degrees, which makes it clearly different from 0 until FrontWheel removes it.
    EXPECT_NEAR(wheel->transform().rotation().z, 0, 1e-6);
    // Spread over 50 frames this is 0.01 degrees a frame.
    EXPECT_NEAR(prop->transform().localEulerAngles().y, 0.5f, 1e-3);  // half a degree in one second
}

TEST(Behaviours, RopeJointHooksToTheParentBody) {
    HingeJoint* joint = nullptr;
    Rigidbody* parentBody = nullptr;
    BehaviourScene h([&] {
        auto& beam = GameObject::Create("Beam");
        parentBody = &beam.AddComponent<Rigidbody>();
        // A kinematic body is not moved by gravity, so the beam stays in place while the rope
        // hangs from it.
        parentBody->isKinematic = true;
        auto& rope = GameObject::Create("Rope", &beam.transform());
        rope.AddComponent<Rigidbody>();
        joint = &rope.AddComponent<HingeJoint>();
        rope.AddComponent<SettingRopeJoint>();
        // A joint without a parent body is left alone.
        auto& loose = GameObject::Create("Loose");
        loose.AddComponent<HingeJoint>();
        loose.AddComponent<SettingRopeJoint>();
    });
    // The loose joint has no expectation of its own; what is tested is that this step gets through
    // a SettingRopeJoint whose object has no parent.
    h.Step();
    EXPECT_EQ(joint->connectedBody, parentBody);
}

}  // namespace
}  // namespace vx::test
