#pragma once
#include <string>
#include <vector>

#include "scenes/props/Props.h"
#include "services/Levels.h"

namespace vx {

class GameData;
class GameObject;
class Transform;
struct MapLook;

// The track templates of every map, built from the map's look (assets/data/maps.json) and registered with the
// TemplateLibrary under the names the game data uses (TemplateName.h):
//   "<Map>/Road<n>"       a 230-unit road segment: the surface, walls, roadside and props of the map, with its
//                         "Arrows Left", "Arrows Right", "LeftBorder" and "RightBorder" children
//   "<Map>/Obstacle<n>"   the map's obstacle model n (its look's obstacle kinds, in turn), tagged "Obstacle"
//   "<Map>/Zombie<n>", "<Map>/Snowman<n>"   obstacles to run into, tagged "Zombie" (walking) and "Snowman"
//   "<Map>/PillarLeft", "<Map>/PillarRight"   a gymkhana pillar of the map with its ball
//   "<Map>/Turn360", "<Map>/Shield", "<Map>/Hiding", "<Map>/Coin"   the pick-ups in the map's colours
//   "<Map>/SecretCar"     the oncoming secret car
// Every copy of a template is built the same way; the geometry is made once per map and shared by the copies.
// Segment frame: x across (+x the player's left), y along the road (ahead), z up.
class TrackBuilder {
public:
    // Registers the templates of every map of the data (again when called again), and keeps each map's look and
    // road course for them.
    static void RegisterTemplates(const GameData& data);
    // Keeps the data's looks, and registers the templates when they are not yet (cheap to call again).
    static void EnsureRegistered(const GameData& data);

    // The names registered for a map (the variants every map has).
    static std::vector<std::string> TemplateNames(Levels map);

    // A segment covers [-behind, ahead) around its pivot (the spawners' numbers, RoadCourse.h): straight ones as the
    // ring recycles them, winding ones so that one turned about covers the same stretch when placed further ahead.
    struct Extent {
        float behind, ahead;
    };
    // The map's road winds (its rules lay winding segments): its segments follow the spawners' course.
    static bool Winds(Levels map);
    static Extent ExtentOf(Levels map);
    // Road half-width between the inner faces of the walls.
    static constexpr float kHalfWidth = props::kHalfWidth;
    // Roadside looks a segment changes between as it comes round.
    static constexpr int kLooks = 3;
    // Variants registered for every map, beyond those the game data names.
    static constexpr int kRoadVariants = 3;
    static constexpr int kObstacleVariants = 6;
    static constexpr int kCollectVariants = 3;

    // The road's course on a map: straight, or winding where the map's road winds.
    static props::Course CourseOf(Levels map, int variant);
    // The look of a map as the data last handed it (a plain default for a map it did not hold).
    static const MapLook& LookOf(Levels map);
    // The shared materials of a map (the scenery uses them too).
    static const props::Materials& MaterialsOf(Levels map);
};

}  // namespace vx
