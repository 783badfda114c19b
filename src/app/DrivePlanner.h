#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "app/TrackView.h"

namespace vx {

// How the car answers the controls, one physics step at a time, as a player learns it by driving: the heading
// turns by rotateSpeed per step while a side is held (within +-0.2), and the car slides sideways by its heading.
// The touch car slides by speed * heading * lateralFactor per step. The keyboard car slides by speed * heading
// and, while a key steers, shifts by turnSpeed as well; its keys act through the smoothed "Horizontal" axis, which
// keeps steering after a release until it has run back to rest (a tap of the other key stops it at once).
struct CarModel {
    bool keyboard = false;
    float speed = 0.5f;
    float acceleration = 0;
    float rotateSpeed = 1.f / 60;
    float turnSpeed = 1.f / 6;
    float lateralFactor = 2;  // touch: accelerationTurnSpeed * the physics step
    float axisStep = 0.06f;   // keyboard: how far the axis moves per step
    float lateralSign = 1;    // container x per world x
    static constexpr float kMaxHeading = 0.2f;
    // Steps of the 360 spin, during which the car goes straight and takes no input.
    int spinSteps = 25;
};

// The car's state in the container's frame; `heading` and `axis` as the controllers keep them (world sense:
// a positive heading moves the car towards world +x, a negative axis steers that way).
struct CarState {
    float x = 0, y = 0, heading = 0, axis = 0, speed = 0.5f;
    int frozen = 0;  // steps left of a 360 spin
    bool shield = false;
};

// The demo driver's planner: a beam search over steering manoeuvres (hold a side, coast, or steer for a heading)
// through the grid of a TrackView, over about two seconds of driving. Paths that touch a deadly cell end; the
// rest are ranked by what they drive through (pick-ups, an open wall-tap wall), by how close they pass hazards
// and by the room they leave at their end. The result is a manoeuvre per physics step from now.
class DrivePlanner {
public:
    enum Move : uint8_t { HoldPlus, HoldMinus, Coast, Straight, LeanPlus, LeanMinus, kMoveCount };
    static constexpr int kLevels = 16;
    static constexpr int kMaxSteps = 128;
    static constexpr int kBeam = 64;
    // The search's shape: the steps of each level (a manoeuvre lasts a level), how many paths it keeps and how
    // many of the manoeuvres it tries (the first ones of Move).
    struct Shape {
        std::array<int, kLevels> levelSteps{4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 12};
        int levels = 11;
        int beam = 10;
        int moves = 4;
        bool operator==(const Shape&) const = default;
    };
    Shape shape;
    // Whether paths pay for leaving the places that still reach both halves of the road at the far end of the view
    // (and the map works those places out): for a car that needs long to cross the road.
    bool keepBothSides = false;
    // Whether a 360 pick-up counts as worth driving through; off, a path may still touch one (and spins as it
    // would) but gains nothing by it.
    bool takeSpins = true;

    struct Plan {
        std::array<uint8_t, kMaxSteps> moves{};
        int steps = 0;
        float cost = 0;
        int survived = 0;  // steps before the first deadly contact (steps when none)
    };

    // Plans from `start`. `previous`, when given, is the plan in force, `shift` steps ago: it is scored again from
    // the actual state and kept unless the new search finds a clearly better one.
    const Plan& Search(const TrackView& view, const CarModel& model, const CarState& start,
                       const Plan* previous = nullptr, int shift = 0);

    // The control for one step of a manoeuvre: +1 towards world +x, -1 the other way, 0 none. For the keyboard it
    // is the key to hold (+1 the key that steers towards +x).
    static int Control(Move m, const CarModel& model, const CarState& s);
    // One physics step of the car under a control.
    static void Step(const CarModel& model, CarState& s, int control);

    // Scores a fixed list of manoeuvres from `start` (tests; the search scores its paths the same way).
    Plan Score(const TrackView& view, const CarModel& model, const CarState& start, const uint8_t* moves, int steps);

    // What the last search's maps say of a place (the car's centre and heading), read in one look-up: whether it is
    // viable, and whether from it the car still reaches both halves of the road at the far end of the view (true
    // when the search did not work that out: keepBothSides off). Places outside the maps are both.
    struct PlaceInMaps {
        bool viable = true;
        bool bothSides = true;
    };
    PlaceInMaps At(const TrackView& view, float x, float y, float heading) const;
    bool Viable(const TrackView& view, float x, float y, float heading) const { return At(view, x, y, heading).viable; }
    bool BothSides(const TrackView& view, float x, float y, float heading) const {
        return At(view, x, y, heading).bothSides;
    }

