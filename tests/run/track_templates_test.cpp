// The track art of every map: each map's templates exist under the names the game data and the spawners ask for,
// every kind the look data names has a builder that makes something, the pieces stay upright whatever turn a map's
// rules give them, and the race dresses every car's templates, its sky, light and fog in the map it races.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <set>
#include <string>

#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/TemplateLibrary.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "scenes/TrackBuilder.h"
#include "scenes/props/Props.h"
#include "scenes/props/TrackDressing.h"
#include "services/GameData.h"
#include "services/TemplateName.h"
#include "support/SceneHarness.h"
#include "track/RoadCourse.h"
#include "track/TrackSpawner.h"

namespace vx::test {
namespace {

class TrackTemplates : public ::testing::Test {
protected:
    void SetUp() override { TrackBuilder::RegisterTemplates(GameData::LoadDefault()); }
    SceneHarness harness = SceneHarness::Empty();

    static GameObject& Make(const std::string& name, Transform* parent = nullptr) {
        const Template* t = TemplateLibrary::Get(name);
        EXPECT_NE(t, nullptr) << name;
        return Instantiate(*t, parent);
    }
    static std::shared_ptr<Mesh> LayerOf(GameObject& road, const char* layer) {
        return road.transform().Find("Dressing")->Find(layer)->gameObject().GetComponent<MeshRenderer>()->mesh;
    }
};

TEST_F(TrackTemplates, EveryNameTheGameAsksForExists) {
    const GameData& data = GameData::LoadDefault();
    for (const std::string& name : data.TemplateNames()) {
        const auto parts = TemplateName::Parse(name);
        if (parts && (parts->kind == TemplateName::Kind::Car || parts->kind == TemplateName::Kind::Fade ||
                      parts->kind == TemplateName::Kind::Icon))
            continue;
        EXPECT_TRUE(TemplateLibrary::Has(name)) << name;
    }
    // Every map has its own set, scene templates included, whether or not a car names them today.
    for (Levels map : AllLevels()) {
        const std::string m(LevelName(map));
        for (const char* kind : {"/Road0", "/Road2", "/Obstacle0", "/Obstacle5", "/Zombie0", "/Snowman2", "/PillarLeft",
                                 "/PillarRight", "/Turn360", "/Shield", "/Hiding", "/Coin", "/SecretCar"})
            EXPECT_TRUE(TemplateLibrary::Has(m + kind)) << m + kind;
    }
}

TEST_F(TrackTemplates, EveryKindTheLookDataNamesBuildsSomething) {
    const MapLook& look = TrackBuilder::LookOf(Levels::City);
    const props::Palette pal = props::PaletteOf(look);
    const auto builds = [&](const std::function<void(props::Context&)>& build) {
        props::Layers out;
        props::Dice dice(1);
        props::Context c{out, pal, dice, {}};
        c.left = c.right = props::FindGround("Grass");
        build(c);
        return out.lit.triangles() + out.glow.triangles() + out.terrain.triangles() + out.road.triangles() +
               out.water.triangles();
    };
    for (std::string_view k : kPropKinds) {
        const props::PropKind* kind = props::FindProp(k);
        ASSERT_NE(kind, nullptr) << k;
        EXPECT_GT(builds([&](props::Context& c) { kind->build(c, {kind->acrossRoad ? 0.f : 1.f, 60}); }), 0u) << k;
    }
    for (std::string_view k : kGroundKinds) {
        const props::GroundKind* kind = props::FindGround(k);
        ASSERT_NE(kind, nullptr) << k;
        EXPECT_GT(builds([&](props::Context& c) { kind->build(c, -1, -40, 190); }), 0u) << k;
    }
    for (std::string_view k : kWallKinds) {
        const props::WallKind* kind = props::FindWall(k);
        ASSERT_NE(kind, nullptr) << k;
        EXPECT_GT(builds([&](props::Context& c) { kind->build(c, 1, -40, 190); }), 0u) << k;
    }
    for (std::string_view k : kSurfaceKinds) {
        const props::SurfaceKind* kind = props::FindSurface(k);
        ASSERT_NE(kind, nullptr) << k;
        EXPECT_GT(builds([&](props::Context& c) { kind->details(c, -40, 190); }), 0u) << k;
        std::vector<unsigned char> rgba;
        kind->texture(rgba, 32, pal);
        EXPECT_EQ(rgba.size(), 32u * 32u * 4u) << k;
    }
    for (std::string_view k : kObstacleKinds) {
        const props::ObstacleKind* kind = props::FindObstacle(k);
        ASSERT_NE(kind, nullptr) << k;
        EXPECT_GT(builds([&](props::Context& c) { kind->build(c, 0); }), 0u) << k;
    }
    for (std::string_view k : kPillarKinds) {
        const props::PillarKind* kind = props::FindPillar(k);
        ASSERT_NE(kind, nullptr) << k;
        EXPECT_GT(builds([&](props::Context& c) { kind->build(c, 6); }), 0u) << k;
    }
    for (std::string_view k : kBackdropKinds) {
        const props::BackdropKind* kind = props::FindBackdrop(k);
        ASSERT_NE(kind, nullptr) << k;
        EXPECT_GT(builds([&](props::Context& c) { kind->build(c, 500); }), 0u) << k;
    }
}

TEST_F(TrackTemplates, NoTwoMapsShareARoadOrARoadside) {
    // The road's own texture and the roadside's geometry of every map's segment, side by side.
    struct Seen {
        glm::vec3 road;
        std::size_t lit, terrain;
    };
    std::vector<Seen> seen;
    for (Levels map : AllLevels()) {
        GameObject& road = Make(TemplateName::Road(map, 0));
        const auto* r = road.transform().Find("Dressing")->Find("Road")->gameObject().GetComponent<MeshRenderer>();
        const Texture& tex = *r->material->mainTexture;
        glm::vec3 sum(0);
        for (std::size_t i = 0; i + 3 < tex.pixels.size(); i += 4)
            sum += glm::vec3(tex.pixels[i], tex.pixels[i + 1], tex.pixels[i + 2]) / 255.f;
        seen.push_back({sum / static_cast<float>(tex.pixels.size() / 4), LayerOf(road, "Lit")->vertices.size(),
                        LayerOf(road, "Terrain") ? LayerOf(road, "Terrain")->vertices.size() : 0});
    }
    for (std::size_t a = 0; a < seen.size(); ++a)
        for (std::size_t b = a + 1; b < seen.size(); ++b) {
            const bool sameRoad = glm::length(seen[a].road - seen[b].road) < 0.02f;
            const bool sameSide = seen[a].lit == seen[b].lit && seen[a].terrain == seen[b].terrain;
            EXPECT_FALSE(sameRoad && sameSide) << LevelName(AllLevels()[a]) << " and " << LevelName(AllLevels()[b]);
            EXPECT_FALSE(sameSide) << LevelName(AllLevels()[a]) << " and " << LevelName(AllLevels()[b]);
        }
}

TEST_F(TrackTemplates, CopiesAreAlikeAndChangeTheirRoadsideByWhereTheyStand) {
    GameObject& a = Make("City/Road0");
    Make("Port/Road1");
    GameObject& b = Make("City/Road0");
    // Two copies made at different moments share their look: nothing depends on what was built before.
    EXPECT_EQ(LayerOf(a, "Lit"), LayerOf(b, "Lit"));
    EXPECT_EQ(LayerOf(a, "Terrain"), LayerOf(b, "Terrain"));
    // One copy placed a segment further on shows the next roadside; three segments on, the first again.
    auto* dressing = b.GetComponent<TrackDressing>();
    std::set<const Mesh*> looks;
    for (int k = 0; k < TrackBuilder::kLooks; ++k) {
        b.transform().SetLocalPosition({0, 230.f * static_cast<float>(k), 0});
        dressing->Apply();
        looks.insert(LayerOf(b, "Lit").get());
    }
    EXPECT_EQ(looks.size(), static_cast<std::size_t>(TrackBuilder::kLooks));
    b.transform().SetLocalPosition({0, 230.f * TrackBuilder::kLooks, 0});
    dressing->Apply();
    EXPECT_EQ(LayerOf(b, "Lit"), LayerOf(a, "Lit"));
}

TEST_F(TrackTemplates, PiecesStandUprightWhateverTurnTheRulesGiveThem) {
    auto& container = GameObject::Create("MainRoad");
    container.transform().SetLocalEulerAngles({-90, 0, 0});
    // The turns the maps' rules give obstacles at creation or at recycle, and the rally's turned-about segments.
    const glm::vec3 turns[] = {{0, 0, 0},  {37, 90, 90}, {250, 90, 90}, {0, 0, 123}, {0, 0, 90},
                               {90, 0, 0}, {0, 90, 90},  {270, 90, 90}, {0, 0, 180}, {-90, 0, 180}};
    const glm::vec3 worldUp(0, 1, 0);
    for (const char* name :
         {"City/Obstacle0", "Farmland/Obstacle1", "Zombieland/Zombie0", "RusWinter/Snowman1", "Rally/Road0"}) {
        for (const glm::vec3& turn : turns) {
            SCOPED_TRACE(std::string(name) + " turned " + std::to_string(turn.x) + " " + std::to_string(turn.y) + " " +
                         std::to_string(turn.z));
            GameObject& piece = Make(name, &container.transform());
            piece.transform().SetLocalEulerAngles(turn);
            piece.GetComponent<TrackDressing>()->Apply();
            Transform* model = piece.transform().Find("Model");
            if (!model) model = piece.transform().Find("Dressing");
            ASSERT_NE(model, nullptr);
            // The model's own up (z in the track frame) is the world's up.
            const glm::vec3 up = model->rotation() * glm::vec3(0, 0, 1);
            EXPECT_GT(glm::dot(up, worldUp), 0.999f);
            if (auto* box = piece.GetComponent<BoxCollider>()) {
                // The obstacle's volume is as deep as it is tall, so it fits whichever axis ends up upright.
                EXPECT_FLOAT_EQ(box->size.y, box->size.z);
                EXPECT_EQ(box->center, glm::vec3(0));
            }
            if (std::string(name) == "Rally/Road0" && turn == glm::vec3(-90, 0, 180)) {
                // Turned about: the segment's course runs the other way.
                const glm::vec3 ahead = model->rotation() * glm::vec3(0, 1, 0);
                EXPECT_GT(glm::dot(ahead, glm::vec3(0, 0, 1)), 0.999f);
            }
            Destroy(piece);
        }
    }
}

// Whether a point of a segment's frame lies inside one of a border's deadly volumes.
bool InsideWall(GameObject& segment, const char* border, const glm::vec3& point) {
    bool inside = false;
    const std::function<void(Transform&)> visit = [&](Transform& t) {
        for (const auto& component : t.gameObject().allComponents()) {
            const auto* box = dynamic_cast<const BoxCollider*>(component.get());
            if (!box || !box->isTrigger) continue;
            // The point in the collider's own frame (the pieces are children of the border, the border of the road).
            glm::vec3 local = point;
            std::vector<Transform*> chain;
            for (Transform* c = &t; c && c != &segment.transform(); c = c->parent()) chain.push_back(c);
            for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                local = glm::inverse((*it)->localRotation()) * (local - (*it)->localPosition());
            const glm::vec3 d = glm::abs(local - box->center);
            if (d.x <= box->size.x / 2 && d.y <= box->size.y / 2 && d.z <= box->size.z / 2) inside = true;
        }
        for (std::size_t i = 0; i < t.childCount(); ++i) visit(t.GetChild(i));
    };
    visit(*segment.transform().Find(border));
    return inside;
}

TEST_F(TrackTemplates, WindingWallsStandWhereTheCourseEnds) {
    GameObject& straight = Make("City/Road0");
    GameObject& winding = Make("Touge/Road1");
    for (float y = -15; y < 185; y += 2.5f) {
        SCOPED_TRACE("y " + std::to_string(y));
        const LateralRange course = road::WindingCourse(y);
        // Driving stays clear of the walls just inside the course and meets them just beyond it, on both sides.
        EXPECT_FALSE(InsideWall(winding, "LeftBorder", {course.max - 0.9f, y, 0.8f}));
        EXPECT_TRUE(InsideWall(winding, "LeftBorder", {course.max + 0.3f, y, 0.8f}));
        EXPECT_FALSE(InsideWall(winding, "RightBorder", {course.min + 0.9f, y, 0.8f}));
        EXPECT_TRUE(InsideWall(winding, "RightBorder", {course.min - 0.3f, y, 0.8f}));
        // A straight road keeps its walls at the same width all along.
        EXPECT_FALSE(InsideWall(straight, "LeftBorder", {road::kStraightHalfWidth - 0.9f, y, 0.8f}));
        EXPECT_TRUE(InsideWall(straight, "LeftBorder", {road::kStraightHalfWidth + 0.3f, y, 0.8f}));
    }
}

TEST_F(TrackTemplates, TrackObjectsCarryTheTagsTheCarReactsTo) {
    const std::pair<const char*, const char*> kTags[] = {
        {"/Obstacle0", "Obstacle"}, {"/Obstacle3", "Obstacle"}, {"/Zombie1", "Zombie"}, {"/Snowman0", "Snowman"},
        {"/Turn360", "Turn360"},    {"/Shield", "Shield"},      {"/Hiding", "Hiding"},  {"/Coin", "Coin"},
    };
    for (Levels map : AllLevels())
        for (const auto& [kind, tag] : kTags) {
            GameObject& go = Make(std::string(LevelName(map)) + kind);
            EXPECT_EQ(go.tag, tag) << LevelName(map) << kind;
            Destroy(go);
        }
    // A zombie walks once the spawner shows it.
    GameObject& zombie = Make("Zombieland/Zombie0");
    auto* walk = zombie.GetComponentInChildren<Animator>();
    ASSERT_NE(walk, nullptr);
    walk->Play("Zombie_Walk");
    EXPECT_TRUE(walk->IsPlaying("Zombie_Walk"));
    // No roadside prop can be run into: the only colliders of a segment are its two borders'.
    GameObject& road = Make("Port/Road0");
    int colliders = 0;
    const std::function<void(Transform&)> count = [&](Transform& t) {
        if (t.gameObject().GetComponent<BoxCollider>()) {
            ++colliders;
            EXPECT_TRUE(t.gameObject().name == "LeftBorder" || t.gameObject().name == "RightBorder")
                << t.gameObject().name;
        }
        for (std::size_t i = 0; i < t.childCount(); ++i) count(t.GetChild(i));
    };
    count(road.transform());
    EXPECT_EQ(colliders, 2);
}

TEST_F(TrackTemplates, EachRaceIsDressedInItsOwnMap) {
    // The starter car's templates are named for City; every race shows them in its own map's look.
    for (Levels map : AllLevels()) {
        const std::string name(LevelName(map));
        SCOPED_TRACE(name);
        harness.Load(name);
        harness.Step(2);
        const MapLook& look = TrackBuilder::LookOf(map);
        EXPECT_FLOAT_EQ(RenderSettings::fogColor.r, look.fog.r);
        EXPECT_FLOAT_EQ(RenderSettings::fogColor.b, look.fog.b);
        const Camera* cam = Camera::main();
        ASSERT_NE(cam, nullptr);
        EXPECT_FLOAT_EQ(cam->backgroundColor.g, look.sky.g);
        const auto* sun = harness.Find("Directional Light").GetComponent<Light>();
        EXPECT_FLOAT_EQ(sun->color.r, look.light.color.r);
        EXPECT_FLOAT_EQ(sun->intensity, look.light.intensity);
        EXPECT_NE(harness.TryFind("Scenery"), nullptr);
        ASSERT_NE(TrackSpawner::instance, nullptr);
        GameObject* segment = TrackSpawner::instance->roads.at(0).road;
        ASSERT_NE(segment, nullptr);
        const auto* r = segment->transform().Find("Dressing")->Find("Road")->gameObject().GetComponent<MeshRenderer>();
        EXPECT_EQ(r->material, TrackBuilder::MaterialsOf(map).road);
    }
}

}  // namespace
}  // namespace vx::test
