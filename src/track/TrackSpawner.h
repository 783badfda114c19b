#pragma once
// The track spawner shared by the maps: it builds the player's car, the road segment ring, the obstacle ring,
// pillars, the 360 pick-up, coins, power-ups and the secret car once at scene start, and from then on only moves,
// shows and hides them as the track container travels. It judges wall-tap segments and pulls pick-ups with the
// magnet. The spawner classes of City, Bridge, Farmland, Wardesert, Desert, Port, AuBeach, RusWinter, SurfSpot,
// Formula1 and SkyRocks are this behaviour with the map's TrackSettings; where a map's rules differ in kind
// (SpawnManagerTouge, SpawnManagerRally, the base SpawnManager) a subclass overrides the virtual steps below.
#include <array>
#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "services/LevelSettings.h"
#include "services/TrackSettings.h"
#include "track/ObstacleRing.h"
#include "track/RoadCourse.h"
#include "track/RoadRing.h"
#include "track/Roads.h"

namespace vx {

class GameManager;

class TrackSpawner : public Behaviour, public RoadRing, public ObstacleRing {
public:
    // The spawner of the loaded race scene (one per scene).
    static inline TrackSpawner* instance = nullptr;

    TrackSettings settings;
    // The class name the map's scene asked for ("SpawnManagerBridge", ...), for the summary and the log.
    std::string spawnerName = "SpawnManagerCity";

    // --- Scene settings (set by the scene builder) ---
    Transform* roadPos = nullptr;  // the track container
    std::vector<LevelSettings> soLevelSettings;
    const Template* coinTemplate = nullptr;
    const Template* secretCarObstacleTemplate = nullptr;
    int coinChance = 0;
    int turn360Delay = 0;
    int currentTurn360Delay = 0;
    int ballDelay = 0;
    int currentBallDelay = 0;
    glm::vec3 carSpawnPosition{0, 0.53f, 0};
    // (wallTapRandomDelay and currentWallTapRandomDelay are RoadRing fields.)

    // --- Run state ---
    LevelSettings levelSettings;
    std::vector<const Template*> roadTemplates;
    std::vector<Roads> roads;
    std::vector<const Template*> obstacleTemplates;
    std::vector<GameObject*> obstacles;
    std::vector<GameObject*> levelObstacles;
    std::array<GameObject*, 6> obstaclesCollect{};
    std::array<GameObject*, 4> obstaclesAvoid{};
    const Template* pillarLeftTemplate = nullptr;
    const Template* pillarRightTemplate = nullptr;
    // Right pillar at 0, left pillar at 1; empty when the car has no pillars, null once a ball kick destroyed one.
    std::vector<GameObject*> pillars;
    // Pillar copies made at set-up for the ones a ball kick destroys, so that a run does not build new ones.
    std::array<std::vector<GameObject*>, 2> sparePillars;
    static constexpr int kSparePillars = 6;
    const Template* turn360Template = nullptr;
    GameObject* turn360 = nullptr;
    std::vector<GameObject*> coins;
    GameObject* secretCarObstacle = nullptr;
    bool setSectetCarObstacle = false;
    const Template* shieldTemplate = nullptr;
    const Template* hidingTemplate = nullptr;
    // Shield at 0, hide-obstacles at 1 (null when the car entry lacks it).
    std::vector<GameObject*> powerUps;
    int firstPowerUp = 0;
    int secondPowerUp = 1;
    int firstPowerUpPosition = 0;
    int secondPowerUpPosition = 0;
    bool setFirstPowerUp = false;
    bool setSecondPowerUp = false;
    bool hasMagnet = false;
    float ratio = 0;
    GameObject* currentCar = nullptr;
    bool isWallTapWin = false;
    bool isTutorial360 = false;
    bool isShowntutorial360 = false;
    int tutorialWallTapCount = 0;
    // Farmland with a single obstacle template: its obstacles turn by the tractor rule.
    bool isTractorLevel = false;

    // --- Diagnostics (summary, trace, tests) ---
    // The template index each segment of `roads` and each obstacle of `levelObstacles` was copied from.
    std::vector<int> roadTemplateIndex;
    std::vector<int> obstacleTemplateIndex;
    // The last obstacle placement: where it went, how far the car was into its segment, and by which rule.
    struct Placement {
        float x = 0;
        float y = 0;
        float u = 0;
        Rule rule = Rule::Anywhere;
        long count = 0;
    };
    Placement lastPlacement;
    long wallTapWins = 0;
    long wallTapLossReports = 0;
    long lastLossFrame = -1;

    // --- Life cycle ---
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Road travel: the container's position along the travel axis.
    float RoadTravel() const;
    bool IsAvoidance() const { return isAvoidanceLevel; }
    // The drivable course across the road at an along-track offset of the container (on the current or the next
    // segment; beyond them, the current segment's).
    virtual LateralRange DrivableAt(float alongTrack) const;

