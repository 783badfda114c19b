/*
 * Runs the track by moving a fixed set of road segments and obstacles ahead of the car instead of
 * creating new ones. SetUp picks the car's data first, because the road and obstacle rings are
 * built from it. Each frame the road is recycled first and then the obstacles, since obstacle
 * placement reads the segment offset and kinds the road step leaves. Obstacle steps in turn feed
 * the counters that make pillars and 360 pick-ups due. The flags isPillar and is360 then steer the
 * next placements and hold each other's checks back.
 */
#include "track/SpawnManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "run/GameManager.h"
#include "services/SavedProgressKeys.h"
#include "services/Tags.h"
#include "services/TemplateName.h"

namespace vx {

namespace {
GameManager* Gm() { return GameManager::instance; }
bool GameStarted() { return Gm() && Gm()->isGameStarted; }
constexpr int kCounts[3] = {8, 10, 13};

// A stored value outside the range is logged and pulled to the nearest level: 7 becomes 2, which
// gives 13 obstacles 10 apart.
int Clamped(int hardness) {
    if (hardness >= 0 && hardness <= 2) return hardness;
    Log::Error("base spawner: \"Hardness\" {} is not 0, 1 or 2; using {}", hardness, std::clamp(hardness, 0, 2));
    return std::clamp(hardness, 0, 2);
}
}  // namespace

int SpawnManager::CountFor(int h) { return kCounts[Clamped(h)]; }
int SpawnManager::SpacingFor(int h) { return 20 - 5 * Clamped(h); }

void SpawnManager::SetUp() {
    begin = 0;
    limitObstaclesCount = 0;
    // Numbers of its own, whatever the map's rules say; the autoplay driver reads the spacing.
    settings.segmentSpacing = kSpacing;
    settings.recycleAfter = kRecycleAfter;
    settings.wallTapAssists = false;
    settings.checkMagnetOnShield = false;
    // The current car; a lent gift car is not considered.
    if (!soLevelSettings.empty()) {
        int index = PlayerPrefs::GetInt(keys::kCurrentCar);
        // The index comes from saved data, so it is checked before it is used to index the
        // catalogue.
        if (index < 0 || index >= static_cast<int>(soLevelSettings.size())) {
            Log::Error("base spawner: car index {} is outside the catalogue; using car 0", index);
            index = 0;
        }
        levelSettings = soLevelSettings[static_cast<std::size_t>(index)];
    }
    carSpawnPosition = kCarSpawn;
    if (const Template* car = ResolveTemplate(levelSettings.carTemplate)) {
        currentCar = &Instantiate(*car, carSpawnPosition, glm::quat(1, 0, 0, 0), nullptr);
    }
    pillarLeftTemplate = ResolveTemplate(levelSettings.pillarLeft);
    pillarRightTemplate = ResolveTemplate(levelSettings.pillarRight);
    pillars.assign(2, nullptr);
    InitRoads();
    InitObstacles();
    InstantiatePillar({6, 0, 100}, roadPos);
    MakeSparePillars();
    InstantiateTurn360();
}

void SpawnManager::InitRoads() {
    roadTemplates.clear();
    for (const auto& name : levelSettings.roads) roadTemplates.push_back(ResolveTemplate(name));
    if (roadTemplates.empty()) roadTemplates.push_back(ResolveTemplate(TemplateName::Road(Levels::City, 0)));
    // 3n - 2 segments; with a single template the ring could not hold a current and a next one, so it is taken
    // as two.
    std::size_t n = roadTemplates.size();
    if (n < 2) {
        Log::Error("base spawner: car '{}' has {} segment template(s), needs 2; using its first twice",
                   levelSettings.carName, n);
        roadTemplates.resize(2, roadTemplates[0]);
        n = 2;
    }
    // With n = 2 this gives 4 segments using templates 0, 1, 0, 1. The count must exceed n because
    // segment n is the first next one; n = 1 would give a single segment and no roads[1].
    const std::size_t count = 3 * n - 2;
    roads.assign(count, Roads{});
    roadTemplateIndex.assign(count, 0);
    std::vector<SegmentKind> kinds(count, SegmentKind::Plain);
    for (std::size_t i = 0; i < count; ++i) {
        roadTemplateIndex[i] = static_cast<int>(i % n);
        const Template* t = roadTemplates[i % n];
        // A template that did not resolve still yields a bare object, so the ring keeps its size
        // and its indices stay valid.
        GameObject& go = t ? Instantiate(*t, roadPos) : GameObject::Create("Road", roadPos);
        roads[i] = Roads(go);
        go.SetActive(false);
        // The templates carry the wall-tap tags; this spawner tags nothing.
        if (go.tag == tags::kWallTapLeft) kinds[i] = SegmentKind::WallTapLeft;
        if (go.tag == tags::kWallTapRight) kinds[i] = SegmentKind::WallTapRight;
    }
    InitRing(std::move(kinds));
    currentRoad = 0;
    // Must follow InitRing, which sets the next segment to 1. Segment n repeats template 0, as n %
    // n is 0, so the track opens with two segments of the same template.
    nextRoad = static_cast<int>(n);
    SetLocal(roads[0].road, {0, begin, 0});
    SetLocal(roads[n].road, {0, begin + kSpacing, 0});
    roads[0].road->SetActive(true);
    roads[n].road->SetActive(true);
}

void SpawnManager::InitObstacles() {
    obstacleTemplates.clear();
    for (const auto& name : levelSettings.obstacles) obstacleTemplates.push_back(ResolveTemplate(name));
    if (obstacleTemplates.empty() || !obstacleTemplates[0]) {
        Log::Error("base spawner: car '{}' has no usable obstacle template; using City's", levelSettings.carName);
        obstacleTemplates.assign(
            1, ResolveTemplate(TemplateName::Obstacle(Levels::City, TemplateName::Kind::Obstacle, 0)));
    }
    hardness = PlayerPrefs::GetInt(keys::kHardness);
    obstacleCount = CountFor(hardness);
    obstacleDistance = SpacingFor(hardness);
    beginObstacle = 20;
    currentObstacle = 0;
    limitPillarCount = 2 * obstacleCount;
    levelObstacles.clear();
    obstacleTemplateIndex.clear();
    // Objects are laid out in blocks of obstacleCount per template: slot i of template k is at k *
    // obstacleCount + i. obstacleTemplateIndex runs parallel to it.
    for (std::size_t k = 0; k < obstacleTemplates.size(); ++k) {
        const Template* t = obstacleTemplates[k];
        for (int i = 0; i < obstacleCount; ++i) {
            obstacleTemplateIndex.push_back(static_cast<int>(k));
            GameObject& go = t ? Instantiate(*t, roadPos) : GameObject::Create("Obstacle", roadPos);
            go.SetActive(false);
            levelObstacles.push_back(&go);
        }
    }
    obstacles.assign(static_cast<std::size_t>(obstacleCount), nullptr);
    SettingObstacles(0);
    isAvoidanceLevel = !levelObstacles[0]->CompareTag(tags::kZombie) && !levelObstacles[0]->CompareTag(tags::kSnowman);
}

// The pillar check comes before the 360 check, so when both are due in one frame the pillar goes
// first and its flag holds the pick-up back.
void SpawnManager::FrameStep() {
    if (roads.empty() || obstacles.empty()) return;
    RespawnRoads();
    RespawnObstacles();
    PillarCheck();
    Turn360Check();
}

void SpawnManager::RespawnRoads() {
    GameManager* gm = Gm();
    const float t = RoadTravel();
    if (IsWallTap(currentRoad)) {
        // The win is tested before the loss and remembered in isWallTapWin, so a stage won in time
        // is not judged lost once the car passes the limit.
        if (gm && gm->isWallTapStageFinished && gm->isWallTapStage) {
            isWallTapWin = true;
            FinishedWallTapWin();
        }
        if (t > begin + settings.wallTapLoseAfter && !isWallTapWin) {
            if (gm) gm->isWallTapStageFinished = false;
            FinishedWallTapLose();
        }
    }
    if (!(t > begin + kRecycleAfter)) return;
    // Tested before AdvanceRoads, while nextRoad is still the segment about to become current.
    // With begin at 0, a wall-tap segment stands at 95.2 and begin jumps to 287.2, so just after
    // the recycle at 187 the car is about 100 short of begin.
    if (IsWallTap(nextRoad)) {
        SettingWallTapStage();
        isWallTapWin = false;
        begin += kWallTapAdvance;
        if (gm) gm->isWallTapStageFinished = false;
    } else {
        begin += kSpacing;
    }
    roads[currentRoad].road->SetActive(false);
    AdvanceRoads(GameStarted());
    // nextRoad is now the newly drawn segment, and begin has already moved on, so the distance is
    // measured from the new offset.
    SetLocal(roads[nextRoad].road, {0, begin + (IsWallTap(nextRoad) ? kWallTapPlacement : kSpacing), 0});
    roads[nextRoad].road->SetActive(true);
}

// Returns a position in roadIndexes, not a segment index. Wall-tap segments are refused by drawing
// again.
int SpawnManager::DrawNext(bool gameStarted) {
    // Any segment may follow a plain one once the run has started; otherwise only a plain one.
    if (!IsWallTap(currentRoad) && gameStarted) return DrawPosition();
    const bool anyPlain = std::any_of(roadIndexes.begin(), roadIndexes.end(), [&](int i) { return !IsWallTap(i); });
    // Without a plain segment in the pool the loop below would never end, so a wall-tap one is
    // accepted here.
    if (!anyPlain) return DrawPosition();
    for (;;) {
        const int p = DrawPosition();
        if (!IsWallTap(roadIndexes[static_cast<std::size_t>(p)])) return p;
    }
}

// Recycles at most one obstacle per call, once the car is 5 past the ring's start. The first
// matching rule wins, so wall-tap lanes override the 360 and pillar rules, whose counts then stand
// still and resume afterwards.
void SpawnManager::RespawnObstacles() {
    const float t = RoadTravel();
    if (!(t > beginObstacle + 5)) return;
    const float b = commonObstaclesBound;
    PlacementArgs a{1, 1, b, b};
    Rule rule = Rule::WallTapLane;
    const SegmentKind next = Kind(nextRoad), current = Kind(currentRoad);
    // The window opens before the car arrives because obstacles land far ahead: at hardness 0 the
    // far end is 160 beyond beginObstacle, about 155 beyond the car, so one placed at begin + 40
    // lands near begin + 195.
    if (next == SegmentKind::WallTapLeft && t > begin + 40) {
        a = {1, 0, b, b};
    } else if (next == SegmentKind::WallTapRight && t > begin + 40) {
        a = {0, 1, b, b};
    } else if (current == SegmentKind::WallTapLeft && t < begin + 50) {
        a = {1, 0, b, b};
    } else if (current == SegmentKind::WallTapRight && t < begin + 50) {
        a = {0, 1, b, b};
    } else if (is360) {
        // With the mirroring this puts the obstacle within 1 of an edge.
        a = {1, 1, b, 8};
        rule = Rule::After360;
    } else if (isPillar) {
        a = random == 1 ? PlacementArgs{1, 0, b, b} : PlacementArgs{0, 1, b, b};
        rule = Rule::BesidePillar;
    } else {
        rule = Rule::Anywhere;
    }
    CalculateObstaclePosition(a.leftPosition, a.rightPosition, a.leftBound, a.rightBound);
    if (const GameObject* o = obstacles[static_cast<std::size_t>(currentObstacle)]) {
        const glm::vec3 p = o->transform().localPosition();
        lastPlacement = {p.x, p.y, t - begin, rule, lastPlacement.count + 1};
    }
    // After a 360 pick-up three obstacles keep to the edges, beside a pillar four to the other side.
    if (rule == Rule::After360 && ++limitObstaclesCount == 3) {
        is360 = false;
        limitObstaclesCount = 0;
    } else if (rule == Rule::BesidePillar && ++limitObstaclesCount == 4) {
        isPillar = false;
        limitObstaclesCount = 0;
    }
    // Looked up before the ring moves on, because AdvanceObstacles needs to know whether the slot
    // about to become current is shown; hidden ones do not advance the counters.
    GameObject* next_ = obstacles[static_cast<std::size_t>(NextSlot())];
    AdvanceObstacles(next_ && next_->activeSelf());
}

void SpawnManager::CalculateObstaclePosition(int leftPosition, int rightPosition, float leftBound, float rightBound) {
    const float coin = is360 ? Random::value() : 0.f;
    const LateralRange r = Range({leftPosition, rightPosition, leftBound, rightBound}, is360, coin);
    GameObject* o = obstacles[static_cast<std::size_t>(currentObstacle)];
    if (!o) return;
    // The obstacle is moved even before the run starts, but showing it and scoring wait for the
    // start. At hardness 0 with beginObstacle at 20 it goes to 20 + 20 * 8 = 180.
    SetLocal(o, {Random::Range(r.min, r.max), FarEnd(), 0});
    GameManager* gm = Gm();
    if (gm && gm->isGameStarted) {
        // Shown whatever the hide state: this spawner takes no part in hiding.
        o->SetActive(true);
        if (isAvoidanceLevel) gm->IncreaseScore();
    }
}

void SpawnManager::PillarCheck() {
    // Due after 16, 20 or 26 counted steps for hardness 0, 1 or 2. While a wall-tap segment or a
    // 360 pick-up blocks it the counter is not reset, so the pillar follows as soon as the way is
    // free.
    if (beginPillar >= static_cast<float>(2 * obstacleCount) && !CurrentOrNextIsWallTap() && !is360) {
        RespawnPillar();
        beginPillar = 0;
        isPillar = true;
    }
}

void SpawnManager::Turn360Check() {
    if (beginTurn360 >= 15 && !CurrentOrNextIsWallTap() && !isPillar) {
        RespawnTurn360();
        beginTurn360 = 0;
        is360 = true;
    }
}

void SpawnManager::RespawnPillar() { PlacePillar(4.4f, -16.4f); }

void SpawnManager::InstantiateTurn360() {
    turn360Template = ResolveTemplate(levelSettings.turn360);
    if (!turn360Template) return;
    // Created once, 100 behind the origin, and reused by RespawnTurn360 for each later pick-up.
    turn360 = &Instantiate(*turn360Template, {0, -100, 0.6f}, glm::quat(1, 0, 0, 0), nullptr);
    turn360->transform().SetParent(roadPos, true);
    beginTurn360 = 0;
}

void SpawnManager::RespawnTurn360() {
    if (!turn360) return;
    // Half a spacing past the far end puts the pick-up between two obstacle positions: with D = 15
    // and N = 10 the next obstacles go to 150 and 165 beyond beginObstacle, the pick-up to 157.
    SetLocal(turn360, {Random::Range(-6.f, 6.f), BeyondFarEnd(), 0.6f});
    turn360->SetActive(true);
}

void SpawnManager::SettingWallTapStage() {
    if (GameManager* gm = Gm()) gm->WallTapZoneIn();
}

}  // namespace vx