    // Number of paths stepped by the last search (the summary and the benchmark).
    int pathSteps = 0;

private:
    struct Node {
        CarState car;
        float cost = 0;
        int steps = 0;
        int immune = 0;
        uint32_t taken = 0;
        int parent = -1;
        uint8_t move = Coast;
        uint8_t status = 0;  // 0 driving, 1 crashed, 2 on a wall-tap wall
    };
    struct Outline {
        float frontLo, frontHi, frontDy, rearLo, rearHi, rearDy;
        float ax, ay, bx, by;  // half axes of the car's rectangle: along it and across it
    };
    void PrepareOutlines(const TrackView& view, const CarModel& model);
    // Marks, back from the end of what the view holds, the places (pair of rows, cell, heading) from which the car
    // still gets through, in a coarse model of its reach: a path whose centre leaves them is lost whatever it does
    // next.
    void BuildViability(const TrackView& view, const CarModel& model, const CarState& start);
    // The run of viable cells around x in row r, in container x.
    void ViableRun(int r, float x, float& left, float& right) const;
    // One beam search from `start` into `best`.
    void Beam(const TrackView& view, const CarModel& model, const CarState& start);
    const Outline& OutlineOf(const CarState& s) const;
    // What one level did to a child of the current parent: the node before each step, the control it took, the
    // steps it ran and the node it ended as (its room cost included).
    struct Sibling {
        std::array<Node, kMaxSteps> before;
        std::array<int8_t, kMaxSteps> control;
        int ran = 0;
        Node result;
    };
    // The control a manoeuvre gives at a state (none while the car spins).
    static int ControlAt(Move m, const CarModel& model, const CarState& s);
    // Advances a node through steps first..steps-1 of one manoeuvre (stepIndex: the plan step of the first of all),
    // scoring what it meets; `record`, when given, keeps each step's node and control.
    void Advance(const TrackView& view, const CarModel& model, Node& n, Move m, int steps, int stepIndex,
                 Sibling* record = nullptr, int first = 0);
    // What the car meets at the node's place: a crash, a shield hit, a wall-tap wall, pick-ups, near misses.
    void Meet(const TrackView& view, const CarModel& model, Node& n, int stepIndex);
    float EndCost(const TrackView& view, const CarModel& model, const Node& n) const;
    // Whether the car's rectangle at (x, y) meets a pick-up's outline.
    static bool Touches(float x, float y, const Outline& o, const TrackView::Reward& r);
    // Keeps the beam's nodes of a level (in front of `out`); returns how many.
    int Select(std::array<Node, kBeam * kMoveCount>& out, int count);
    // What a path pays for ending a level close to the edge of the viable run it is in.
    float RoomCost(const TrackView& view, const Node& n) const;
    void Finish(const TrackView& view, const CarModel& model, Node& n) const;
    Plan Replay(const TrackView& view, const CarModel& model, const CarState& start, const uint8_t* moves, int steps);

    // Car outlines by heading, in hundredths over [-0.5, 0.5], and the one of a spinning car.
    static constexpr int kOutlines = 101;
    std::array<Outline, kOutlines + 1> outlines{};
    float outlineWidth = -1, outlineLength = -1, outlineLean = 0;
    float lean = 1;  // +1: the +y end of the car leans towards +x when the heading is positive (container frame)

    // Viability by pairs of grid rows and by heading: bins binWidth apart (the heading a full turn changes over a
    // pair of rows), centred on 0, headingBins of them.
    static constexpr int kMaxHeadingBins = 25;
    static constexpr int kPairRows = TrackView::kRows / 2;
    // Kept from one search to the next by the pair's place on the road (slot = pair % kPairRows): a pair whose
    // hazards, and the pair after it, are as before keeps its cells.
    // Three layers: from where the car gets through at all, and from where it still reaches the -x and the +x
    // half of the road at the far end (a place that reaches both keeps a way round whatever comes into sight).
    static constexpr int kLayers = 3;
    std::array<std::array<std::array<TrackView::Mask, kMaxHeadingBins>, kPairRows>, kLayers> viable{};
    std::array<TrackView::Mask, kPairRows> viableAny{};
    struct PairKey {
        long pair = -1;     // the road pair the slot holds
        bool last = false;  // worked out as the last pair (nothing beyond it)
        TrackView::Mask blocked{}, ride{};
    };
    std::array<PairKey, kPairRows> pairKeys{};
    // What the kept pairs were worked out for; any change starts afresh.
    struct ViabilityKey {
        float binWidth = 0, lateral = 0, keyShift = 0, width = 0, length = 0, lean = 0;
        bool shield = false, sides = false;
        bool operator==(const ViabilityKey&) const = default;
    };
    ViabilityKey viabilityKey;
    long basePair = 0;
    int headingBins = 1, binCentre = 0;
    float binWidth = 0.1f;
    int Slot(int d) const {
        const long slot = (basePair + d) % kPairRows;
        return static_cast<int>(slot < 0 ? slot + kPairRows : slot);
    }
    int viableFrom = 0, viableTo = 0;
    // A place's lateral cell and heading bin in the map.
    static int CellIndex(float x) {
        return std::clamp(static_cast<int>((x - TrackView::kMinX) / TrackView::kCell), 0, TrackView::kCells - 1);
    }
    int BinIndex(float heading) const {
        return std::clamp(static_cast<int>(std::floor(heading / binWidth + 0.5f)) + binCentre, 0, headingBins - 1);
    }

    std::array<std::array<Node, kBeam * kMoveCount>, kLevels> levels{};
    std::array<Sibling, kMoveCount> siblings{};
    std::array<int, kLevels> levelCount{};
    Plan best;
    Plan candidate;
    int levelsRun = 0;
};

}  // namespace vx
