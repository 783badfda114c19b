#pragma once
// A map's race scene with its real spawner, for the track's scene tests (CityTrack: City with the starter car;
// MapTrack: any map with any car of the catalogue). The car can be parked (made inactive) so that a test sets the
// road travel itself, frame by frame.
#include <gtest/gtest.h>

#include <functional>

#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "run/GameManager.h"
#include "services/Levels.h"
#include "support/SceneHarness.h"
#include "track/TrackSpawner.h"

namespace vx::test {

class CityTrack {
public:
    explicit CityTrack(const std::function<void()>& prefs = {}, uint32_t seed = 1)
        : CityTrack(Levels::City, 0, prefs, seed) {}
    CityTrack(Levels map, int car, const std::function<void()>& prefs, uint32_t seed)
        : harness(SceneHarness::Empty({.frameTime = 0.02f, .seed = seed})) {
        PlayerPrefs::SetInt("Current Car", car);
        if (prefs) prefs();
        harness.Load(LevelName(map));
        harness.Step();
    }
    TrackSpawner& sp() { return *TrackSpawner::instance; }
    GameManager& gm() { return *GameManager::instance; }

    // Stops the car so that only the test moves the road.
    void ParkCar() {
        if (sp().currentCar) sp().currentCar->SetActive(false);
    }
    void Start() { harness.Tap("startButton"); }
    void SetTravel(float t) {
        glm::vec3 p = sp().roadPos->position();
        p.z = t;
        sp().roadPos->SetPosition(p);
    }
    float Travel() { return sp().RoadTravel(); }
    // Sets the travel and runs one frame.
    void StepAt(float t) {
        SetTravel(t);
        harness.Step();
    }
    // Recycles segments (one per frame) until the next segment is a wall-tap one, at most `limit` times.
    bool RecycleUntilNextIsWallTap(int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            if (sp().IsWallTap(sp().nextRoad)) return true;
            StepAt(sp().begin + 206);
        }
        return sp().IsWallTap(sp().nextRoad);
    }
    int ShownSegments() {
        int n = 0;
        for (auto& r : sp().roads) n += r.road->activeSelf();
        return n;
    }

    SceneHarness harness;
};

// The race scene of `map` with catalogue car `car` as the saved "Current Car"; `prefs` runs before the load.
class MapTrack : public CityTrack {
public:
    MapTrack(Levels map, int car, const std::function<void()>& prefs = {}, uint32_t seed = 1)
        : CityTrack(map, car, prefs, seed) {}
};

}  // namespace vx::test
