/*
 * Builds template names and splits them back into kind, theme, variant and car name. Parse cuts at
 * the first slash and tries the part before it as a car kind, then as a map name; for a map, the
 * rest is matched against the plain words and then the numbered ones. Each kind stands in exactly
 * one of the three lists below, which decides the fields of Parts that get filled. Some builders
 * write their word out literally, so it must stay equal to what KindName returns.
 */
#include "services/TemplateName.h"

#include <array>
#include <charconv>

namespace vx {

namespace {

// Kinds whose word is followed by a number. A new kind needs a place in one of these three lists
// and a word in KindName, or Parse will never return it.
constexpr std::array<TemplateName::Kind, 4> kVariantKinds = {TemplateName::Kind::Road, TemplateName::Kind::Obstacle,
                                                             TemplateName::Kind::Zombie, TemplateName::Kind::Snowman};
constexpr std::array<TemplateName::Kind, 5> kSingleKinds = {
    TemplateName::Kind::PillarLeft, TemplateName::Kind::PillarRight, TemplateName::Kind::Turn360,
    TemplateName::Kind::Shield, TemplateName::Kind::Hiding};
constexpr std::array<TemplateName::Kind, 3> kCarKinds = {TemplateName::Kind::Car, TemplateName::Kind::Fade,
                                                         TemplateName::Kind::Icon};

// A variant number: decimal digits, no sign, no leading zero (so each variant has exactly one name).
std::optional<int> ParseVariant(std::string_view digits) {
    // Six digits allow at most 999999, which fits an int, so the conversion below cannot overflow.
    if (digits.empty() || digits.size() > 6) return std::nullopt;
    // "0" is accepted, while "07" is refused because it would be a second name for variant 7.
    if (digits.size() > 1 && digits[0] == '0') return std::nullopt;
    // std::from_chars accepts a leading minus, so this loop is what refuses "-3".
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    int value = 0;
    // Works on the character range alone, which suits a string_view that need not end in a null
    // character.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string_view TemplateName::KindName(Kind kind) {
    switch (kind) {
        case Kind::Road:
            return "Road";
        case Kind::Obstacle:
            return "Obstacle";
        case Kind::Zombie:
            return "Zombie";
        case Kind::Snowman:
            return "Snowman";
        case Kind::PillarLeft:
            return "PillarLeft";
        case Kind::PillarRight:
            return "PillarRight";
        case Kind::Turn360:
            return "Turn360";
        case Kind::Shield:
            return "Shield";
        case Kind::Hiding:
            return "Hiding";
        case Kind::Car:
            return "Car";
        case Kind::Fade:
            return "Fade";
        case Kind::Icon:
            return "Icon";
    }
    // Reached just for a value outside the enumeration. Having no default case lets compilers warn
    // when a new kind lacks its word.
    return {};
}

std::string_view TemplateName::Tag(Kind kind) {
    switch (kind) {
        case Kind::Obstacle:
            return "Obstacle";
        case Kind::Zombie:
            return "Zombie";
        case Kind::Snowman:
            return "Snowman";
        case Kind::Turn360:
            return "Turn360";
        case Kind::Shield:
            return "Shield";
        case Kind::Hiding:
            return "Hiding";
        // Road, the two pillars, Car, Fade and Icon end up here.
        default:
            return {};
    }
}

std::optional<TemplateName::Parts> TemplateName::Parse(std::string_view name) {
    const size_t slash = name.find('/');
    // Both sides of the slash must have text, so "City", "/Road0" and "City/" are all refused.
    if (slash == std::string_view::npos || slash == 0 || slash + 1 >= name.size()) return std::nullopt;
    const std::string_view head = name.substr(0, slash);
    const std::string_view tail = name.substr(slash + 1);

    for (Kind kind : kCarKinds) {
        if (head == KindName(kind)) {
            // A car name may not contain a slash: "Car/a/b" is refused at once, without trying
            // "Car" as a map name.
            if (tail.find('/') != std::string_view::npos) return std::nullopt;
            Parts parts;
            parts.kind = kind;
            parts.carName = std::string(tail);
            return parts;
        }
    }

    const std::optional<Levels> map = LevelFromName(head);
    if (!map) return std::nullopt;
    for (Kind kind : kSingleKinds) {
        // The whole remainder must match, so "City/Shield2" fails here and, as Shield takes no
        // number, matches nothing later either.
        if (tail == KindName(kind)) {
            Parts parts;
            parts.kind = kind;
            parts.map = map;
            return parts;
        }
    }
    for (Kind kind : kVariantKinds) {
        const std::string_view word = KindName(kind);
        // In "City/Zombie12" the word takes the first 6 characters and leaves "12" as the variant.
        // A remainder shorter than the word is no problem, since substr stops at the end and the
        // comparison simply fails.
        if (tail.substr(0, word.size()) != word) continue;
        const std::optional<int> variant = ParseVariant(tail.substr(word.size()));
        // "City/Road" arrives here with an empty number and is passed over, so it ends as no
        // match.
        if (!variant) continue;
        Parts parts;
        parts.kind = kind;
        parts.map = map;
        parts.variant = *variant;
        return parts;
    }
    return std::nullopt;
}

// The variant is not checked: a negative number or one above 999999 gives a name that Parse
// refuses.
std::string TemplateName::Road(Levels map, int variant) {
    return std::string(LevelName(map)) + "/Road" + std::to_string(variant);
}

std::string TemplateName::Obstacle(Levels map, Kind kind, int variant) {
    return std::string(LevelName(map)) + "/" + std::string(KindName(kind)) + std::to_string(variant);
}

// Meant for the kinds in kSingleKinds; Road would give "City/Road", which Parse does not accept
// without a number.
std::string TemplateName::Single(Levels map, Kind kind) {
    return std::string(LevelName(map)) + "/" + std::string(KindName(kind));
}

// For Parse to read these three names back, carName must be non-empty and free of slashes.
std::string TemplateName::Car(std::string_view carName) { return "Car/" + std::string(carName); }
std::string TemplateName::Fade(std::string_view carName) { return "Fade/" + std::string(carName); }
std::string TemplateName::Icon(std::string_view carName) { return "Icon/" + std::string(carName); }

// A name that does not parse counts as false, just like a plain Obstacle, and the theme plays no
// part in the answer.
bool TemplateName::IsCollectObstacle(std::string_view name) {
    const std::optional<Parts> parts = Parse(name);
    return parts && (parts->kind == Kind::Zombie || parts->kind == Kind::Snowman);
}

}  // namespace vx