    // --- Road ring ---
    void SelectCarEntry();
    virtual void SetUp();
    virtual void InitRoads();
    using RoadRing::RandomizeRoads;
    int RandomizeRoads(int current);
    using RoadRing::FirstRandomWallTap;
    int FirstRandomWallTap();
    virtual void RespawnRoads();
    Routine Shaking(GameObject* go, float minPosition, float maxPosition);
    // The frame step (coins spin, ring, obstacles, coin, pillar, 360, tutorial, power-ups, secret car, magnet).
    virtual void FrameStep();

    // --- Obstacles, pillars, 360 pick-up, secret car ---
    virtual void InitObstacles();
    // The template index of avoidance ring slot i by the map's rules: copies of one template, or in groups.
    std::size_t TemplateForSlot(int slot) const;
    void SettingObstacles(int start);
    void SettingObstaclePosition();
    void SettingObstaclesAvoidence();
    void SettingObstaclesCollect();
    template <class T, std::size_t N>
    static void Shuffle(std::array<T, N>& array);
    static void Shuffle(std::vector<GameObject*>& slots);
    virtual void RespawnObstacles();
    virtual void RespawnObstaclesCollect();
    virtual void CalculateObstaclePosition(int leftPosition, int rightPosition, float leftBound, float rightBound);
    void DisappearingObstacles();
    void InstantiatePillar(const glm::vec3& position, Transform* parent);
    // Parked copies for the pillars a ball kick destroys, so that a run builds none.
    void MakeSparePillars();
    virtual void RespawnPillar();
    // Shows the pillar of a side drawn at random (`random`: 1 the left one at leftX, 0 the right one at rightX)
    // beyond the far end of the ring and parks the other; returns the along-track offset it stands at.
    float PlacePillar(float leftX, float rightX);
    virtual void InstantiateTurn360();
    virtual void RespawnTurn360();
    void InstatiateSecretCarObstacle();
    void RespawnSecretCarObstacle();
    virtual void PillarCheck();
    virtual void Turn360Check();
    void Turn360TutorialCheck();
    void SecretCarCheck();
    // The 360 pick-up and its tutorial are placed for this car entry (some maps only for entries with has360).
    bool Places360() const { return !settings.turn360NeedsHas360 || levelSettings.has360; }

    // --- Coins, power-ups, magnet ---
    void InstantiateCoin();
    void RotateCoin();
    virtual void RespawnCoin(const glm::vec3& position, bool wallTap, int index);
    virtual void PeriodicCoin();
    // The periodic coin and the pillar, in the map's order (coin first; Touge places the pillar first).
    virtual void CoinAndPillarChecks() {
        PeriodicCoin();
        PillarCheck();
    }
    virtual void RespawnCoinsHiding();
    void InstantiatePowerUps();
    void PowerUpCheck();
    virtual void RespawnPowerUp(int powerUpIndex);
    void CheckMagnet();
    void Magnet();

    // --- Wall-tap course ---
    virtual void SettingWallTapStage();
    void FinishedWallTapWin();
    void FinishedWallTapLose();
    void TutorialWallTap();

    // begin, currentRoad, nextRoad, beginObstacle, obstacleDistance, recycled counts and the flags, by name.
    void WriteSummary(nlohmann::json& out) const;

    // A whole number from 0 to 100 (each equally likely) for the coin rolls.
    static int Roll();

protected:
    // What the reference rules leave to a subclass: the last placement rule's arguments (none: the whole road),
    // whether a recycled obstacle is shown, and the lateral range of power-ups.
    virtual const PlacementArgs* AnywhereArgs() const { return nullptr; }
    virtual bool ShowsRecycledObstacle() const;
    virtual LateralRange PowerUpRange() const { return {-9, 9}; }
    // Places the current obstacle by the placement rules and advances the ring (both recycles share it).
    void RecycleObstacle(bool isObstacleTagged);
    // Turns a freshly recycled "Obstacle" by the map's rule.
    void TurnAtRecycle(GameObject& obstacle);
    // The segment placed next: at the next offset, further on for a turned-about one.
    float NextSegmentOffset() const;
    // The car entry's template by name; when the game has none of that name, the City template of the same kind
    // (logged once), so a missing theme never leaves a hole in the track.
    static const Template* ResolveTemplate(std::string_view name);
    GameObject* MakeObject(const Template* t, const glm::vec3& worldPosition, const glm::quat& rotation);
    void SetLocal(GameObject* go, const glm::vec3& local);
    // Starts TranslateToWall / TranslateFromWall on whichever car controller is enabled.
    void CarToWall(float leftBorder, float rightBorder);
    void CarFromWall();
    glm::vec3 CarWorldPosition() const;
    bool CurrentOrNextIsWallTap() const { return IsWallTap(currentRoad) || IsWallTap(nextRoad); }
    virtual void Subscribe(bool add);
    bool subscribed = false;
};

template <class T, std::size_t N>
void TrackSpawner::Shuffle(std::array<T, N>& array) {
    // Each element swaps with one at or after it.
    for (std::size_t i = 0; i < N; ++i) {
        const int j = Random::Range(static_cast<int>(i), static_cast<int>(N));
        std::swap(array[i], array[static_cast<std::size_t>(j)]);
    }
}

}  // namespace vx
