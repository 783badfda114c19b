/*
 * Keeps an endless track going from fixed pools of objects parented to one moving road container,
 * whose world z is the distance travelled. Start builds the pools through SetUp; after that each
 * frame goes through FrameStep, which moves on the segment ring first, then the obstacles, then
 * coins, pick-ups and power-ups. Objects are placed by local y along the track, so travel can be
 * compared directly with begin, the start of the current segment. The flags is360 and isPillar and
 * the wall-tap state in GameManager tie the steps together, and the saved car entry decides which
 * templates and features are used.
 */
#include "track/TrackSpawner.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/TemplateLibrary.h"
#include "engine/Time.h"
#include "engine/render/Animator.h"
#include "run/CarController.h"
#include "run/GameManager.h"
#include "services/GameData.h"
#include "services/SavedProgress.h"
#include "services/SavedProgressKeys.h"
#include "services/Tags.h"
#include "services/TemplateName.h"

namespace vx {

namespace {

GameManager* Gm() { return GameManager::instance; }
// False as well when there is no manager, so the ring can be laid out without one.
bool GameStarted() { return Gm() && Gm()->isGameStarted; }

// Tells the spawner when a pillar goes away: the car's ball kick destroys the ball's parent, which is the pillar.
class PillarLink : public Behaviour {
public:
    TrackSpawner* owner = nullptr;
    int slot = 0;
    void OnDestroy() override {
        // The instance test comes first because the owner may already be gone:
        // TrackSpawner::OnDestroy clears instance, and the pointer is then not followed. The last
        // test lets only the pillar in use clear its slot; a spare that is destroyed leaves the
        // slot alone.
        if (TrackSpawner::instance == owner && owner && slot < static_cast<int>(owner->pillars.size()) &&
            owner->pillars[slot] == &gameObject())
            owner->pillars[slot] = nullptr;
    }
};

// A road segment with the four children the ring needs, for a car entry whose segment template is missing.
GameObject& BareSegment(Transform* parent) {
    auto& road = GameObject::Create("Road", parent);
    for (const char* n : {"Arrows Left", "Arrows Right", "LeftBorder", "RightBorder"})
        GameObject::Create(n, &road.transform());
    return road;
}

}  // namespace

// --- Life cycle ---

void TrackSpawner::Awake() {
    if (!instance) instance = this;
    // Subscribe reads hasShield and hasHiding from levelSettings, so the car entry must be chosen
    // before OnEnable runs. SetUp chooses it again, so that the track is built for the car saved
    // at that moment.
    SelectCarEntry();
}

void TrackSpawner::OnEnable() { Subscribe(true); }
void TrackSpawner::OnDisable() { Subscribe(false); }

void TrackSpawner::OnDestroy() {
    Subscribe(false);
    // Only the registered spawner clears the pointer; destroying a second one leaves the first in
    // place.
    if (instance == this) instance = nullptr;
}

void TrackSpawner::Subscribe(bool add) {
    // Makes repeated calls harmless: OnDisable and OnDestroy both unsubscribe, and the second call
    // ends here. When the car lacks a power-up, subscribed stays false, so the later removal is
    // skipped too.
    if (add == subscribed) return;
    // Only cars with both power-ups take part in the run events.
    if (add && !(levelSettings.hasShield && levelSettings.hasHiding)) return;
    subscribed = add;
    if (add) {
        GameManager::OnHide.Add(this, &TrackSpawner::DisappearingObstacles);
        GameManager::OnHide.Add(this, &TrackSpawner::RespawnCoinsHiding);
        GameManager::OnRespawnPowerUps.Add(this, &TrackSpawner::RespawnPowerUp);
        if (settings.wallTapAssists) GameManager::OnTutorialWallTap.Add(this, &TrackSpawner::TutorialWallTap);
        if (settings.checkMagnetOnShield) GameManager::OnCheckShield.Add(this, &TrackSpawner::CheckMagnet);
    } else {
        GameManager::OnHide.Remove(this, &TrackSpawner::DisappearingObstacles);
        GameManager::OnHide.Remove(this, &TrackSpawner::RespawnCoinsHiding);
        GameManager::OnRespawnPowerUps.Remove(this, &TrackSpawner::RespawnPowerUp);
        // The same settings flags guard adding and removing, so they must not change while
        // subscribed, or a handler would stay registered.
        if (settings.wallTapAssists) GameManager::OnTutorialWallTap.Remove(this, &TrackSpawner::TutorialWallTap);
        if (settings.checkMagnetOnShield) GameManager::OnCheckShield.Remove(this, &TrackSpawner::CheckMagnet);
    }
}

void TrackSpawner::SelectCarEntry() {
    // A list that is already filled is kept; the catalogue is only the source for an empty one.
    if (soLevelSettings.empty() && GameData::IsLoaded()) soLevelSettings = GameData::Get().cars;
    if (soLevelSettings.empty()) {
        Log::Error("track spawner: no car catalogue");
        return;
    }
    const int index = SavedProgress::RacingCar(soLevelSettings);
    levelSettings = soLevelSettings[static_cast<std::size_t>(index)];
}

void TrackSpawner::Start() {
    if (!roadPos) {
        if (GameObject* road = GameObject::FindWithTag(tags::kMainRoad)) roadPos = &road->transform();
    }
    if (!roadPos) {
        // Without a container nothing can be placed; make one so the ring still works (and say so).
        Log::Error("track spawner: no track container tagged MainRoad; making one");
        auto& road = GameObject::Create("MainRoad");
        road.tag = tags::kMainRoad;
        // Turning by -90 about x lays local y along world -z and local z upwards. An object at
        // local y 230 therefore reaches world z 0 when the container's z is 230, which is why
        // travel and local y share one scale, and why a local z of 1.25 is a height.
        road.transform().SetLocalEulerAngles({-90, 0, 0});
        roadPos = &road.transform();
    }
    SetUp();
}

void TrackSpawner::SetUp() {
    // Saved flags that shape the first layout (tutorials, magnet), and the catalogue entry of the car to build.
    begin = 0;
    // Must come before the first frame, as FrameStep runs Magnet only when hasMagnet is set.
    CheckMagnet();
    isGameStartedFirstTime = PlayerPrefs::GetInt(keys::kGameStartedFirstTime) == 1;
    isShowntutorial360 = PlayerPrefs::GetInt(keys::kShown360Tutorial) == 1;
    isFirstWallTap = PlayerPrefs::GetInt(keys::kShownWallTapTutorial) == 1;
    limitObstaclesCount = 0;
    SelectCarEntry();
    // The car, in world space at the spawn point.
    if (const Template* car = ResolveTemplate(levelSettings.carTemplate)) {
        // The quaternion is the identity (w first). The car gets no parent: under the road
        // container it would be carried along with the track instead of having the track move past
        // it.
        currentCar = &Instantiate(*car, carSpawnPosition, glm::quat(1, 0, 0, 0), nullptr);
        currentCar->transform().SetLocalScale({1, 1, 1});
    }
    // The pools: segment ring, obstacles, pillars, 360 pick-ups, coins, power-ups and the secret car.
    InitRoads();
    // Before the power-ups, since InitObstacles works out whether the map is an avoidance or a
    // collect one and InstantiatePowerUps fills its slots by that.
    InitObstacles();
    if (levelSettings.hasJymkhana) {
        pillarLeftTemplate = ResolveTemplate(levelSettings.pillarLeft);
        pillarRightTemplate = ResolveTemplate(levelSettings.pillarRight);
        pillars.assign(2, nullptr);
        // Runs before MakeSparePillars, while the spare lists are still empty, so the first pair
        // is newly made. The other way round it would use up one spare of each side.
        InstantiatePillar({6, 0, 100}, roadPos);
        MakeSparePillars();
    }
    if (Places360()) InstantiateTurn360();
    // Each use has its own slot: 0 and 1 wall taps, 2 the 360 pick-up, 3 the pillar, 4 the
    // periodic coin, 5 to 8 the hide-obstacles row. A map with fewer coins loses the uses of the
    // last slots: with 8 coins, slot 8 does not exist and is skipped.
    coins.assign(static_cast<std::size_t>(settings.coins), nullptr);
    InstantiateCoin();
    if (levelSettings.hasShield && levelSettings.hasHiding) InstantiatePowerUps();
    InstatiateSecretCarObstacle();
    // Maps with wall-tap assists remember how many tutorial slides the player has had.
    if (settings.wallTapAssists)
        tutorialWallTapCount =
            PlayerPrefs::HasKey(keys::kTutorialWallTapCount) ? PlayerPrefs::GetInt(keys::kTutorialWallTapCount) : 0;
}

void TrackSpawner::Update() { FrameStep(); }

void TrackSpawner::FrameStep() {
    // Nothing is built until SetUp has run, and the steps below index both rings without further
    // checks.
    if (roads.empty() || obstacles.empty()) return;
    RotateCoin();
    // Comes before the obstacles because their lateral range depends on the current and next
    // segment and on begin. In the other order an obstacle recycled in the same frame would be
    // placed by the old segments.
    RespawnRoads();
    if (isAvoidanceLevel)
        RespawnObstacles();
    else
        RespawnObstaclesCollect();
    CoinAndPillarChecks();
    if (Places360()) {
        // PillarCheck waits while is360 is set and this check waits while isPillar is set, so a
        // pillar and a periodic 360 pick-up are not started on top of each other.
        Turn360Check();
        if (isGameStartedFirstTime) Turn360TutorialCheck();
    }
    PowerUpCheck();
    SecretCarCheck();
    // Last, so that the pull works on the positions set earlier in the frame.
    if (hasMagnet) Magnet();
}

float TrackSpawner::RoadTravel() const { return roadPos ? roadPos->position().z : 0.f; }

LateralRange TrackSpawner::DrivableAt(float) const { return {-road::kStraightHalfWidth, road::kStraightHalfWidth}; }

// --- Helpers ---

const Template* TrackSpawner::ResolveTemplate(std::string_view name) {
    // An empty name means the car entry has no such object and gives null without a log. Callers
    // must take null as "leave it out".
    if (name.empty()) return nullptr;
    if (TemplateLibrary::Has(name)) return TemplateLibrary::Get(name);
    // A theme the game has no templates for: City's of the same kind keep the track whole.
    if (auto parts = TemplateName::Parse(name)) {
        std::string fallback;
        switch (parts->kind) {
            case TemplateName::Kind::Road:
                fallback = TemplateName::Road(Levels::City, 0);
                break;
            case TemplateName::Kind::Obstacle:
            case TemplateName::Kind::Zombie:
            case TemplateName::Kind::Snowman:
                // Keep the kind: a zombie must stay a zombie for the collect rules.
                fallback = TemplateName::Obstacle(parts->map.value_or(Levels::City), parts->kind, 0);
                // The search narrows in steps: the first template of this kind on the named map,
                // then City's first of the same kind, then City's plain obstacle. Only the last
                // step gives up the kind.
                if (!TemplateLibrary::Has(fallback)) fallback = TemplateName::Obstacle(Levels::City, parts->kind, 0);
                if (!TemplateLibrary::Has(fallback))
                    fallback = TemplateName::Obstacle(Levels::City, TemplateName::Kind::Obstacle, 0);
                break;
            case TemplateName::Kind::Car:
            case TemplateName::Kind::Fade:
            case TemplateName::Kind::Icon:
                break;
            default:
                fallback = TemplateName::Single(Levels::City, parts->kind);
                break;
        }
        if (!fallback.empty() && TemplateLibrary::Has(fallback)) {
            Log::Warn("track spawner: no template '{}'; using '{}'", name, fallback);
            return TemplateLibrary::Get(fallback);
        }
    }
    Log::Error("track spawner: no template '{}'", name);
    return nullptr;
}

GameObject* TrackSpawner::MakeObject(const Template* t, const glm::vec3& worldPosition, const glm::quat& rotation) {
    if (!t) return nullptr;
    // Made without a parent, so position and rotation are in world space; callers attach it to the
    // road afterwards.
    return &Instantiate(*t, worldPosition, rotation, nullptr);
}

void TrackSpawner::SetLocal(GameObject* go, const glm::vec3& local) {
    if (go) go->transform().SetLocalPosition(local);
}

glm::vec3 TrackSpawner::CarWorldPosition() const {
    return currentCar ? currentCar->transform().position() : glm::vec3(0);
}

void TrackSpawner::CarToWall(float leftBorder, float rightBorder) {
    if (!currentCar) return;
    if (CarController* c = CarController::EnabledOn(*currentCar)) c->StartTranslateToWall(leftBorder, rightBorder);
}

void TrackSpawner::CarFromWall() {
    if (!currentCar) return;
    if (CarController* c = CarController::EnabledOn(*currentCar)) c->StartTranslateFromWall();
}

// The upper bound is exclusive, as Shuffle also relies on, so a roll is one of the 101 values 0 to
// 100. A test such as r < 50 passes for 0 to 49, a little under half, and a coinChance of 101 or
// more would pass each time.
int TrackSpawner::Roll() { return Random::Range(0, 101); }

// --- Road ring ---

void TrackSpawner::InitRoads() {
    roadTemplates.clear();
    for (const auto& name : levelSettings.roads) roadTemplates.push_back(ResolveTemplate(name));
    if (roadTemplates.empty()) roadTemplates.push_back(ResolveTemplate(TemplateName::Road(Levels::City, 0)));
    const int n = static_cast<int>(roadTemplates.size());
    // Winding roads take every template in turn; the others one template, when the car entry has more than one.
    int single = n > 1 ? settings.segmentTemplate : 0;
    if (single >= n) {
        Log::Error("track spawner: car '{}' has {} segment templates, this map races template {}; using template 0",
                   levelSettings.carName, n, single);
        single = 0;
    }
    // With 3 templates and a segmentCount of 13 a winding road gets 39 segments, and index % 3
    // gives them the templates 0, 1, 2, 0, 1 and so on. Other maps get 13 copies of one template.
    const int count = settings.segmentsOfEveryTemplate ? settings.segmentCount * n : settings.segmentCount;
    InitRing(count, settings.wallTapPairs);
    roads.assign(static_cast<std::size_t>(count), Roads{});
    roadTemplateIndex.assign(static_cast<std::size_t>(count), 0);
    for (int index = 0; index < count; ++index) {
        const int k = settings.segmentsOfEveryTemplate ? index % n : single;
        roadTemplateIndex[static_cast<std::size_t>(index)] = k;
        const Template* t = roadTemplates[static_cast<std::size_t>(k)];
        // A template that could not be resolved still fills its place in the ring with a bare
        // segment, so indices and wall-tap pairs keep their meaning.
        GameObject& go = t ? Instantiate(*t, roadPos) : BareSegment(roadPos);
        roads[index] = Roads(go);
        go.SetActive(false);
        if (roads[index].leftArrow) roads[index].leftArrow->SetActive(false);
        if (roads[index].rightArrow) roads[index].rightArrow->SetActive(false);
        // Turned about the road's vertical axis: driven through the other way round.
        if (settings.revertFrom >= 0 && index >= settings.revertFrom) {
            go.transform().SetLocalEulerAngles({0, 0, 180});
            // NextSegmentOffset looks for this tag to decide whether revertOffset is added.
            go.tag = tags::kRevert;
        }
    }
    // Segment 0 and the first copy of template 0 after it (segment n on a winding road).
    currentRoad = 0;
    nextRoad = settings.segmentsOfEveryTemplate ? n : 1;
    SetLocal(roads[currentRoad].road, {0, begin, 0});
    // NextSegmentOffset reads begin and nextRoad, so both must be set before this call. On the
    // first layout with the default spacing the result is 0 + 230 = 230.
    SetLocal(roads[nextRoad].road, {0, NextSegmentOffset(), 0});
    roads[currentRoad].road->SetActive(true);
    roads[nextRoad].road->SetActive(true);
    for (int i = 0; i < count; ++i) {
        Roads& r = roads[i];
        // Segments keep their kind for the whole run, so arrows and tags are set once here. With
        // the default pairs, 3 and 8 have the left wall and 4 and 9 the right one.
        if (Kind(i) == SegmentKind::WallTapLeft) {
            r.road->tag = tags::kWallTapLeft;
            if (r.leftArrow) r.leftArrow->SetActive(true);
            if (r.leftBorder) r.leftBorder->tag = tags::kWallTap;
        } else if (Kind(i) == SegmentKind::WallTapRight) {
            r.road->tag = tags::kWallTapRight;
            if (r.rightArrow) r.rightArrow->SetActive(true);
            if (r.rightBorder) r.rightBorder->tag = tags::kWallTap;
        }
    }
}

float TrackSpawner::NextSegmentOffset() const {
    const float offset = begin + settings.segmentSpacing;
    return roads[nextRoad].road->CompareTag(tags::kRevert) ? offset + settings.revertOffset : offset;
}

int TrackSpawner::RandomizeRoads(int current) { return RoadRing::RandomizeRoads(current, GameStarted()); }
int TrackSpawner::FirstRandomWallTap() { return RoadRing::FirstRandomWallTap(GameStarted()); }

void TrackSpawner::RespawnRoads() {
    GameManager* gm = Gm();
    // First judge the wall-tap segment the car is on: won once its stage finished, lost once the car passed it.
    if (IsWallTap(currentRoad)) {
        // FinishedWallTapWin clears isWallTapStage, so a win is counted once, while isWallTapWin
        // stays set and blocks the loss test below until the next wall-tap segment comes up.
        if (gm && gm->isWallTapStageFinished && gm->isWallTapStage) {
            isWallTapWin = true;
            FinishedWallTapWin();
        }
        // With the default 170, a wall-tap segment starting at 460 is lost once the travel passes
        // 630. This is before the recycling at 665, so the segment is judged while it is still the
        // current one.
        if (RoadTravel() > begin + settings.wallTapLoseAfter && !isWallTapWin) {
            if (gm) gm->isWallTapStageFinished = false;
            FinishedWallTapLose();
        }
    }
    // Then recycle the segment behind the car, at most one a frame.
    if (!(RoadTravel() > begin + settings.recycleAfter)) return;
    // The next segment is about to become the current one, so the stage is opened here. With the
    // defaults that is at travel 205 for a segment starting at 230, so the player has 25 units
    // before its wall begins and travel minus begin is negative for that stretch.
    if (IsWallTap(nextRoad)) {
        SettingWallTapStage();
        isWallTapWin = false;
        begin += settings.segmentSpacing;
        // A loss leaves this flag true. Without the reset the new stage would count as won as soon
        // as isWallTapStage is set.
        if (gm) gm->isWallTapStageFinished = false;
    } else {
        begin += settings.segmentSpacing;
    }
    // The old segment must be hidden before AdvanceRoads changes the indices, and the new offset
    // can be taken only after both begin and nextRoad have moved on.
    roads[currentRoad].road->SetActive(false);
    AdvanceRoads(GameStarted());
    const glm::vec3 nextPosition{0, NextSegmentOffset(), 0};
    SetLocal(roads[nextRoad].road, nextPosition);
    if (IsWallTap(nextRoad)) {
        for (int idx = 0; idx < 2; ++idx) {
            const int r = Roll();
            Log::Debug("Wall Tap Coin {}", r);
            // Each of the two coins has its own roll, so a wall can have none, one or both.
            if (r < coinChance) RespawnCoin(nextPosition, true, idx);
        }
    }
    roads[nextRoad].road->SetActive(true);
}

Routine TrackSpawner::Shaking(GameObject* go, float minPosition, float maxPosition) {
    const float l = maxPosition - minPosition;
    for (;;) {
        // A zero or negative span would make the fmod below divide by zero or run backwards; the
        // object then keeps its height.
        if (l > 0) {
            const float v = 3.0f * static_cast<float>(Time::time);
            // A triangle wave between 0 and l. For heights 1.25 to 2, l is 0.75: v = 0 gives 0, v
            // = 0.75 gives 0.75 and v = 1.5 gives 0 again. As v grows by 3 a second, one swing up
            // and down takes half a second.
            const float p = l - std::fabs(std::fmod(v, 2 * l) - l);
            glm::vec3 local = go->transform().localPosition();
            // Only the height is written, so a respawn can set x and y while the coroutine runs.
            local.z = minPosition + p;
            go->transform().SetLocalPosition(local);
        }
        co_await NextFrame{};
    }
}

// --- Obstacles ---

void TrackSpawner::InitObstacles() {
    obstacleTemplates.clear();
    for (const auto& name : levelSettings.obstacles) obstacleTemplates.push_back(ResolveTemplate(name));
    // Only the first template has to exist, because copy uses it in place of any other that is
    // missing. It also keeps the list from being empty, which TemplateForSlot needs for its
    // division by n.
    if (obstacleTemplates.empty() || !obstacleTemplates[0]) {
        Log::Error("track spawner: car '{}' has no usable obstacle template; using City's", levelSettings.carName);
        obstacleTemplates.assign(
            1, ResolveTemplate(TemplateName::Obstacle(Levels::City, TemplateName::Kind::Obstacle, 0)));
    }
    const bool collect =
        !levelSettings.obstacles.empty() && TemplateName::IsCollectObstacle(levelSettings.obstacles[0]);
    GameManager* gm = Gm();
    // Until the manager has started, its raceCount is not relied on and the saved count is read.
    // The count picks the easy or the hard ring.
    const int races = gm && gm->hasStarted() ? gm->raceCount : PlayerPrefs::GetInt(keys::kRaceCount);
    InitObstacleRing(settings, !collect, races);
    // TurnAtRecycle reads tractorTurn without a test when this is true, so it may be true only
    // where that setting exists.
    isTractorLevel = !collect && settings.tractorTurn && obstacleTemplates.size() == 1;
    obstacles.assign(static_cast<std::size_t>(obstacleCount), nullptr);
    levelObstacles.clear();
    obstacleTemplateIndex.clear();
    auto copy = [&](std::size_t templateIndex, bool turn) {
        // Collect maps need seven templates; a short list reuses its last one rather than failing.
        templateIndex = std::min(templateIndex, obstacleTemplates.size() - 1);
        obstacleTemplateIndex.push_back(static_cast<int>(templateIndex));
        const Template* t = obstacleTemplates[templateIndex];
        if (!t) t = obstacleTemplates[0];
        GameObject& go = t ? Instantiate(*t, roadPos) : GameObject::Create("Obstacle", roadPos);
        if (turn && settings.rotationAtCreation)
            go.transform().SetLocalEulerAngles(road::TurnAngles(*settings.rotationAtCreation, 0));
        go.SetActive(false);
        levelObstacles.push_back(&go);
    };
    if (!collect) {
        if (settings.copiesOfEveryTemplate) {
            // N copies of every template; the ring takes those of template 0.
            for (std::size_t k = 0; k < obstacleTemplates.size(); ++k)
                for (int i = 0; i < obstacleCount; ++i) copy(k, true);
        } else {
            for (int i = 0; i < obstacleCount; ++i) copy(TemplateForSlot(i), true);
        }
        SettingObstacles(0);
        // The slots are taken in a shuffled order; the obstacles stay where they were laid out.
        if (settings.firstLayoutShuffled) Shuffle(obstacles);
    } else {
        if (obstacleTemplates.size() < 7)
            Log::Error("track spawner: a collect map needs 7 obstacle templates, car '{}' has {}",
                       levelSettings.carName, obstacleTemplates.size());
        // The order is a contract with the two functions that split the pool: copies 0 to 5 come
        // from templates 0 to 2, twice each, and go to the collect group; copies 6 to 9 come from
        // templates 3 to 6 and go to the avoid group.
        static constexpr std::size_t kPattern[10] = {0, 0, 1, 1, 2, 2, 3, 4, 5, 6};
        for (std::size_t t : kPattern) copy(t, false);
        SettingObstaclePosition();
    }
    currentObstacle = 0;
}

std::size_t TrackSpawner::TemplateForSlot(int slot) const {
    const std::size_t n = obstacleTemplates.size();
    std::size_t k;
    if (settings.obstaclesPerTemplate > 0) {
        // With 4 obstacles per template, slot 9 asks for template 9 / 4 = 2. If the car has only
        // two templates, the remainder below turns that into 0.
        k = static_cast<std::size_t>(slot / settings.obstaclesPerTemplate);
    } else {
        k = n > 1 ? static_cast<std::size_t>(settings.obstacleTemplate) : 0;
    }
    // Past the last template the ring starts again from the first: the rule where the map asks for it, and how a
    // car raced on a map it was not made for (fewer templates than the map's ring uses) fills the ring, as it
    // does on every map with a single template (the data check holds the cars' own maps to their counts).
    return k % n;
}

void TrackSpawner::Shuffle(std::vector<GameObject*>& slots) {
    const int n = static_cast<int>(slots.size());
    // Slot i is swapped with one from i to n - 1, so slots already dealt are not touched again and
    // each object stays in the list exactly once. An empty list is left as it is.
    for (int i = 0; i < n; ++i) std::swap(slots[i], slots[static_cast<std::size_t>(Random::Range(i, n))]);
}

void TrackSpawner::SettingObstacles(int start) {
    for (int i = 0; i < obstacleCount; ++i) {
        // start is the first copy to use, so start + obstacleCount must not exceed the size of the
        // pool. With a spacing of 20, slot 3 lies 60 beyond beginObstacle.
        obstacles[i] = levelObstacles[static_cast<std::size_t>(start + i)];
        SetLocal(obstacles[i], {Random::Range(-9.f, 9.f), beginObstacle + static_cast<float>(i * obstacleDistance), 0});
    }
}

void TrackSpawner::SettingObstaclesAvoidence() {
    for (std::size_t j = 0; j < 4; ++j) obstaclesAvoid[j] = levelObstacles[6 + j];
    Shuffle(obstaclesAvoid);
}

void TrackSpawner::SettingObstaclesCollect() {
    for (std::size_t k = 0; k < 6; ++k) obstaclesCollect[k] = levelObstacles[k];
    Shuffle(obstaclesCollect);
}

void TrackSpawner::SettingObstaclePosition() {
    SettingObstaclesAvoidence();
    SettingObstaclesCollect();
    std::size_t j = 0, k = 0;
    for (int i = 0; i < 10; ++i) {
        const int r = Roll();
        const float y = beginObstacle + static_cast<float>(i * obstacleDistance);
        // The roll picks the group, and a group that has run out hands over to the other. If the
        // first four rolls are 50 or more, all four avoid objects are used and the remaining six
        // slots take collect objects whatever the roll. As 4 + 6 = 10, every object is placed
        // once.
        const bool avoid = (r >= 50 && j < 4) || (r < 50 && k >= 6);
        if (avoid) {
            GameObject* o = obstaclesAvoid[j++];
            SetLocal(o, {Random::Range(-11.3f, 11.3f), y, 0});
            o->transform().SetLocalEulerAngles({Random::Range(0.f, 360.f), 90, 90});
            obstacles[i] = o;
        } else {
            GameObject* o = obstaclesCollect[k++];
            SetLocal(o, {Random::Range(-9.f, 9.f), y, 0});
            obstacles[i] = o;
        }
    }
}

void TrackSpawner::RespawnObstacles() {
    // The wall-tap window is brought up to date every frame, even when no obstacle is due.
    UpdateWallTapWindow(begin);
    if (!Due(RoadTravel(), settings)) return;
    RecycleObstacle(true);
}

void TrackSpawner::RespawnObstaclesCollect() {
    UpdateWallTapWindow(begin);
    if (!Due(RoadTravel(), settings)) return;
    GameObject* o = obstacles[currentObstacle];
    // An avoidance map passes true for each obstacle; here the tag decides, so that zombies and
    // the like can follow other placement rules. An empty slot counts as not an obstacle.
    RecycleObstacle(o && o->CompareTag(tags::kObstacle));
}

void TrackSpawner::RecycleObstacle(bool isObstacleTagged) {
    Rule rule;
    const PlacementArgs a = ChooseArgs(settings, Kind(currentRoad), Kind(nextRoad), RoadTravel(), isObstacleTagged,
                                       &rule, isAvoidanceLevel ? AnywhereArgs() : nullptr);
    // Must come before AdvanceObstacles: this call, the record below and the slot lookup all work
    // on the obstacle that currentObstacle still points to.
    CalculateObstaclePosition(a.leftPosition, a.rightPosition, a.leftBound, a.rightBound);
    if (const GameObject* o = obstacles[currentObstacle]) {
        const glm::vec3 p = o->transform().localPosition();
        lastPlacement = {p.x, p.y, RoadTravel() - begin, rule, lastPlacement.count + 1};
    }
    CountPlacement(rule);
    GameObject* next = obstacles[NextSlot()];
    // Read before the ring moves on, because AdvanceObstacles needs to know whether the obstacle
    // coming up can be seen.
    const bool shown = next && next->activeSelf();
    AdvanceObstacles(shown);
    // The nearest zombie ahead of the car starts walking.
    GameObject* now = obstacles[currentObstacle];
    if (now && shown && now->CompareTag(tags::kZombie))
        if (auto* anim = now->GetComponentInChildren<Animator>()) anim->Play("Zombie_Walk");
}

void TrackSpawner::CalculateObstaclePosition(int leftPosition, int rightPosition, float leftBound, float rightBound) {
    const float coin = is360 ? Random::value() : 0.f;
    // With the default bounds, positions 1 and 1 give -14 to 14, and the arguments beside a left
    // wall, 1 and 0, give -14 to 0. Positive x is the side of the left wall, so the obstacle stays
    // off it. The extra random value is drawn only during a 360.
    const LateralRange r = Range({leftPosition, rightPosition, leftBound, rightBound}, is360, coin);
    GameObject* o = obstacles[currentObstacle];
    if (!o) return;
    SetLocal(o, {Random::Range(r.min, r.max), FarEnd(), 0});
    if (o->CompareTag(tags::kObstacle)) TurnAtRecycle(*o);
    GameManager* gm = Gm();
    // Before the start the ring still turns, but obstacles stay hidden and nothing is scored.
    // Afterwards each recycled obstacle of an avoidance map adds to the score, even one that is
    // kept hidden.
    if (gm && gm->isGameStarted) {
        if (ShowsRecycledObstacle()) o->SetActive(true);
        if (isAvoidanceLevel) gm->IncreaseScore();
    }
}

bool TrackSpawner::ShowsRecycledObstacle() const {
    const GameManager* gm = Gm();
    // This only decides whether a recycled obstacle is switched on. Those already on the track are
    // hidden by DisappearingObstacles, and the two together keep the road clear.
    return settings.showObstacles && gm && !gm->isHideObstacle;
}

void TrackSpawner::TurnAtRecycle(GameObject& obstacle) {
    const ObstacleTurn& turn = isTractorLevel ? *settings.tractorTurn : settings.turnAtRecycle;
    if (!turn) return;
    const bool random = (*turn)[0].random || (*turn)[1].random || (*turn)[2].random;
    // One angle is drawn and handed over for all random axes; with no random axis no number is
    // drawn.
    obstacle.transform().SetLocalEulerAngles(road::TurnAngles(*turn, random ? Random::Range(0.f, 360.f) : 0.f));
}

void TrackSpawner::DisappearingObstacles() {
    // The slots and positions stay as they are, so the ring goes on recycling and each obstacle
    // can reappear when its turn comes.
    for (GameObject* o : obstacles)
        if (o) o->SetActive(false);
}

// --- Pillars ---

void TrackSpawner::MakeSparePillars() {
    for (int slot = 0; slot < 2; ++slot) {
        // Slot 0 is the right pillar and slot 1 the left one, here and in the functions below. A
        // missing template leaves that slot without spares.
        const Template* t = slot == 0 ? pillarRightTemplate : pillarLeftTemplate;
        for (int i = 0; t && i < kSparePillars; ++i) {
            GameObject* spare = MakeObject(t, {6, 0, 100}, Transform::FromEuler({0, 90, 0}));
            auto& link = spare->AddComponent<PillarLink>();
            link.owner = this;
            link.slot = slot;
            spare->transform().SetParent(roadPos, true);
            spare->transform().SetLocalPosition({6, 0, 100});
            spare->SetActive(false);
            sparePillars[slot].push_back(spare);
        }
    }
}

void TrackSpawner::InstantiatePillar(const glm::vec3& position, Transform* parent) {
    if (pillars.size() < 2) pillars.resize(2, nullptr);
    const glm::quat turned = Transform::FromEuler({0, 90, 0});
    for (int slot = 0; slot < 2; ++slot) {
        // A destroyed pillar leaves a null slot, which is filled from the spares first; a new
        // object is made only when they have run out.
        if (!pillars[slot] && !sparePillars[slot].empty()) {
            pillars[slot] = sparePillars[slot].back();
            sparePillars[slot].pop_back();
            pillars[slot]->transform().SetRotation(turned);
            pillars[slot]->SetActive(true);
        }
        if (!pillars[slot]) {
            const Template* t = slot == 0 ? pillarRightTemplate : pillarLeftTemplate;
            pillars[slot] = MakeObject(t, position, turned);
            if (pillars[slot]) {
                auto& link = pillars[slot]->AddComponent<PillarLink>();
                link.owner = this;
                link.slot = slot;
            }
        }
        if (pillars[slot]) {
            // Keeping the world transform preserves the 90 degree turn under the tilted road
            // container; the local position is then set on its own.
            pillars[slot]->transform().SetParent(parent, true);
            pillars[slot]->transform().SetLocalPosition(position);
        }
    }
    beginPillar = 0;
}

float TrackSpawner::PlacePillar(float leftX, float rightX) {
    random = Random::Range(0, 2);
    const float y = BeyondFarEnd();
    const int slot = random == 1 ? 1 : 0;
    const glm::vec3 position = random == 1 ? glm::vec3{leftX, y, -4.6f} : glm::vec3{rightX, y, -4.6f};
    if (pillars.size() < 2 || !pillars[slot]) {
        // Reached when the chosen pillar was destroyed. The call moves both pillars to this
        // position, so the other one has to be hidden below.
        InstantiatePillar(position, roadPos);
    } else {
        SetLocal(pillars[slot], position);
    }
    if (pillars[slot]) pillars[slot]->SetActive(true);
    if (pillars[1 - slot]) pillars[1 - slot]->SetActive(false);
    return y;
}

void TrackSpawner::RespawnPillar() {
    const float y = PlacePillar(8.7f, -20.2f);
    const int r = Roll();
    Log::Debug("Pillars Coin {}", r);
    // Uses the side that PlacePillar has just stored in random, so the coin lies on the pillar's
    // side: x near 10 for the left one at 8.7, near -10 for the right one. RespawnCoin adds its
    // own spacings to y.
    if (r < coinChance) RespawnCoin({random == 1 ? 10.f : -10.f, y, 0}, false, 3);
}

void TrackSpawner::PillarCheck() {
    if (pillars.empty()) return;
    if (beginPillar >= static_cast<float>(limitPillarCount) && !CurrentOrNextIsWallTap() && !is360) {
        // The limit has to be reached ballDelay + 1 times for one pillar: with a delay of 2, the
        // first two times only raise the counter and the third places it. While a wall tap or a
        // 360 blocks the check, beginPillar is kept, so it is tried again on the next frame.
        if (currentBallDelay == ballDelay) {
            RespawnPillar();
            beginPillar = 0;
            isPillar = true;
            currentBallDelay = 0;
        } else {
            ++currentBallDelay;
            beginPillar = 0;
        }
    }
}

// --- 360 pick-up ---

void TrackSpawner::InstantiateTurn360() {
    turn360Template = ResolveTemplate(levelSettings.turn360);
    if (!turn360Template) return;
    turn360 = &Instantiate(*turn360Template, roadPos);
    SetLocal(turn360, {0, -100, 1.25f});
    beginTurn360 = 0;
    // Started once for the whole run; RespawnTurn360 only moves the object.
    StartCoroutine(Shaking(turn360, 1.25f, 2));
}

void TrackSpawner::RespawnTurn360() {
    if (!turn360) return;
    SetLocal(turn360, {Random::Range(-settings.turn360Range, settings.turn360Range), BeyondFarEnd(), 1.25f});
    turn360->SetActive(true);
}

void TrackSpawner::Turn360Check() {
    if (beginTurn360 >= 15 && !CurrentOrNextIsWallTap() && !isPillar) {
        // The same delay scheme as in PillarCheck: with a turn360Delay of 1, every second time the
        // count is full places a pick-up. is360 is set at placement, not when the car reaches it.
        if (currentTurn360Delay == turn360Delay) {
            RespawnTurn360();
            const int r = Roll();
            Log::Debug("Turn 360 {}", r);
            if (r < coinChance && turn360) RespawnCoin(turn360->transform().localPosition(), false, 2);
            beginTurn360 = 0;
            is360 = true;
            currentTurn360Delay = 0;
        } else {
            ++currentTurn360Delay;
            beginTurn360 = 0;
        }
    }
}

void TrackSpawner::Turn360TutorialCheck() {
    GameManager* gm = Gm();
    // Brings one pick-up forward for the tutorial without waiting for the count. isTutorial360
    // keeps this to one placement; the hint itself follows below, once the car is within 20 units.
    if (!isTutorial360 && gm && gm->isGameStarted && !isShowntutorial360) {
        RespawnTurn360();
        isTutorial360 = true;
        is360 = true;
    }
    if (!isShowntutorial360 && turn360 && currentCar) {
        if (glm::distance(CarWorldPosition(), turn360->transform().position()) < 20) {
            if (gm) gm->SetSecondTutorial();
            isShowntutorial360 = true;
        }
    }
}

// --- Secret car ---

void TrackSpawner::InstatiateSecretCarObstacle() {
    if (!secretCarObstacleTemplate) return;
    secretCarObstacle = &Instantiate(*secretCarObstacleTemplate, roadPos);
    secretCarObstacle->SetActive(false);
}

void TrackSpawner::SecretCarCheck() {
    GameManager* gm = Gm();
    // Measured from where the run began: with a start position of 50 and the default 10000, the
    // car is placed once the travel passes 10050. The flag is set even if there is no such object,
    // so the check passes only once.
    if (!setSectetCarObstacle && gm && RoadTravel() > gm->startRoadPosition + settings.secretCarAfter) {
        setSectetCarObstacle = true;
        RespawnSecretCarObstacle();
    }
}

void TrackSpawner::RespawnSecretCarObstacle() {
    if (!secretCarObstacle) return;
    SetLocal(secretCarObstacle, {Random::Range(-9.f, 9.f), BeyondFarEnd(), 1.25f});
    secretCarObstacle->SetActive(true);
}

// --- Coins ---

void TrackSpawner::InstantiateCoin() {
    for (auto& coin : coins) {
        // Without a template the slots stay null, which the users of coins test for.
        if (!coinTemplate) break;
        coin = &Instantiate(*coinTemplate, glm::vec3(0), glm::quat(1, 0, 0, 0), nullptr);
        coin->transform().SetParent(roadPos, true);
        coin->transform().SetLocalPosition({0, -100, 0});
        coin->transform().SetLocalEulerAngles({70, 0, 0});
        coin->SetActive(false);
    }
}

void TrackSpawner::RotateCoin() {
    // 10 degrees a frame, not scaled by time, so the speed of the spin follows the frame rate.
    for (GameObject* c : coins)
        if (c) c->transform().Rotate({0, 10, 0});
}

void TrackSpawner::RespawnCoin(const glm::vec3& position, bool wallTap, int index) {
    if (index < 0 || index >= static_cast<int>(coins.size()) || !coins[index]) return;
    GameObject* coin = coins[index];
    if (wallTap) {
        float lo, hi;
        if (Kind(nextRoad) == SegmentKind::WallTapLeft) {
            lo = 12, hi = 13;
        } else if (Kind(nextRoad) == SegmentKind::WallTapRight) {
            lo = -12, hi = -11;
        } else {
            // The next segment has no wall to put a coin at, so the coin is left where it was.
            return;
        }
        // Coin 0 lies 20 and coin 1 lies 120 beyond the segment's start: 480 and 580 for a segment
        // at 460.
        SetLocal(coin, {Random::Range(lo, hi), position.y + 20 + 100.0f * index, 0});
    } else {
        // With 2 spacings of 20 the coin lands 40 beyond the given position and at most 1.5 to
        // either side, so it does not sit inside the pillar or pick-up it goes with.
        SetLocal(coin, {Random::Range(position.x - 1.5f, position.x + 1.5f),
                        position.y + static_cast<float>(settings.plainCoinSpacings * obstacleDistance), 0});
    }
    coin->SetActive(true);
}

void TrackSpawner::PeriodicCoin() {
    if (beginCoin >= 20) {
        RespawnCoin({Random::Range(-9.f, 9.f), RingMiddle(), 0}, false, 4);
        beginCoin = 0;
    }
}

void TrackSpawner::RespawnCoinsHiding() {
    const auto& m = isAvoidanceLevel ? settings.hideRowAvoid : settings.hideRowCollect;
    for (int i = 0; i < 4; ++i) {
        const int slot = 5 + i;
        if (slot >= static_cast<int>(coins.size()) || !coins[slot]) continue;
        // With a spacing of 20, the default avoidance row lies 200, 240, 280 and 320 beyond the
        // ring's middle. These coins need no roll.
        SetLocal(coins[slot],
                 {Random::Range(-9.f, 9.f), RingMiddle() + static_cast<float>(m[i] * obstacleDistance), 0});
        coins[slot]->SetActive(true);
    }
}

// --- Power-ups ---

void TrackSpawner::InstantiatePowerUps() {
    auto make = [&](const Template* t) -> GameObject* {
        if (!t) return nullptr;
        GameObject& go = Instantiate(*t, roadPos);
        go.transform().SetLocalPosition({0, -100, 1.25f});
        return &go;
    };
    if (isAvoidanceLevel) {
        powerUps.assign(2, nullptr);
        if (levelSettings.hasShield) {
            shieldTemplate = ResolveTemplate(levelSettings.shield);
            powerUps[0] = make(shieldTemplate);
        }
        if (levelSettings.hasHiding) {
            hidingTemplate = ResolveTemplate(levelSettings.hideObstaclesPowerUp);
            powerUps[1] = make(hidingTemplate);
        }
        // Slot 0 is always the shield and slot 1 the hiding power-up; only the order in which they
        // appear is drawn.
        if (Random::value() <= 0.5f) {
            firstPowerUp = 0;
            secondPowerUp = 1;
        } else {
            firstPowerUp = 1;
            secondPowerUp = 0;
        }
        firstPowerUpPosition = Random::Range(1700, 3200);
        // The two ranges do not overlap, so the first power-up comes well before the second.
        secondPowerUpPosition = Random::Range(5000, 6500);
    } else {
        powerUps.assign(1, nullptr);
        if (levelSettings.hasShield) {
            shieldTemplate = ResolveTemplate(levelSettings.shield);
            powerUps[0] = make(shieldTemplate);
        }
        // A collect map has one power-up, so the second is marked as done and PowerUpCheck does
        // not ask for it.
        setSecondPowerUp = true;
        firstPowerUp = 0;
        firstPowerUpPosition = Random::Range(1700, 3200);
    }
}

void TrackSpawner::PowerUpCheck() {
    GameManager* gm = Gm();
    if (!gm) return;
    const float t = RoadTravel();
    if (!setFirstPowerUp && t > gm->startRoadPosition + static_cast<float>(firstPowerUpPosition)) {
        // Set before the event is raised, so each power-up is asked for once. The placing is done
        // by RespawnPowerUp, which hears the event only while subscribed.
        setFirstPowerUp = true;
        gm->ExecuteOnRespawnPowerUps(firstPowerUp);
    }
    if (!setSecondPowerUp && t > gm->startRoadPosition + static_cast<float>(secondPowerUpPosition)) {
        setSecondPowerUp = true;
        gm->ExecuteOnRespawnPowerUps(secondPowerUp);
    }
}

void TrackSpawner::RespawnPowerUp(int powerUpIndex) {
    const int slot = powerUpIndex == firstPowerUp ? firstPowerUp : secondPowerUp;
    if (slot < 0 || slot >= static_cast<int>(powerUps.size()) || !powerUps[slot]) return;
    GameObject* p = powerUps[slot];
    const LateralRange range = PowerUpRange();
    SetLocal(p, {Random::Range(range.min, range.max), BeyondFarEnd(), 1.25f});
    p->SetActive(true);
    StartCoroutine(Shaking(p, 1.25f, 2));
}

void TrackSpawner::CheckMagnet() {
    // A map without magnets overrides both saved flags.
    if (!settings.hasMagnet) {
        hasMagnet = false;
        return;
    }
    hasMagnet = PlayerPrefs::GetInt(keys::kHasMagnet) == 1 || PlayerPrefs::GetInt(keys::kTempMagnet) == 1;
}

void TrackSpawner::Magnet() {
    // Grows for as long as the magnet runs, so the pull gets stronger: with a divisor of 130, f is
    // 0.1 after 13 seconds and reaches its cap of 1 after 130.
    ratio += Time::deltaTime / settings.magnetDivisor;
    const float f = std::clamp(ratio, 0.f, 1.f);
    const glm::vec3 car = CarWorldPosition();
    auto pull = [&](GameObject* go, float reach) {
        if (!go || !go->activeSelf()) return;
        const glm::vec3 p = go->transform().position();
        // Each frame closes the fraction f of the gap that is left: at f = 0.1 a coin 40 away
        // moves to 36, then to 32.4 if the car stays put. At f = 1 it lands on the car at once.
        // World positions are used because the car is not under the road container.
        if (glm::distance(car, p) < reach) go->transform().SetPosition(p + (car - p) * f);
    };
    for (GameObject* c : coins) pull(c, settings.magnetCoinReach);
    for (GameObject* p : powerUps) pull(p, settings.magnetPowerUpReach);
}

// --- Wall-tap course ---

void TrackSpawner::SettingWallTapStage() {
    GameManager* gm = Gm();
    if (!gm) return;
    gm->WallTapZoneIn();
    if (settings.wallTapAssists && tutorialWallTapCount == 1) gm->ShowWallTapTutorial();
}

void TrackSpawner::FinishedWallTapWin() {
    ++wallTapWins;
    GameManager* gm = Gm();
    if (gm) gm->isWallTapStage = false;
    CarFromWall();
    if (gm) gm->IncreaseQuest(QuestInfo::Type::WallTap);
}

void TrackSpawner::FinishedWallTapLose() {
    ++wallTapLossReports;
    lastLossFrame = static_cast<long>(Time::frameCount);
    GameManager* gm = Gm();
    if (!gm) return;
    // The car is brought back only if it was in the stage; a player who did not take the wall gets
    // just the message.
    if (gm->isWallTapStage) {
        gm->isWallTapStage = false;
        CarFromWall();
    }
    gm->FinishWallTap(GameManager::wallTapLostText);
    gm->isWallTapStageFinished = true;
}

void TrackSpawner::TutorialWallTap() {
    const int segment = IsWallTap(currentRoad) ? currentRoad : nextRoad;
    // Counts 0 and 1 still get help, so the player has two assisted slides in all, across runs,
    // because the count is saved.
    if (tutorialWallTapCount > 1) return;
    const float carX = CarWorldPosition().x;
    const SegmentKind kind = Kind(segment);
    // Helps only when the car is already on the wall's side, positive x for the left wall. A car
    // at exactly 0 gets no help.
    if ((kind == SegmentKind::WallTapLeft && carX > 0) || (kind == SegmentKind::WallTapRight && carX < 0)) {
        CarToWall(11.9f, -11.25f);
        if (GameManager* gm = Gm()) gm->isWallTapStage = true;
        tutorialWallTapCount = PlayerPrefs::AddInt(keys::kTutorialWallTapCount, 1);
    }
}

// --- Summary ---

void TrackSpawner::WriteSummary(nlohmann::json& out) const {
    out["spawner"] = spawnerName;
    out["begin"] = begin;
    out["currentRoad"] = currentRoad;
    out["nextRoad"] = nextRoad;
    out["beginObstacle"] = beginObstacle;
    out["obstacleDistance"] = obstacleDistance;
    out["currentObstacle"] = currentObstacle;
    out["recycledRoads"] = recycledRoads;
    out["recycledObstacles"] = recycledObstacles;
    out["isAvoidanceLevel"] = isAvoidanceLevel;
    out["isWallTapWin"] = isWallTapWin;
    out["is360"] = is360;
    out["isPillar"] = isPillar;
    out["hasMagnet"] = hasMagnet;
    out["ratio"] = ratio;
    out["setFirstPowerUp"] = setFirstPowerUp;
    out["setSecondPowerUp"] = setSecondPowerUp;
    out["setSectetCarObstacle"] = setSectetCarObstacle;
    out["tutorialWallTapCount"] = tutorialWallTapCount;
    out["wallTapWins"] = wallTapWins;
    out["placedX"] = lastPlacement.x;
    out["placedY"] = lastPlacement.y;
    out["placedU"] = lastPlacement.u;
    // Written as a number, so changing the order of the Rule values changes what readers of the
    // summary see.
    out["placedRule"] = static_cast<int>(lastPlacement.rule);
    out["placements"] = lastPlacement.count;
    out["wallTapLossReports"] = wallTapLossReports;
}

}  // namespace vx
