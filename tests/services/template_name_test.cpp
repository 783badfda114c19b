/*
 * Checks the template naming scheme in both directions: splitting a name into kind, map, variant
 * and car name, and building the same spelling from its parts. A table of good names fixes the
 * parsed fields and the tag of each kind, while a list of near misses must give no result at all.
 */
#include <gtest/gtest.h>

#include "services/TemplateName.h"

namespace vx {
namespace {

using K = TemplateName::Kind;

TEST(TemplateName, ParsesTheScheme) {
    // The map is empty for the Car, Fade and Icon prefixes, where the text after the slash becomes
    // carName. The variant is -1 when the name carries no number, so "Fade/Red Comet" expects no
    // map, -1 and "Red Comet" with its space.
    struct Case {
        const char* name;
        K kind;
        std::optional<Levels> map;
        int variant;
        const char* carName;
        const char* tag;
    };
    const Case cases[] = {
        {"City/Road0", K::Road, Levels::City, 0, "", ""},
        {"AuBeach/Obstacle12", K::Obstacle, Levels::AuBeach, 12, "", "Obstacle"},
        {"Zombieland/Zombie2", K::Zombie, Levels::Zombieland, 2, "", "Zombie"},
        {"RusWinter/Snowman0", K::Snowman, Levels::RusWinter, 0, "", "Snowman"},
        {"Touge/PillarLeft", K::PillarLeft, Levels::Touge, -1, "", ""},
        {"Touge/PillarRight", K::PillarRight, Levels::Touge, -1, "", ""},
        {"SkyRocks/Turn360", K::Turn360, Levels::SkyRocks, -1, "", "Turn360"},
        {"Port/Shield", K::Shield, Levels::Port, -1, "", "Shield"},
        {"Port/Hiding", K::Hiding, Levels::Port, -1, "", "Hiding"},
        {"Car/Sparrow", K::Car, std::nullopt, -1, "Sparrow", ""},
        {"Fade/Red Comet", K::Fade, std::nullopt, -1, "Red Comet", ""},
        {"Icon/Sparrow", K::Icon, std::nullopt, -1, "Sparrow", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parts = TemplateName::Parse(c.name);
        // Must be an ASSERT: it leaves the test before an empty result is dereferenced below.
        ASSERT_TRUE(parts);
        EXPECT_EQ(parts->kind, c.kind);
        EXPECT_EQ(parts->map, c.map);
        EXPECT_EQ(parts->variant, c.variant);
        EXPECT_EQ(parts->carName, c.carName);
        EXPECT_EQ(TemplateName::Tag(parts->kind), c.tag);
    }
    // The builders' side makes the same names.
    EXPECT_EQ(TemplateName::Road(Levels::Bridge, 1), "Bridge/Road1");
    EXPECT_EQ(TemplateName::Obstacle(Levels::Zombieland, K::Zombie, 2), "Zombieland/Zombie2");
    EXPECT_EQ(TemplateName::Single(Levels::City, K::PillarLeft), "City/PillarLeft");
    EXPECT_EQ(TemplateName::Fade("Sparrow"), "Fade/Sparrow");
}

TEST(TemplateName, RejectsNamesOffTheScheme) {
    // "City/Road01" would be a second spelling of variant 1, and "city/Road0" shows that case
    // matters.
    for (const char* name :
         {"", "City", "City/", "/Road0", "City/Road", "City/Road01", "City/Road-1", "City/Road0x", "Moon/Road0",
          "city/Road0", "City/Turn3600", "City/Pillar", "Car/", "Car/a/b", "City/Road0/x", "Zombieland/Zombie"}) {
        EXPECT_FALSE(TemplateName::Parse(name)) << name;
    }
    EXPECT_TRUE(TemplateName::IsCollectObstacle("Zombieland/Zombie0"));
    EXPECT_TRUE(TemplateName::IsCollectObstacle("RusWinter/Snowman1"));
    EXPECT_FALSE(TemplateName::IsCollectObstacle("Zombieland/Obstacle0"));
    // The kind alone is not enough; the map prefix and number are needed too.
    EXPECT_FALSE(TemplateName::IsCollectObstacle("Zombie"));
}

}  // namespace
}  // namespace vx
