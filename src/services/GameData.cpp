/*
 * Loads the four data files into one GameData and refuses them at the first broken rule. Load
 * supplies a file reader and Parse does the work: cars first, then maps, then quests, because a
 * quest is checked against the cars and the maps they race on. After that each car's templates are
 * checked against its maps' rules, and the build settings come last. The Get and Need helpers
 * report a broken value through Fail, which throws DataError, and Parse turns that into the
 * returned message. A set that passes replaces the one held by Current(), which Get fills at first
 * use.
 */
#include "services/GameData.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "services/SpawnerClass.h"
#include "services/TemplateName.h"

namespace vx {

namespace {

using nlohmann::json;

// The first broken rule ends the check: its message is all the player (or the designer) needs.
struct DataError {
    // Already names the file and the entry. DataError has no std::exception base, so a handler for
    // std::exception would not catch it; Parse catches it by its own type.
    std::string message;
};

// Where a value sits: the file and the entry inside it ("cars[3] \"Pebble\"").
struct Where {
    // A view, not a copy: the text behind it must outlive the Where and each Where made from it.
    std::string_view file;
    // Owned text, because the parsers change it on the way: an entry is first known by its index
    // only and gets its name appended once that has been read.
    std::string entry;
};

// Joins the parts with colons: file "f", entry "cars[3]", field "level" and what "is empty" give:
// f: cars[3]: field "level": is empty. An empty field leaves that part out, for faults of the
// entry as a whole. The helpers rely on this never returning: they use the value right after the
// check without an else.
[[noreturn]] void Fail(const Where& where, std::string_view field, const std::string& what) {
    std::string message = std::string(where.file) + ": " + where.entry;
    if (!field.empty()) message += ": field \"" + std::string(field) + "\"";
    message += ": " + what;
    throw DataError{std::move(message)};
}

// A bound as written: 0.3f as 0.3, not as the double it widens to (0.30000001192092896).
std::string NumberText(float v) {
    // to_chars gives the shortest digits that read back as the same float, which fit well within
    // 32 characters. It writes no terminator, so the end of the text comes from r.ptr.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string TypeName(const json& value) { return value.type_name(); }

// Reports fields the entry does not know, so that a misspelt field cannot leave its value at a default.
void CheckKeys(const json& object, const Where& where, std::initializer_list<std::string_view> known) {
    // The value must be an object, because key() throws for elements of an array; callers test
    // that first. Objects keep their keys sorted, so of several unknown fields the first in sort
    // order is reported, not the first in the file.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::find(known.begin(), known.end(), it.key()) == known.end()) {
            Fail(where, it.key(), "is not a known field");
        }
    }
}

// Returns a reference into the document, valid only as long as that document. A field that is
// present but null counts as found and fails later in the type check of the caller. On a value
// that is no object, find gives end(), which would read as a missing field; the parsers therefore
// check for an object first.
const json& Need(const json& object, const Where& where, std::string_view field) {
    auto it = object.find(std::string(field));
    if (it == object.end()) Fail(where, field, "is missing");
    return *it;
}

const json& NeedObject(const json& object, const Where& where, std::string_view field) {
    const json& value = Need(object, where, field);
    if (!value.is_object()) Fail(where, field, "must be an object, not " + TypeName(value));
    return value;
}

const json& NeedArray(const json& object, const Where& where, std::string_view field) {
    const json& value = Need(object, where, field);
    if (!value.is_array()) Fail(where, field, "must be an array, not " + TypeName(value));
    return value;
}

// An array field that may hold at most `limit` elements: every list of the data files is bounded well above what
// the shipped data uses, so that a damaged or hostile file cannot make the builders take unbounded memory.
const json& NeedList(const json& object, const Where& where, std::string_view field, std::size_t limit) {
    // While parsing, LocatingParser has already held every list to kMaxListLength; the limit here
    // belongs to this one field.
    const json& array = NeedArray(object, where, field);
    if (array.size() > limit) {
        Fail(where, field,
             "holds " + std::to_string(array.size()) + " entries, more than the limit of " + std::to_string(limit));
    }
    return array;
}

// A text that may hold at most `limit` bytes.
void LimitBytes(const Where& where, std::string_view field, const std::string& text, std::size_t limit) {
    // Counts bytes, not characters: a letter that takes two bytes in UTF-8 counts twice.
    if (text.size() > limit) {
        Fail(where, field,
             "has " + std::to_string(text.size()) + " bytes, more than the limit of " + std::to_string(limit));
    }
}

std::string GetString(const json& object, const Where& where, std::string_view field) {
    const json& value = Need(object, where, field);
    if (!value.is_string()) Fail(where, field, "must be a string, not " + TypeName(value));
    return value.get<std::string>();
}

bool GetBool(const json& object, const Where& where, std::string_view field) {
    const json& value = Need(object, where, field);
    // Only the JSON literals pass; 0, 1 and a quoted "true" are refused.
    if (!value.is_boolean()) Fail(where, field, "must be true or false, not " + TypeName(value));
    return value.get<bool>();
}

// `maxFrom` names the field the upper bound comes from, so that a message blames the value that set it too.
int GetInt(const json& object, const Where& where, std::string_view field, int min, int max,
           std::string_view maxFrom = {}) {
    const json& value = Need(object, where, field);
    // A number written with a fraction or exponent is a floating-point value to the parser, so 5.0
    // is refused here although it is whole.
    if (!value.is_number_integer()) Fail(where, field, "must be a whole number, not " + TypeName(value));
    // Read as 64 bits, so that 3000000000 is compared as itself and not first cut down to an int.
    // The cast at the end is reached only for values between min and max.
    const auto v = value.get<int64_t>();
    // Taken only when the value is above a maximum that another field set. With "ballDelay" 3, a
    // "currentBallDelay" of 5 reports: is 5, above "ballDelay" (3), which bounds it. A value below
    // min gets the plain range message.
    if (!maxFrom.empty() && v >= min && v > max) {
        Fail(where, field,
             "is " + std::to_string(v) + ", above " + Quoted(maxFrom) + " (" + std::to_string(max) +
                 "), which bounds it");
    }
    if (v < min || v > max) {
        Fail(where, field,
             "is " + std::to_string(v) + ", must be from " + std::to_string(min) + " to " + std::to_string(max));
    }
    return static_cast<int>(v);
}

float GetNumber(const json& object, const Where& where, std::string_view field, float min, float max,
                std::string_view maxFrom = {}) {
    const json& value = Need(object, where, field);
    // Whole numbers pass too, so 3 and 3.0 both read as a length of three.
    if (!value.is_number()) Fail(where, field, "must be a number, not " + TypeName(value));
    const double v = value.get<double>();
    if (!maxFrom.empty() && v >= min && v > max) {
        Fail(where, field,
             "is " + value.dump() + ", above " + Quoted(maxFrom) + " (" + NumberText(max) + "), which bounds it");
    }
    // Written as the negation of "inside the range", so that a NaN, for which both comparisons are
    // false, would be refused as well. Both ends belong to the range.
    if (!(v >= min && v <= max)) {
        Fail(where, field, "is " + value.dump() + ", must be from " + NumberText(min) + " to " + NumberText(max));
    }
    return static_cast<float>(v);
}

// Keeps the order of the file and lets an empty list and repeated texts pass; a caller that needs
// entries or unique ones checks that itself, as ParseCar does for "level". A wrong element is
// reported by its own name, such as "details[2]".
std::vector<std::string> GetStrings(const json& object, const Where& where, std::string_view field, std::size_t limit) {
    const json& array = NeedList(object, where, field, limit);
    std::vector<std::string> out;
    for (size_t i = 0; i < array.size(); ++i) {
        const std::string element = std::string(field) + "[" + std::to_string(i) + "]";
        if (!array[i].is_string()) Fail(where, element, "must be a string, not " + TypeName(array[i]));
        out.push_back(array[i].get<std::string>());
    }
    return out;
}

MapColor GetColor(const json& object, const Where& where, std::string_view field) {
    const std::string text = GetString(object, where, field);
    // The value of one hex digit in either case, or -1 for any other character; the validation
    // below depends on that -1.
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // The length is tested first and the loop stops as soon as ok is false, so no character past
    // the end is read.
    bool ok = text.size() == 7 && text[0] == '#';
    for (size_t i = 1; ok && i < 7; ++i) ok = hex(text[i]) >= 0;
    if (!ok) Fail(where, field, "is " + Quoted(text) + ", must be a colour written \"#rrggbb\"");
    // Two digits make one channel, scaled from 0..255 to 0..1. "#ff8000" gives 255/255 = 1 for
    // red, 128/255 = about 0.502 for green and 0 for blue. The offsets 1, 3 and 5 skip the leading
    // '#'.
    const auto channel = [&](size_t at) { return static_cast<float>(hex(text[at]) * 16 + hex(text[at + 1])) / 255.f; };
    return MapColor{channel(1), channel(3), channel(5)};
}

// Builds the document as json::parse does and follows where in it the parser is, so that a value the parser
// itself refuses (a number too large for any type, such as 1e999) is reported with its entry and field like every
// other broken value.
class LocatingParser {
public:
    // dom writes the values into root as the events arrive, so root already holds everything read
    // before a failure. The false tells dom not to throw parse errors; errors arrive in
    // parse_error of this class instead.
    explicit LocatingParser(json& root) : root(root), dom(root, false) {}

    // Each value handler counts the element through Value before handing the event to dom. A
    // refused value makes the && stop there, so dom never stores it, and the false returned ends
    // the parse.
    bool null() { return Value() && dom.null(); }
    bool boolean(bool v) { return Value() && dom.boolean(v); }
    bool number_integer(json::number_integer_t v) { return Value() && dom.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Value() && dom.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return Value() && dom.number_float(v, s); }
    bool string(json::string_t& v) { return Value() && Short(v, "a string") && dom.string(v); }
    bool binary(json::binary_t& v) { return Value() && dom.binary(v); }
    // Value runs before the new step is pushed, because the object is itself an element of the
    // list around it and must be counted there. The step starts at index -1, meaning that no field
    // has been read yet. Nestable is asked before the push too, so it sees the levels already
    // open.
    bool start_object(std::size_t n) {
        if (!Value() || !Nestable()) return false;
        path.push_back({false, -1, {}});
        return dom.start_object(n);
    }
    bool key(json::string_t& k) {
        // Remembered before anything can fail, so that a message about this field or its value
        // names it.
        path.back().key = k;
        if (!Short(k, "a field name")) return false;
        // For an object the index counts fields. Starting from -1, the first field gets 0, so with
        // a limit of 3 the fields 0, 1 and 2 pass and the fourth, at 3, is refused. A repeated
        // field name counts each time it is written.
        if (++path.back().index >= static_cast<long>(GameData::kMaxObjectFields))
            return Refuse("holds more than " + std::to_string(GameData::kMaxObjectFields) + " fields, the limit", true);
        return dom.key(k);
    }
    bool end_object() {
        // Back to the enclosing container, whose key or index still stands at the object just
        // closed.
        path.pop_back();
        return dom.end_object();
    }
    bool start_array(std::size_t n) {
        if (!Value() || !Nestable()) return false;
        path.push_back({true, -1, {}});
        return dom.start_array(n);
    }
    bool end_array() {
        path.pop_back();
        return dom.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        // Keeps the message of the limit that was passed; a later report must not replace it.
        if (refused) return false;
        // The element being read when an array's next value fails has not been counted yet.
        if (!path.empty() && path.back().isArray) ++path.back().index;
        // Id 406 is the library's number-overflow error. Such a number never reaches number_float,
        // hence the count above: in [1, 2, 1e999] the index stands at 1 after two elements and
        // becomes 2 for the failing one. Other syntax errors keep the library's own text, which
        // tells the position.
        tooLarge = e.id == 406;
        failure = tooLarge ? Locate("is " + token + ", a number too large to read") : std::string(e.what());
        (void)position;
        return false;
    }

    std::string failure;  // empty while the text parses
    // A number overflowed. Like refused, it makes ReadJson print the failure without calling the
    // file malformed.
    bool tooLarge = false;
    bool refused = false;  // a limit was passed

private:
    // One list or object that is open at the moment. The path of these steps leads from the top of
    // the document to the value being read.
    struct Step {
        bool isArray;
        // The element of a list or the count of fields in an object, from 0; -1 before the first
        // one.
        long index;
        // The field being read; stays empty for a list.
        std::string key;
    };

    // Counts the element an array is given; every list is bounded before the document holds it.
    bool Value() {
        // The increment happens only inside a list; the && skips it at the top level and for the
        // value of a field, which key() has counted already. Index kMaxListLength would be one
        // element more than allowed, so it is refused before dom sees it.
        if (!path.empty() && path.back().isArray && ++path.back().index >= static_cast<long>(GameData::kMaxListLength))
            return Refuse("holds more than " + std::to_string(GameData::kMaxListLength) + " entries, the limit", true);
        return true;
    }
    bool Nestable() {
        // The path holds the containers already open, so kMaxDepth of them may be open at once and
        // the next one is refused. This keeps the step list and dom's own stack of open containers
        // bounded.
        if (path.size() < GameData::kMaxDepth) return true;
        return Refuse("nests lists and objects more than " + std::to_string(GameData::kMaxDepth) + " deep, the limit");
    }
    bool Short(const json::string_t& text, std::string_view what) {
        // The limit itself is still allowed. The message gives the length instead of repeating the
        // text.
        if (text.size() <= GameData::kMaxStringBytes) return true;
        return Refuse("holds " + std::string(what) + " of " + std::to_string(text.size()) +
                      " bytes, more than the limit of " + std::to_string(GameData::kMaxStringBytes));
    }
    // `ofContainer`: the list or object being read is at fault, not its element.
    bool Refuse(const std::string& what, bool ofContainer = false) {
        // Leaving off the last step blames the container. For an overlong "cars" list the path is
        // the field "cars" plus an index; without the index the message reads: top level: field
        // "cars": holds more than ... entries.
        failure = Locate(what, ofContainer ? path.size() - 1 : path.size());
        refused = true;
        return false;
    }

    // "cars[3] \"Pebble\": field \"adsPurchaseTarget\": ..." from the path the parser stands on.
    std::string Locate(const std::string& what) const { return Locate(what, path.size()); }
    // The same for the first `depth` steps of the path.
    std::string Locate(const std::string& what, std::size_t depth) const {
        // Splits the path into an entry and a field. For key "cars", index 3, key
        // "adsPurchaseTarget", the first two steps become the entry cars[3] with its name and the
        // third becomes the field. A path of a single step has no entry of its own, so it is
        // reported as a field of the top level.
        if (depth == 0) return "top level: " + what;
        std::string entry = "top level";
        std::size_t fieldFrom = 0;
        if (depth >= 2 && !path[0].isArray) {
            // Looks into the unfinished document for the list the entry belongs to. It may not be
            // there, or not be a list, so node can be null.
            const json* node = root.is_object() && root.contains(path[0].key) ? &root[path[0].key] : nullptr;
            entry = path[0].key;
            fieldFrom = 1;
            if (path[1].isArray) {
                entry += "[" + std::to_string(path[1].index) + "]";
                fieldFrom = 2;
                // The failing element may not have been stored yet: when element 3 itself is the
                // number that cannot be read, the list holds only 0 to 2 and the message does
                // without a name.
                if (node && node->is_array() && path[1].index >= 0 &&
                    static_cast<std::size_t>(path[1].index) < node->size()) {
                    const json& item = (*node)[static_cast<std::size_t>(path[1].index)];
                    // Cars carry "carName", quests and maps carry "name". The name appears only if
                    // it was read before the fault; when it stands later in the entry, the index
                    // alone identifies it.
                    for (const char* nameField : {"carName", "name"})
                        if (item.is_object() && item.contains(nameField) && item[nameField].is_string())
                            entry += " " + Quoted(item[nameField].get<std::string>());
                }
            }
        }
        std::string field;
        // Field names are joined with dots and indexes are attached directly: the steps "look",
        // "details" and 2 become look.details[2].
        for (std::size_t i = fieldFrom; i < depth; ++i) {
            if (path[i].isArray)
                field += "[" + std::to_string(path[i].index) + "]";
            else
                field += (field.empty() ? "" : ".") + path[i].key;
        }
        return entry + (field.empty() ? "" : ": field \"" + field + "\"") + ": " + what;
    }

    // Shared with dom, which fills it while Locate reads the names of entries from it.
    json& root;
    nlohmann::detail::json_sax_dom_parser<json> dom;
    std::vector<Step> path;
};

// The text of a file, parsed; a missing or malformed file is reported by its path.
json ReadJson(const GameData::FileReader& read, std::string_view path) {
    // A reader that is not set counts as a missing file, like one that returns nothing.
    std::optional<std::string> text = read ? read(path) : std::nullopt;
    if (!text) throw DataError{std::string(path) + ": the file is missing"};
    json doc;
    LocatingParser parser(doc);
    // Tested before any parsing. The reader in Load stops one byte past the limit, so a larger
    // file arrives here with kMaxFileBytes + 1 bytes and is refused, whatever its real size.
    if (text->size() > GameData::kMaxFileBytes) {
        throw DataError{std::string(path) + ": the file has more than " + std::to_string(GameData::kMaxFileBytes) +
                        " bytes, the limit"};
    }
    // The text must be one complete document: anything but white space after the closing brace is
    // a syntax error, and so are comments.
    if (!json::sax_parse(*text, &parser) || !parser.failure.empty()) {
        // A passed limit or an oversized number is well-formed JSON, so those messages go out
        // without the word malformed.
        if (parser.tooLarge || parser.refused) throw DataError{std::string(path) + ": " + parser.failure};
        throw DataError{std::string(path) + ": malformed JSON: " + parser.failure};
    }
    // The file parsers hand the document straight to CheckKeys, which needs an object.
    if (!doc.is_object()) throw DataError{std::string(path) + ": the file must hold a JSON object"};
    return doc;
}

// ---- cars.json
// -------------------------------------------------------------------------------------------------

std::string CarEntry(size_t index, std::string_view name) {
    // The index counts from 0 as in the file. Without a name the entry is the index alone, as used
    // until the name has been read.
    std::string entry = "cars[" + std::to_string(index) + "]";
    if (!name.empty()) entry += " " + Quoted(name);
    return entry;
}

// A template name of the expected kind, or an empty name where `optional` allows one.
std::string GetTemplate(const json& object, const Where& where, std::string_view field,
                        std::initializer_list<TemplateName::Kind> kinds, bool required) {
    const std::string name = GetString(object, where, field);
    // Only a template the car has no use for may be empty: without hasJymkhana, for example,
    // "pillarLeft" may be "". A name that is given must still be of the right kind, even where it
    // is optional.
    if (name.empty()) {
        if (required) Fail(where, field, "is empty, but this car needs the template");
        return name;
    }
    const std::optional<TemplateName::Parts> parts = TemplateName::Parse(name);
    if (!parts || std::find(kinds.begin(), kinds.end(), parts->kind) == kinds.end()) {
        std::string expected;
        // Spells out the accepted forms for the message, joined with "or". Road, Obstacle, Zombie
        // and Snowman templates are numbered, so these show an <n>; the other kinds do not.
        for (TemplateName::Kind kind : kinds) {
            if (!expected.empty()) expected += " or ";
            expected += "\"<Map>/" + std::string(TemplateName::KindName(kind)) +
                        (kind == TemplateName::Kind::Road || kind == TemplateName::Kind::Obstacle ||
                                 kind == TemplateName::Kind::Zombie || kind == TemplateName::Kind::Snowman
                             ? "<n>\""
                             : "\"");
        }
        Fail(where, field, "is " + Quoted(name) + ", must be a template name " + expected);
    }
    return name;
}

std::vector<std::string> GetTemplates(const json& object, const Where& where, std::string_view field,
                                      std::initializer_list<TemplateName::Kind> kinds) {
    const json& array = NeedList(object, where, field, GameData::kMaxTemplates);
    // Later code reads element 0 without asking, as CheckTemplatesForMap and ParseCar do with
    // obstacles[0]; this check is what allows it.
    if (array.empty()) Fail(where, field, "is empty; the car needs at least one template");
    std::vector<std::string> out;
    for (size_t i = 0; i < array.size(); ++i) {
        const std::string element = std::string(field) + "[" + std::to_string(i) + "]";
        // A list element has no field name, while GetTemplate reads a named field. Wrapping the
        // element in a one-field object called "roads[2]" lets the same checks run and puts that
        // name in their messages. Here an empty name is always refused.
        json holder = json::object();
        holder[element] = array[i];
        out.push_back(GetTemplate(holder, where, element, kinds, true));
    }
    return out;
}

// The templates each map's spawner indexes, for one car on one of its maps, by the map's rules.
void CheckTemplatesForMap(const LevelSettings& car, const MapSettings& map, const Where& where) {
    const std::string mapName(LevelName(map.level));
    const TrackSettings& track = map.track;
    // The first obstacle decides for the whole car; ParseCar has already made the other templates
    // agree with it.
    const bool collect = TemplateName::IsCollectObstacle(car.obstacles[0]);
    // A map with a tractor level also races cars with a single template of each kind.
    const bool singleAllowed = track.tractorTurn.has_value();
    // "needs at least 2 templates (has 1) on Bridge, which races template 1"
    const auto need = [&](std::string_view field, size_t has, size_t least, const std::string& why) {
        // With least 3, a map that allows single templates takes 1 template or 3 and more, but not
        // 2. Other maps refuse both 1 and 2.
        if (has >= least || (singleAllowed && has == 1)) return;
        const std::string rule = singleAllowed ? "needs 1 or at least " + std::to_string(least) + " templates"
                                               : "needs at least " + std::to_string(least) + " templates";
        Fail(where, field, rule + " (has " + std::to_string(has) + ") on " + mapName + ", which " + why);
    };

    if (map.traits.zombieTutorial && !collect) {
        Fail(where, "obstacles",
             "must start with a \"<Map>/Zombie<n>\" template on " + mapName +
                 ", whose zombies are run into (its first start teaches it)");
    }
    // The base spawner lays 3n - 2 segments of n templates, a current and a next one of different ones.
    if (map.spawner == "SpawnManager") need("roads", car.roads.size(), 2, "carries the base spawner");
    // The value is an index, so one more template than its number is needed: segmentTemplate 1
    // needs two roads. Index 0 needs no check, because the list is never empty, and with
    // segmentsOfEveryTemplate no single index is used.
    if (!track.segmentsOfEveryTemplate && track.segmentTemplate > 0) {
        need("roads", car.roads.size(), static_cast<size_t>(track.segmentTemplate) + 1,
             "races template " + std::to_string(track.segmentTemplate));
    }
    // The collect rules were checked for the whole car; winding roads make copies of every template.
    if (collect || track.copiesOfEveryTemplate) return;
    if (track.obstaclesPerTemplate > 0) {
        // With wrapping the templates are used over again, so one is enough for any number of
        // slots.
        if (track.obstaclesWrap) return;
        // The larger of the two rings counts, because the same car must be able to race both.
        const int slots = std::max(track.countEasy, track.countHard);
        // Division rounded up: 10 slots with 4 obstacles per template give (10 + 3) / 4 = 3, so
        // templates 0, 1 and 2 are needed. With 1 per template the result is the number of slots.
        const int templates = (slots + track.obstaclesPerTemplate - 1) / track.obstaclesPerTemplate;
        need("obstacles", car.obstacles.size(), static_cast<size_t>(templates),
             track.obstaclesPerTemplate == 1 ? std::string("puts template i in slot i")
                                             : "uses templates 0 to " + std::to_string(templates - 1) + " in " +
                                                   std::to_string(track.obstaclesPerTemplate) + "s");
    } else if (track.obstacleTemplate > 0) {
        // Again an index: obstacleTemplate 2 needs three obstacles. A value of 0 never reaches
        // this branch, because the first template is always there.
        need("obstacles", car.obstacles.size(), static_cast<size_t>(track.obstacleTemplate) + 1,
             "uses template " + std::to_string(track.obstacleTemplate));
    }
}

// Reads the measures in an order that matters: the cabin's range is worked out from the length,
// and its back end from its front end. The body and the details must be in the lists kCarBodies
// and kCarDetails; the details may be an empty list.
CarLook ParseCarLook(const json& look, const Where& where) {
    CheckKeys(look, where,
              {"body", "paint", "trim", "length", "width", "bodyHeight", "ride", "cabinFront", "cabinBack",
               "cabinHeight", "wheelRadius", "details"});
    CarLook out;
    out.body = GetString(look, where, "body");
    if (std::find(kCarBodies.begin(), kCarBodies.end(), out.body) == kCarBodies.end())
        Fail(where, "body", "is " + Quoted(out.body) + ", which is not a car body");
    out.paint = GetColor(look, where, "paint");
    out.trim = GetColor(look, where, "trim");
    out.length = GetNumber(look, where, "length", 3, 6);
    out.width = GetNumber(look, where, "width", 1.4f, 2.4f);
    out.bodyHeight = GetNumber(look, where, "bodyHeight", 0.3f, 1.2f);
    out.ride = GetNumber(look, where, "ride", 0.15f, 0.7f);
    // Half the length to either side: a car 4 long allows -2 to 2.
    out.cabinFront = GetNumber(look, where, "cabinFront", -out.length / 2, out.length / 2);
    // The cabin is at least 0.5 long. With length 4 and cabinFront -1, cabinBack may be -0.5 to 2.
    // A cabinFront above length / 2 - 0.5 leaves no value that fits, so the fault is then reported
    // for cabinBack.
    out.cabinBack = GetNumber(look, where, "cabinBack", out.cabinFront + 0.5f, out.length / 2);
    out.cabinHeight = GetNumber(look, where, "cabinHeight", 0.3f, 1.1f);
    out.wheelRadius = GetNumber(look, where, "wheelRadius", 0.25f, 0.6f);
    out.details = GetStrings(look, where, "details", GameData::kMaxKinds);
    for (std::size_t i = 0; i < out.details.size(); ++i) {
        if (std::find(kCarDetails.begin(), kCarDetails.end(), out.details[i]) == kCarDetails.end())
            Fail(where, "details[" + std::to_string(i) + "]",
                 "is " + Quoted(out.details[i]) + ", which is not a car detail");
    }
    return out;
}

// Checks what can be judged from the car alone; what depends on the maps waits for
// CheckTemplatesForMap, because maps are parsed later. The name is read first so that the messages
// after it can show it, and the four flags come before the templates, because they decide which
// templates may be empty.
LevelSettings ParseCar(const json& object, size_t index, std::string_view file) {
    using K = TemplateName::Kind;
    Where where{file, CarEntry(index, "")};
    if (!object.is_object()) Fail(where, "", "must be an object, not " + TypeName(object));
    LevelSettings car;
    car.carName = GetString(object, where, "carName");
    // The test for empty must stay first: front() and back() may not be called on an empty string.
    // A slash is refused because it is the separator inside template names.
    if (car.carName.empty() || car.carName.find('/') != std::string::npos || car.carName.front() == ' ' ||
        car.carName.back() == ' ') {
        Fail(where, "carName", "is " + Quoted(car.carName) + ", must be a non-empty name without '/' or edge spaces");
    }
    LimitBytes(where, "carName", car.carName, GameData::kMaxNameBytes);
    where.entry = CarEntry(index, car.carName);
    // Placed after the name, so that an unknown field is reported with the car's name and not just
    // its index.
    CheckKeys(object, where,
              {"carName",
               "carTemplate",
               "fadePanel",
               "carSprite",
               "roads",
               "obstacles",
               "pillarLeft",
               "pillarRight",
               "turn360",
               "shield",
               "hideObstaclesPowerUp",
               "has360",
               "hasJymkhana",
               "hasShield",
               "hasHiding",
               "level",
               "engineType",
               "adsPurchase",
               "adsPurchaseTarget",
               "look"});

    // Read before the templates: three of these flags are passed on below as whether a template is
    // required.
    car.has360 = GetBool(object, where, "has360");
    car.hasJymkhana = GetBool(object, where, "hasJymkhana");
    car.hasShield = GetBool(object, where, "hasShield");
    car.hasHiding = GetBool(object, where, "hasHiding");

    // Three template names follow from the car's name and are written in the file as well. They
    // are compared with the derived name, so a car that is renamed without them is refused here.
    const auto ownTemplate = [&](std::string_view field, const std::string& expected) {
        const std::string name = GetString(object, where, field);
        if (name != expected) Fail(where, field, "is " + Quoted(name) + ", must be " + Quoted(expected));
        return name;
    };
    car.carTemplate = ownTemplate("carTemplate", TemplateName::Car(car.carName));
    car.fadePanel = ownTemplate("fadePanel", TemplateName::Fade(car.carName));
    car.carSprite = ownTemplate("carSprite", TemplateName::Icon(car.carName));

    car.roads = GetTemplates(object, where, "roads", {K::Road});
    car.obstacles = GetTemplates(object, where, "obstacles", {K::Obstacle, K::Zombie, K::Snowman});
    car.pillarLeft = GetTemplate(object, where, "pillarLeft", {K::PillarLeft}, car.hasJymkhana);
    car.pillarRight = GetTemplate(object, where, "pillarRight", {K::PillarRight}, car.hasJymkhana);
    // Required even without has360, unlike the templates around it: a map whose turn360NeedsHas360
    // is false places the pick-up for every car, as WhyCarCannotAdvance counts on.
    car.turn360 = GetTemplate(object, where, "turn360", {K::Turn360}, true);
    car.shield = GetTemplate(object, where, "shield", {K::Shield}, car.hasShield);
    car.hideObstaclesPowerUp = GetTemplate(object, where, "hideObstaclesPowerUp", {K::Hiding}, car.hasHiding);

    // A collect car runs into templates 0 to 2 and avoids 3 to 6; an avoidance car only avoids.
    if (TemplateName::IsCollectObstacle(car.obstacles[0])) {
        // The loop below reads templates 0 to 6, so their number is checked before it runs.
        if (car.obstacles.size() < 7) {
            Fail(where, "obstacles",
                 "starts with a zombie or snowman, so it needs at least 7 templates (has " +
                     std::to_string(car.obstacles.size()) + "): 0 to 2 to run into, 3 to 6 to avoid");
        }
        // The two conditions must agree for each of the first seven: 0, 1 and 2 have to be zombies
        // or snowmen, 3 to 6 must not be. A zombie at 4 gives hit true with i < 3 false and is
        // refused, and so is an obstacle at 1.
        for (size_t i = 0; i < 7; ++i) {
            const bool hit = TemplateName::IsCollectObstacle(car.obstacles[i]);
            if (hit != (i < 3)) {
                Fail(where, "obstacles[" + std::to_string(i) + "]",
                     "is " + Quoted(car.obstacles[i]) +
                         (i < 3 ? ", must be a zombie or snowman (templates 0 to 2 are run into)"
                                : ", must be an \"<Map>/Obstacle<n>\" (templates 3 to 6 are avoided)"));
            }
        }
    } else {
        // Starts at 1, because template 0 has just been found to be one to avoid. A single
        // obstacle passes without the loop running.
        for (size_t i = 1; i < car.obstacles.size(); ++i) {
            if (TemplateName::IsCollectObstacle(car.obstacles[i])) {
                Fail(where, "obstacles[" + std::to_string(i) + "]",
                     "is " + Quoted(car.obstacles[i]) +
                         ", but template 0 is an obstacle to avoid, so every template must be one");
            }
        }
    }

    // No map may be listed twice, so a longer list than there are maps could never be right.
    const std::vector<std::string> levelNames = GetStrings(object, where, "level", static_cast<size_t>(LevelsCount()));
    if (levelNames.empty()) Fail(where, "level", "is empty; a car races on at least one map");
    if (levelNames.size() == 2) {
        Fail(where, "level",
             "lists 2 maps; a car lists one map or at least three (the finish panel draws from the first "
             "three)");
    }
    for (size_t i = 0; i < levelNames.size(); ++i) {
        const std::string field = "level[" + std::to_string(i) + "]";
        const std::optional<Levels> map = LevelFromName(levelNames[i]);
        if (!map) Fail(where, field, "is " + Quoted(levelNames[i]) + ", which is not a map");
        // Compares with the maps accepted so far, so the second mention is the one reported. The
        // order of the file is kept in car.level.
        if (std::find(car.level.begin(), car.level.end(), *map) != car.level.end()) {
            Fail(where, field, "lists " + Quoted(levelNames[i]) + " a second time");
        }
        car.level.push_back(*map);
    }

    const std::string engine = GetString(object, where, "engineType");
    const std::optional<EngineType> engineType = EngineTypeFromName(engine);
    if (!engineType) Fail(where, "engineType", "is " + Quoted(engine) + ", must be \"L4\", \"L6\" or \"V8\"");
    car.engineType = *engineType;

    car.adsPurchase = GetBool(object, where, "adsPurchase");
    // Zero is let through here because a car that is not unlocked by advertisements has no use for
    // a target; the combination with adsPurchase is tested below.
    car.adsPurchaseTarget = GetInt(object, where, "adsPurchaseTarget", 0, 1000000);
    // The nested object gets a Where of its own, so a bad colour is reported for the entry:
    // cars[3] "Pebble" look.
    car.look = ParseCarLook(NeedObject(object, where, "look"), Where{file, where.entry + " look"});
    if (car.adsPurchase && car.adsPurchaseTarget < 1) {
        Fail(where, "adsPurchaseTarget", "is 0; a car unlocked by advertisements needs a target of at least 1");
    }
    return car;
}

// Runs after all cars are read, because each number is checked against the catalogue and then
// against the adsPurchase marks of the cars.
CarGroups ParseGroups(const json& doc, std::string_view file, const std::vector<LevelSettings>& cars) {
    const Where top{file, "top level"};
    const json& object = NeedObject(doc, top, "groups");
    const Where where{file, "groups"};
    CheckKeys(object, where, {"commonCount", "rareCount", "epicCount", "adsCarCount", "commonNum", "repeatCarNumber"});
    const int count = static_cast<int>(cars.size());

    CarGroups groups;
    // Each bound must be larger than the one before, so every band holds at least one car and the
    // catalogue needs three cars or more.
    groups.commonCount = GetInt(object, where, "commonCount", 1, count);
    groups.rareCount = GetInt(object, where, "rareCount", groups.commonCount + 1, count);
    groups.epicCount = GetInt(object, where, "epicCount", groups.rareCount + 1, count);
    // Makes the last band end exactly at the last car. The loops below index cars up to epicCount
    // - 1 and depend on this.
    if (groups.epicCount != count) {
        Fail(where, "epicCount",
             "is " + std::to_string(groups.epicCount) + ", must be the catalogue's length " + std::to_string(count) +
                 " (epic cars come last)");
    }
    groups.commonNum = GetInt(object, where, "commonNum", 0, 100);
    groups.repeatCarNumber = GetInt(object, where, "repeatCarNumber", 0, 1000000);

    const json& ads = NeedArray(object, where, "adsCarCount");
    if (ads.size() != 3)
        Fail(where, "adsCarCount", "must hold 3 numbers (common, rare, epic), holds " + std::to_string(ads.size()));
    // Band g runs from bounds[g] to bounds[g + 1] - 1. Counts of 10, 18 and 24 give cars 0 to 9,
    // 10 to 17 and 18 to 23.
    const std::array<int, 4> bounds = {0, groups.commonCount, groups.rareCount, groups.epicCount};
    static constexpr std::array<std::string_view, 3> kBand = {"common", "rare", "epic"};
    // With bands of 10, 8 and 6 cars, at most 9, 8 and 6 can be reserved: the common band loses
    // one place to the starter car, while the rare and epic bands may be reserved whole.
    for (int g = 0; g < 3; ++g) {
        // The starter car can never be reserved: it is owned from the start.
        const int bandSize = bounds[g + 1] - bounds[g] - (g == 0 ? 1 : 0);
        json holder = json::object();
        const std::string field = "adsCarCount[" + std::to_string(g) + "]";
        holder[field] = ads[g];
        groups.adsCarCount[g] = GetInt(holder, where, field, 0, bandSize);
    }

    // The roulette never draws the reserved cars, so they must be exactly the ones the garage unlocks by ads.
    for (int g = 0; g < 3; ++g) {
        for (int c = bounds[g]; c < bounds[g + 1]; ++c) {
            // Reserved cars are the last of their band. With 10 commons and adsCarCount[0] at 2,
            // cars 8 and 9 are reserved and 0 to 7 are not.
            const bool reserved = c >= bounds[g + 1] - groups.adsCarCount[g];
            // Tested both ways: a reserved car without the mark could be won neither by a spin nor
            // by ads, and a marked car outside the reserve could be drawn by the roulette.
            if (cars[c].adsPurchase != reserved) {
                const Where car{file, CarEntry(c, cars[c].carName)};
                Fail(car, "adsPurchase",
                     std::string(reserved ? "must be true" : "must be false") +
                         ": \"groups.adsCarCount\" reserves the last " + std::to_string(groups.adsCarCount[g]) + " " +
                         std::string(kBand[g]) + " cars for the watch-ad unlock");
            }
        }
    }
    return groups;
}

// Replaces the catalogue in out and then its groups. The place of a car in the file is its index
// everywhere else, in the groups and in the "carRefers" lists of the quests, so moving a car
// changes what those refer to.
void ParseCars(const json& doc, std::string_view file, GameData& out) {
    const Where top{file, "top level"};
    CheckKeys(doc, top, {"groups", "cars"});
    const json& cars = NeedList(doc, top, "cars", GameData::kMaxCars);
    if (cars.empty()) Fail(top, "cars", "is empty; the catalogue needs at least the starter car");
    out.cars.clear();
    std::set<std::string> names;
    for (size_t i = 0; i < cars.size(); ++i) {
        LevelSettings car = ParseCar(cars[i], i, file);
        // Unlocks are saved under the name, so two cars with one name would share their unlock.
        if (!names.insert(car.carName).second) {
            Fail(Where{file, CarEntry(i, car.carName)}, "carName", "is also the name of an earlier car");
        }
        out.cars.push_back(std::move(car));
    }
    // Car 0 is the starter car. ParseGroups never lets it be reserved and would refuse the mark as
    // well, but with a message about adsCarCount; this one gives the actual reason.
    if (out.cars[0].adsPurchase) {
        Fail(Where{file, CarEntry(0, out.cars[0].carName)}, "adsPurchase",
             "must be false: the starter car is always owned");
    }
    // Needs the complete list of cars, so it comes last although "groups" is a field of the same
    // document.
    out.groups = ParseGroups(doc, file, out.cars);
}

// ---- quests.json
// -----------------------------------------------------------------------------------------------

// Whether some map of the car ever produces the event that advances a quest of this type, by what each map's
// spawner class places and what the map's rules lay; a car given a quest it cannot advance would keep it for ever,
// because a car keeps its quest until the reward is claimed.
std::optional<std::string> WhyCarCannotAdvance(const LevelSettings& car, QuestInfo::Type type, const GameData& data) {
    // True when at least one of the car's maps passes the test; a spawner name without a class
    // counts as a map that does not. It reads data.Map, so the maps must have been parsed before
    // any quest.
    const auto anyMap = [&](auto&& pred) {
        return std::any_of(car.level.begin(), car.level.end(), [&](Levels m) {
            const MapSettings& map = data.Map(m);
            const SpawnerClass* places = FindSpawnerClass(map.spawner);
            return places && pred(*places, map.track);
        });
    };
    switch (type) {
        case QuestInfo::Type::Turn360:
            // Two things must meet on the same map: a spawner class that places 360 pick-ups, and
            // rules that give them to this car, either to every car or because the car has has360.
            if (!anyMap([&](const SpawnerClass& c, const TrackSettings& t) {
                    return c.turn360s && (!t.turn360NeedsHas360 || car.has360);
                })) {
                return "none of its maps places a 360 pick-up for it";
            }
            break;
        case QuestInfo::Type::WallTap:
            // The class must support wall taps and the map's rules must list at least one pair of
            // segments for them.
            if (!anyMap([](const SpawnerClass& c, const TrackSettings& t) {
                    return c.wallTaps && !t.wallTapPairs.empty();
                })) {
                return "none of its maps has wall-tap segments";
            }
            break;
        case QuestInfo::Type::Ball:
            // Depends on both sides: the car's hasJymkhana and a map whose spawner class places
            // pillars.
            if (!car.hasJymkhana || !anyMap([](const SpawnerClass& c, const TrackSettings&) { return c.pillars; })) {
                return "it never meets gymkhana pillars with their balls";
            }
            break;
        case QuestInfo::Type::Scores:
        // Score and advertisement quests need nothing from a map, so any car can be given one.
        case QuestInfo::Type::Ads:
            break;
    }
    return std::nullopt;
}

std::string QuestEntry(size_t index, std::string_view name) {
    std::string entry = "quests[" + std::to_string(index) + "]";
    if (!name.empty()) entry += " " + Quoted(name);
    return entry;
}

// Reads one quest and checks it against the cars and maps already in data. The name is read first,
// so that the messages after it can show it.
QuestInfo ParseQuest(const json& object, size_t index, std::string_view file, const GameData& data) {
    const std::vector<LevelSettings>& cars = data.cars;
    Where where{file, QuestEntry(index, "")};
    if (!object.is_object()) Fail(where, "", "must be an object, not " + TypeName(object));
    QuestInfo quest;
    quest.name = GetString(object, where, "name");
    if (quest.name.empty()) Fail(where, "name", "is empty; the name forms the quest's saved-progress keys");
    // The name becomes part of the saved-progress keys, so its length also bounds theirs.
    LimitBytes(where, "name", quest.name, GameData::kMaxNameBytes);
    where.entry = QuestEntry(index, quest.name);
    CheckKeys(object, where, {"name", "questText", "questDuration", "type", "targetAmount", "reward", "carRefers"});

    const std::string text = GetString(object, where, "questText");
    const std::optional<QuestText> questText = QuestTextFromName(text);
    if (!questText) Fail(where, "questText", "is " + Quoted(text) + ", which is not a quest text");
    quest.questText = *questText;

    const std::string duration = GetString(object, where, "questDuration");
    const std::optional<QuestDuration> questDuration = QuestDurationFromName(duration);
    if (!questDuration) Fail(where, "questDuration", "is " + Quoted(duration) + ", must be \"OneRun\" or \"Sum\"");
    quest.questDuration = *questDuration;

    const std::string typeName = GetString(object, where, "type");
    const std::optional<QuestInfo::Type> type = QuestTypeFromName(typeName);
    if (!type) {
        Fail(where, "type",
             "is " + Quoted(typeName) + ", must be \"Turn360\", \"WallTap\", \"Ball\", \"Scores\" or \"Ads\"");
    }
    quest.type = *type;
    // The type is given twice, by the text the player reads and by the field that decides what
    // counts. They must agree, or the player would be told to do something that does not advance
    // the quest.
    if (QuestTypeOfText(quest.questText) != quest.type) {
        Fail(where, "questText",
             "is " + Quoted(text) + ", which describes a " +
                 std::string(QuestTypeName(QuestTypeOfText(quest.questText))) + " quest, not a " + typeName + " one");
    }

    quest.targetAmount = GetInt(object, where, "targetAmount", 1, 100000000);
    if (quest.questText == QuestText::Watch_an_ad && quest.targetAmount != 1) {
        Fail(where, "targetAmount",
             "is " + std::to_string(quest.targetAmount) + ", but \"Watch_an_ad\" promises one ad");
    }
    quest.reward = GetInt(object, where, "reward", 1, 1000000);

    const json& refers = NeedArray(object, where, "carRefers");
    // The list goes by position: element c belongs to car c. A car added to the catalogue
    // therefore needs a new element in every quest, at the same place.
    if (refers.size() != cars.size()) {
        Fail(where, "carRefers",
             "holds " + std::to_string(refers.size()) + " elements, must hold one per car (" +
                 std::to_string(cars.size()) + ")");
    }
    for (size_t c = 0; c < refers.size(); ++c) {
        const std::string field = "carRefers[" + std::to_string(c) + "]";
        if (!refers[c].is_boolean()) Fail(where, field, "must be true or false, not " + TypeName(refers[c]));
        const bool refer = refers[c].get<bool>();
        if (refer) {
            // Asked only for cars the quest is given to; a false is accepted for any car.
            if (auto why = WhyCarCannotAdvance(cars[c], quest.type, data)) {
                Fail(where, field,
                     "gives a " + typeName + " quest to car " + Quoted(cars[c].carName) + ", but " + *why);
            }
        }
        quest.carRefers.push_back(refer);
    }
    return quest;
}

// Replaces the quests in out, then looks at them from the side of the cars. It needs out.cars and
// out.maps filled, since ParseQuest reads both.
void ParseQuests(const json& doc, std::string_view file, GameData& out) {
    const Where top{file, "top level"};
    CheckKeys(doc, top, {"quests"});
    const json& quests = NeedArray(doc, top, "quests");
    out.quests.clear();
    std::set<std::string> names;
    for (size_t i = 0; i < quests.size(); ++i) {
        QuestInfo quest = ParseQuest(quests[i], i, file, out);
        // The name is the quest's identity in saved progress; two quests with one name would share progress.
        if (!names.insert(quest.name).second) {
            Fail(Where{file, QuestEntry(i, quest.name)}, "name", "is also the name of an earlier quest");
        }
        out.quests.push_back(std::move(quest));
    }
    for (size_t c = 0; c < out.cars.size(); ++c) {
        // Counts over all quests how many refer to car c. This can be judged only after the last
        // quest, and no single quest is at fault, so the message names the car instead of a quest.
        const auto count = std::count_if(out.quests.begin(), out.quests.end(),
                                         [&](const QuestInfo& q) { return q.RefersTo(static_cast<int>(c)); });
        if (count < GameData::kMinQuestsPerCar) {
            Fail(Where{file, "car " + std::to_string(c) + " " + Quoted(out.cars[c].carName)}, "carRefers",
                 "only " + std::to_string(count) +
                     " quests refer to this car; the five introductory assignments need at least " +
                     std::to_string(GameData::kMinQuestsPerCar));
        }
    }
}

// ---- maps.json
// -------------------------------------------------------------------------------------------------

// A name that must be one of `kinds` (the builders' lists in MapSettings.h).
template <std::size_t N>
std::string GetKind(const json& object, const Where& where, std::string_view field,
                    const std::array<std::string_view, N>& kinds, std::string_view what) {
    // The list is one of the fixed arrays, its length N taken from the argument. The text in what
    // completes the message, as in: is "x", which is not a kind of wall.
    const std::string kind = GetString(object, where, field);
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
        Fail(where, field, "is " + Quoted(kind) + ", which is not " + std::string(what));
    }
    return kind;
}

template <std::size_t N>
std::vector<std::string> GetKinds(const json& object, const Where& where, std::string_view field,
                                  const std::array<std::string_view, N>& kinds, std::string_view what) {
    // An empty list passes; ParseLook makes its own check for obstacleKinds, which must not be
    // empty. A wrong entry is reported by its index, such as propKinds[2].
    std::vector<std::string> out = GetStrings(object, where, field, GameData::kMaxKinds);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (std::find(kinds.begin(), kinds.end(), out[i]) == kinds.end()) {
            Fail(where, std::string(field) + "[" + std::to_string(i) + "]",
                 "is " + Quoted(out[i]) + ", which is not " + std::string(what));
        }
    }
    return out;
}

// One side of the road. Both fields must be given, but props may be an empty list.
MapSide ParseSide(const json& object, const Where& where) {
    CheckKeys(object, where, {"ground", "props"});
    MapSide side;
    side.ground = GetKind(object, where, "ground", kGroundKinds, "a kind of ground");
    side.props = GetKinds(object, where, "props", kPropKinds, "a prop kind");
    return side;
}

// Every field must be written for each map: a look has no reference values to fall back on, unlike
// the rules. The two sides and the light are objects of their own, each checked for unknown fields
// and reported under its own entry.
MapLook ParseLook(const json& look, const Where& where) {
    CheckKeys(look, where,
              {"road", "ground", "walls", "props", "sky", "fog", "fogDensity", "propKinds", "markings", "accent",
               "surface", "wallKind", "pillarKind", "left", "right", "backdrop", "obstacleKinds", "light", "weather"});
    MapLook out;
    out.road = GetColor(look, where, "road");
    out.ground = GetColor(look, where, "ground");
    out.walls = GetColor(look, where, "walls");
    out.props = GetColor(look, where, "props");
    out.sky = GetColor(look, where, "sky");
    out.fog = GetColor(look, where, "fog");
    out.fogDensity = GetNumber(look, where, "fogDensity", 0.f, 1.f);
    out.propKinds = GetKinds(look, where, "propKinds", kPropKinds, "a prop kind");
    out.markings = GetColor(look, where, "markings");
    out.accent = GetColor(look, where, "accent");
    out.surface = GetKind(look, where, "surface", kSurfaceKinds, "a road surface");
    out.wallKind = GetKind(look, where, "wallKind", kWallKinds, "a kind of wall");
    out.pillarKind = GetKind(look, where, "pillarKind", kPillarKinds, "a kind of pillar");
    out.left = ParseSide(NeedObject(look, where, "left"), Where{where.file, where.entry + " left"});
    out.right = ParseSide(NeedObject(look, where, "right"), Where{where.file, where.entry + " right"});
    out.backdrop = GetKinds(look, where, "backdrop", kBackdropKinds, "a kind of distant scenery");
    out.obstacleKinds = GetKinds(look, where, "obstacleKinds", kObstacleKinds, "an obstacle model");
    if (out.obstacleKinds.empty()) Fail(where, "obstacleKinds", "is empty; the map's obstacles need a model");

    out.weather = GetKind(look, where, "weather", kWeatherKinds, "a kind of weather");
    // Adds to the map's entry, so that a bad "color" is seen to belong to the light and not to the
    // look around it.
    const Where lightWhere{where.file, where.entry + " light"};
    const json& light = NeedObject(look, where, "light");
    CheckKeys(light, lightWhere, {"color", "intensity", "height", "bearing", "ambient"});
    out.light.color = GetColor(light, lightWhere, "color");
    out.light.intensity = GetNumber(light, lightWhere, "intensity", 0.f, 4.f);
    out.light.height = GetNumber(light, lightWhere, "height", 1.f, 90.f);
    out.light.bearing = GetNumber(light, lightWhere, "bearing", -360.f, 360.f);
    out.light.ambient = GetColor(light, lightWhere, "ambient");
    return out;
}

// The map rules: the reference values once ("rules" at the top), and per map an object of the values that differ,
// merged over them. Field names are those of TrackSettings, MapTraits and CarSpeeds.
const std::initializer_list<std::string_view> kRuleFields = {"segmentTemplate",
                                                             "segmentCount",
                                                             "segmentsOfEveryTemplate",
                                                             "segmentSpacing",
                                                             "recycleAfter",
                                                             "wallTapLoseAfter",
                                                             "wallTapPairs",
                                                             "revertFrom",
                                                             "revertOffset",
                                                             "carSpawnPosition",
                                                             "racesForHardRing",
                                                             "spacingEasy",
                                                             "spacingHard",
                                                             "countEasy",
                                                             "countHard",
                                                             "obstacleTemplate",
                                                             "obstaclesPerTemplate",
                                                             "obstaclesWrap",
                                                             "copiesOfEveryTemplate",
                                                             "rotationAtCreation",
                                                             "firstLayoutShuffled",
                                                             "recycleThreshold",
                                                             "recycleThresholdCollect",
                                                             "bound",
                                                             "besideLeftWall",
                                                             "besideRightWall",
                                                             "turnAtRecycle",
                                                             "tractorTurn",
                                                             "turn360Range",
                                                             "turn360NeedsHas360",
                                                             "plainCoinSpacings",
                                                             "hideRowAvoid",
                                                             "hideRowCollect",
                                                             "coins",
                                                             "hasMagnet",
                                                             "magnetDivisor",
                                                             "magnetCoinReach",
                                                             "magnetPowerUpReach",
                                                             "wallTapAssists",
                                                             "checkMagnetOnShield",
                                                             "showObstacles",
                                                             "secretCarAfter",
                                                             "touchCar",
                                                             "keyboardCar",
                                                             "gooseCackles",
                                                             "zombieTutorial"};

// A number inside an array field ("carSpawnPosition[1]").
float ElementNumber(const json& array, size_t i, const Where& where, std::string_view field, float min, float max) {
    // The same one-field wrapper as in GetTemplates. The index must exist, because reading past
    // the end of a constant JSON array is undefined; callers check the length first.
    json holder = json::object();
    const std::string element = std::string(field) + "[" + std::to_string(i) + "]";
    holder[element] = array[i];
    return GetNumber(holder, where, element, min, max);
}

const json& NeedArrayOf(const json& object, const Where& where, std::string_view field, size_t size) {
    const json& array = NeedArray(object, where, field);
    // The length must match exactly, neither shorter nor longer, which lets callers read the
    // elements by index without further tests.
    if (array.size() != size) {
        Fail(where, field, "must hold " + std::to_string(size) + " values, holds " + std::to_string(array.size()));
    }
    return array;
}

glm::vec3 GetVec3(const json& object, const Where& where, std::string_view field) {
    // Each of the three coordinates is checked on its own, so the message names the one that is
    // out of range, such as carSpawnPosition[1].
    const json& a = NeedArrayOf(object, where, field, 3);
    return {ElementNumber(a, 0, where, field, -100, 100), ElementNumber(a, 1, where, field, -100, 100),
            ElementNumber(a, 2, where, field, -100, 100)};
}

// A whole number inside an array field ("hideRowAvoid[2]").
int ElementInt(const json& array, size_t i, const Where& where, std::string_view field, int min, int max) {
    // As ElementNumber, but through GetInt, so 1.0 is refused where 1 is expected.
    json holder = json::object();
    const std::string element = std::string(field) + "[" + std::to_string(i) + "]";
    holder[element] = array[i];
    return GetInt(holder, where, element, min, max);
}

// [leftPosition, rightPosition, leftBound, rightBound]; the positions are 0 or 1.
PlacementArgs GetPlacement(const json& object, const Where& where, std::string_view field) {
    // Mixes two kinds of number: the first two elements are whole and the last two may have a
    // fraction, so they are read one by one by different helpers.
    const json& a = NeedArrayOf(object, where, field, 4);
    PlacementArgs p;
    p.leftPosition = ElementInt(a, 0, where, field, 0, 1);
    p.rightPosition = ElementInt(a, 1, where, field, 0, 1);
    p.leftBound = ElementNumber(a, 2, where, field, -50, 50);
    p.rightBound = ElementNumber(a, 3, where, field, -50, 50);
    return p;
}

// "none", or three angles in degrees, each a number or "r" (uniform in [0, 360]).
ObstacleTurn GetTurn(const json& object, const Where& where, std::string_view field) {
    const json& value = Need(object, where, field);
    // Comparing with a text is allowed for a value of any type; one that is not a string is just
    // unequal. The empty result stands for no turn at all, unlike three angles of 0.
    if (value == "none") return std::nullopt;
    if (!value.is_array() || value.size() != 3) {
        Fail(where, field, "must be \"none\" or three angles in degrees, each a number or \"r\" (random)");
    }
    std::array<TurnAngle, 3> turn;
    for (size_t i = 0; i < 3; ++i) {
        // [0, "r", 90] gives 0 degrees, a random angle and 90 degrees. Any text other than "r"
        // goes on to ElementNumber and fails there as not being a number.
        if (value[i] == "r") {
            turn[i].random = true;
        } else {
            turn[i].degrees = ElementNumber(value, i, where, field, -360, 360);
        }
    }
    return turn;
}

std::array<int, 4> GetInts4(const json& object, const Where& where, std::string_view field, int min, int max) {
    // All four values share one range.
    const json& a = NeedArrayOf(object, where, field, 4);
    std::array<int, 4> out{};
    for (size_t i = 0; i < 4; ++i) out[i] = ElementInt(a, i, where, field, min, max);
    return out;
}

CarSpeeds GetCarSpeeds(const json& object, const Where& where, std::string_view field) {
    const json& speeds = NeedObject(object, where, field);
    const Where inner{where.file, where.entry + " " + std::string(field)};
    CheckKeys(speeds, inner, {"carSpeed", "maxSpeed", "acceleration", "turnSpeed"});
    CarSpeeds c;
    c.carSpeed = GetNumber(speeds, inner, "carSpeed", 0.01f, 10);
    c.maxSpeed = GetNumber(speeds, inner, "maxSpeed", 0.01f, 10);
    // Equal speeds are allowed; only a maximum below the start is refused. The message prints both
    // values from the document, not the floats they were stored in.
    if (c.maxSpeed < c.carSpeed) {
        Fail(inner, "maxSpeed",
             "is " + speeds["maxSpeed"].dump() + ", below the starting \"carSpeed\" " + speeds["carSpeed"].dump());
    }
    c.acceleration = GetNumber(speeds, inner, "acceleration", 0, 1);
    c.turnSpeed = GetNumber(speeds, inner, "turnSpeed", 0.001f, 10);
    return c;
}

// Reads one map's merged rules into its track settings and traits.
void ParseRules(const json& rules, const Where& where, TrackSettings& t, MapTraits& traits) {
    // Expects a complete set of rules, the reference itself or a map's values merged over it. The
    // order of reading matters where one value bounds the next, as with segmentCount for the
    // wall-tap pairs.
    CheckKeys(rules, where, kRuleFields);
    t.segmentTemplate = GetInt(rules, where, "segmentTemplate", 0, 20);
    t.segmentCount = GetInt(rules, where, "segmentCount", 2, 200);
    t.segmentsOfEveryTemplate = GetBool(rules, where, "segmentsOfEveryTemplate");
    t.segmentSpacing = GetNumber(rules, where, "segmentSpacing", 1, 10000);
    // A chain of bounds: wallTapLoseAfter may not exceed recycleAfter, which may not exceed
    // segmentSpacing. Values of 60 for the spacing and 50 for recycling leave 0 to 50 for the wall
    // tap. A map that lowers only segmentSpacing can break the recycleAfter it takes from the
    // reference, so the message names the bounding field too.
    t.recycleAfter = GetNumber(rules, where, "recycleAfter", 0, t.segmentSpacing, "segmentSpacing");
    t.wallTapLoseAfter = GetNumber(rules, where, "wallTapLoseAfter", 0, t.recycleAfter, "recycleAfter");
    // Emptied first, because the pairs are appended one by one.
    t.wallTapPairs.clear();
    const json& pairs = NeedArray(rules, where, "wallTapPairs");
    for (size_t i = 0; i < pairs.size(); ++i) {
        const std::string element = "wallTapPairs[" + std::to_string(i) + "]";
        json holder = json::object();
        holder[element] = pairs[i];
        const json& pair = NeedArrayOf(holder, where, element, 2);
        // Segments are counted from 0, so in a ring of 10 the indexes run from 0 to 9.
        const std::array<int, 2> p{ElementInt(pair, 0, where, element, 0, t.segmentCount - 1),
                                   ElementInt(pair, 1, where, element, 0, t.segmentCount - 1)};
        // Wall-tap segments never follow one another, so the ring must keep plain segments to choose from.
        if (p[0] == p[1]) Fail(where, element, "tags one segment for both walls");
        t.wallTapPairs.push_back(p);
    }
    // Two segments per pair, and at least two must stay plain. A ring of 10 takes up to 4 pairs (8
    // is not above 8), while 5 pairs make 10 and are refused.
    if (2 * static_cast<int>(t.wallTapPairs.size()) > t.segmentCount - 2)
        Fail(where, "wallTapPairs", "leaves too few plain segments in a ring of " + std::to_string(t.segmentCount));
    t.revertFrom = GetInt(rules, where, "revertFrom", -1, 200);
    t.revertOffset = GetNumber(rules, where, "revertOffset", -1000, 1000);
    t.carSpawnPosition = GetVec3(rules, where, "carSpawnPosition");
    t.racesForHardRing = GetInt(rules, where, "racesForHardRing", 0, 1000000);
    t.spacingEasy = GetInt(rules, where, "spacingEasy", 1, 1000);
    t.spacingHard = GetInt(rules, where, "spacingHard", 1, 1000);
    t.countEasy = GetInt(rules, where, "countEasy", 1, 100);
    t.countHard = GetInt(rules, where, "countHard", 1, 100);
    t.obstacleTemplate = GetInt(rules, where, "obstacleTemplate", 0, 20);
    t.obstaclesPerTemplate = GetInt(rules, where, "obstaclesPerTemplate", 0, 100);
    t.obstaclesWrap = GetBool(rules, where, "obstaclesWrap");
    t.copiesOfEveryTemplate = GetBool(rules, where, "copiesOfEveryTemplate");
    t.rotationAtCreation = GetTurn(rules, where, "rotationAtCreation");
    t.firstLayoutShuffled = GetBool(rules, where, "firstLayoutShuffled");
    t.recycleThreshold = GetNumber(rules, where, "recycleThreshold", 0, 100);
    t.recycleThresholdCollect = GetNumber(rules, where, "recycleThresholdCollect", 0, 100);
    t.bound = GetNumber(rules, where, "bound", 0, 50);
    t.besideLeftWall = GetPlacement(rules, where, "besideLeftWall");
    t.besideRightWall = GetPlacement(rules, where, "besideRightWall");
    t.turnAtRecycle = GetTurn(rules, where, "turnAtRecycle");
    t.tractorTurn.reset();
    // The only rule that may be missing; all others are read through Need. Whether it is set also
    // decides in CheckTemplatesForMap if a car with a single template may race on the map.
    if (rules.contains("tractorTurn")) t.tractorTurn = GetTurn(rules, where, "tractorTurn");
    t.turn360Range = GetNumber(rules, where, "turn360Range", 0, 50);
    t.turn360NeedsHas360 = GetBool(rules, where, "turn360NeedsHas360");
    t.plainCoinSpacings = GetInt(rules, where, "plainCoinSpacings", 0, 100);
    t.hideRowAvoid = GetInts4(rules, where, "hideRowAvoid", 0, 100);
    t.hideRowCollect = GetInts4(rules, where, "hideRowCollect", 0, 100);
    // Zero has a further effect: ParseMap then sets pointsForCoins.
    t.coins = GetInt(rules, where, "coins", 0, 9);
    t.hasMagnet = GetBool(rules, where, "hasMagnet");
    t.magnetDivisor = GetNumber(rules, where, "magnetDivisor", 1, 100000);
    t.magnetCoinReach = GetNumber(rules, where, "magnetCoinReach", 0, 1000);
    t.magnetPowerUpReach = GetNumber(rules, where, "magnetPowerUpReach", 0, 1000);
    t.wallTapAssists = GetBool(rules, where, "wallTapAssists");
    t.checkMagnetOnShield = GetBool(rules, where, "checkMagnetOnShield");
    t.showObstacles = GetBool(rules, where, "showObstacles");
    t.secretCarAfter = GetNumber(rules, where, "secretCarAfter", 0, 10000000);
    traits.touchCar = GetCarSpeeds(rules, where, "touchCar");
    traits.keyboardCar = GetCarSpeeds(rules, where, "keyboardCar");
    traits.gooseCackles = GetBool(rules, where, "gooseCackles");
    traits.zombieTutorial = GetBool(rules, where, "zombieTutorial");
}

// Reads one map in three parts: the spawner class, the rules merged from reference and the map's
// own object, and the values each map must give itself. The traits that follow from the rules or
// the class are worked out here and are not fields of the file.
MapSettings ParseMap(const json& object, size_t index, std::string_view file, const json& reference) {
    Where where{file, "maps[" + std::to_string(index) + "]"};
    if (!object.is_object()) Fail(where, "", "must be an object, not " + TypeName(object));
    const std::string name = GetString(object, where, "name");
    const std::optional<Levels> level = LevelFromName(name);
    if (!level) Fail(where, "name", "is " + Quoted(name) + ", which is not a map (the maps are listed in Levels.cpp)");
    where.entry += " " + Quoted(name);
    CheckKeys(object, where,
              {"name", "spawner", "rules", "coinChance", "wallTapRandomDelay", "currentWallTapRandomDelay",
               "turn360Delay", "currentTurn360Delay", "ballDelay", "currentBallDelay", "wallTapScore", "turn360Score",
               "ballScore", "startWithReplay", "levelSounds", "look"});

    MapSettings map;
    map.level = *level;
    map.spawner = GetString(object, where, "spawner");
    // A map carries its own spawner class or the base spawner; a map without a class of its own carries another
    // map's.
    const SpawnerClass* spawner = FindSpawnerClass(map.spawner);
    // With a class "SpawnManagerBridge", the map Bridge may carry that one or the base
    // "SpawnManager", but not the class of another map. If no such class existed, Bridge could
    // carry any known one. An unknown name is refused in either case, so spawner is not null after
    // this check.
    const std::string ownClass = "SpawnManager" + name;
    const bool ownOrBase = map.spawner == ownClass || map.spawner == "SpawnManager";
    if (!spawner || (!ownOrBase && FindSpawnerClass(ownClass)))
        Fail(where, "spawner", "is " + Quoted(map.spawner) + ", which is not a spawner this map can carry");

    const json& own = NeedObject(object, where, "rules");
    // Works on a copy, because reference serves every map. A merge patch replaces plain values and
    // whole lists, but merges nested objects field by field: a map may give only "maxSpeed" in
    // "touchCar" and keep the other speeds. A null removes the field, which is accepted for
    // "tractorTurn" only, as the others must be present.
    json rules = reference;
    rules.merge_patch(own);
    ParseRules(rules, Where{file, where.entry + " rules"}, map.track, map.traits);
    // What the run does differently follows from the rules: the winding-road spawners, invisible obstacles (nothing
    // to shield against) and a road without coins (points pay coins instead).
    map.traits.level = *level;
    // Set after ParseRules, because the two traits below read the finished track rules. They would
    // otherwise see the defaults.
    map.traits.windingRoad = spawner->winding;
    map.traits.noShield = !map.track.showObstacles;
    map.traits.pointsForCoins = map.track.coins == 0;

    // 101 makes every coin roll succeed.
    map.coinChance = GetInt(object, where, "coinChance", 0, 101);
    map.wallTapRandomDelay = GetInt(object, where, "wallTapRandomDelay", 0, 100);
    // The current value may not start above the full delay read just before it, and the message
    // names that field as the bound. The 360 and ball delays work the same way.
    map.currentWallTapRandomDelay =
        GetInt(object, where, "currentWallTapRandomDelay", 0, map.wallTapRandomDelay, "wallTapRandomDelay");
    map.turn360Delay = GetInt(object, where, "turn360Delay", 0, 100);
    map.currentTurn360Delay = GetInt(object, where, "currentTurn360Delay", 0, map.turn360Delay, "turn360Delay");
    map.ballDelay = GetInt(object, where, "ballDelay", 0, 100);
    map.currentBallDelay = GetInt(object, where, "currentBallDelay", 0, map.ballDelay, "ballDelay");
    map.wallTapScore = GetInt(object, where, "wallTapScore", 0, 100000);
    map.turn360Score = GetInt(object, where, "turn360Score", 0, 100000);
    map.ballScore = GetInt(object, where, "ballScore", 0, 100000);
    map.startWithReplay = GetBool(object, where, "startWithReplay");

    map.levelSounds = GetStrings(object, where, "levelSounds", GameData::kMaxKinds);
    if (map.levelSounds.empty()) Fail(where, "levelSounds", "is empty; the race plays one of these tunes");
    for (size_t i = 0; i < map.levelSounds.size(); ++i) {
        const std::string& clip = map.levelSounds[i];
        // "Tune/" has five characters, so a text of up to five cannot hold a name after it. The
        // rfind from position 0 only tests whether the text starts with the prefix.
        if (clip.size() <= 5 || clip.rfind("Tune/", 0) != 0) {
            Fail(where, "levelSounds[" + std::to_string(i) + "]",
                 "is " + Quoted(clip) + ", must be a clip name \"Tune/<name>\"");
        }
    }

    map.look = ParseLook(NeedObject(object, where, "look"), Where{file, where.entry + " look"});
    return map;
}

// Checks the reference rules, then reads the maps into slots by their value, so the order in the
// file does not matter while GameData::Map can index directly.
void ParseMaps(const json& doc, std::string_view file, GameData& out) {
    const Where top{file, "top level"};
    CheckKeys(doc, top, {"rules", "maps"});
    const json& reference = NeedObject(doc, top, "rules");
    // The reference alone first, so that a broken reference value is reported where it is written.
    {
        // Scratch objects: only the checks matter here and the values are dropped. It also means
        // that the reference must be complete in itself, even for fields that every map replaces.
        TrackSettings track;
        MapTraits traits;
        ParseRules(reference, Where{file, "rules"}, track, traits);
    }
    // Each map once, in any order, found by its name; the list is indexed by the map's value.
    const json& maps = NeedArray(doc, top, "maps");
    // One default entry per map, so that each slot exists before it is filled. The list seen tells
    // the filled slots from the defaults.
    out.maps.assign(static_cast<size_t>(LevelsCount()), MapSettings{});
    std::vector<bool> seen(out.maps.size(), false);
    for (size_t i = 0; i < maps.size(); ++i) {
        MapSettings map = ParseMap(maps[i], i, file, reference);
        const auto slot = static_cast<size_t>(map.level);
        if (seen[slot]) {
            Fail(Where{file, "maps[" + std::to_string(i) + "]"}, "name",
                 "is " + Quoted(LevelName(map.level)) + ", which an earlier map already has");
        }
        seen[slot] = true;
        out.maps[slot] = std::move(map);
    }
    // Repeated maps were refused above, so what is left to find is a slot that no entry filled.
    for (Levels level : AllLevels()) {
        if (!seen[static_cast<size_t>(level)])
            Fail(top, "maps", "holds no map " + Quoted(LevelName(level)) + "; every map needs its settings");
    }
}

// ---- build.json
// ------------------------------------------------------------------------------------------------

std::string GetAddress(const json& object, const Where& where, std::string_view field) {
    const std::string address = GetString(object, where, field);
    const std::string_view scheme = "https://";
    // The text must start with the scheme and go on with something other than a third slash. The
    // lambda refuses spaces, control characters and DEL; where char is signed, bytes above 127 are
    // negative and are refused as well.
    const bool ok = address.rfind(scheme, 0) == 0 && address.size() > scheme.size() && address[scheme.size()] != '/' &&
                    std::none_of(address.begin(), address.end(), [](char c) { return c <= ' ' || c == 127; });
    if (!ok) Fail(where, field, "is " + Quoted(address) + ", must be an https address without spaces");
    return address;
}

// The web addresses and the advertising identifier are fields of the top level; the leaderboards
// are an object with one field per map. Every field must be present.
void ParseBuild(const json& doc, std::string_view file, GameData& out) {
    const Where top{file, "top level"};
    CheckKeys(doc, top,
              {"storePage", "privacyPolicy", "termsOfService", "socialPage", "likeUs", "soundtrack", "specialThanks",
               "probeAddress", "adsGameId", "leaderboards"});
    BuildSettings& build = out.build;
    build.storePage = GetAddress(doc, top, "storePage");
    build.privacyPolicy = GetAddress(doc, top, "privacyPolicy");
    build.termsOfService = GetAddress(doc, top, "termsOfService");
    build.socialPage = GetAddress(doc, top, "socialPage");
    build.likeUs = GetAddress(doc, top, "likeUs");
    build.soundtrack = GetAddress(doc, top, "soundtrack");
    build.specialThanks = GetAddress(doc, top, "specialThanks");
    build.probeAddress = GetAddress(doc, top, "probeAddress");

    build.adsGameId = GetString(doc, top, "adsGameId");
    // Kept as text, so leading zeros survive; a JSON number in this place is refused by GetString.
    if (build.adsGameId.size() != 7 ||
        !std::all_of(build.adsGameId.begin(), build.adsGameId.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        Fail(top, "adsGameId", "is " + Quoted(build.adsGameId) + ", must be seven decimal digits");
    }

    const json& boards = NeedObject(doc, top, "leaderboards");
    const Where where{file, "leaderboards"};
    // Takes the place of CheckKeys, since the allowed names are the maps themselves. The loop
    // below then asks for every map, so together they demand exactly one field per map.
    for (auto it = boards.begin(); it != boards.end(); ++it) {
        if (!LevelFromName(it.key())) Fail(where, it.key(), "is not a map");
    }
    std::set<std::string> seen;
    // Sized for all maps and filled by the map's value, which is the index
    // BuildSettings::LeaderboardFor uses.
    build.leaderboards.assign(static_cast<size_t>(LevelsCount()), std::string());
    for (Levels level : AllLevels()) {
        const std::string_view name = LevelName(level);
        std::string id = GetString(boards, where, name);
        if (id.empty()) Fail(where, name, "is empty; every map has its leaderboard");
        // Two maps with the same identifier would send their scores to one leaderboard.
        if (!seen.insert(id).second) Fail(where, name, "is " + Quoted(id) + ", which another map already uses");
        build.leaderboards[static_cast<int>(level)] = std::move(id);
    }
}

// Holds the data set in use, empty until the first successful Load or Install. As a static inside
// a function it is created at the first call, so it does not depend on the order in which files
// are initialised.
std::unique_ptr<GameData>& Current() {
    static std::unique_ptr<GameData> current;
    return current;
}

}  // namespace

// Always gives a usable reference: an unknown value gets the first map, and a data set without
// maps gets plain defaults. Code that has to notice a wrong value must test it before calling.
const MapSettings& GameData::Map(Levels level) const {
    static const MapSettings none;
    const auto v = static_cast<size_t>(level);
    if (v < maps.size()) return maps[v];
    return maps.empty() ? none : maps[0];
}

// Unlike Map, an index outside the catalogue gives null, so callers have to test the result. The
// pointer refers into cars and ends with this data set.
const LevelSettings* GameData::Car(int carIndex) const {
    if (carIndex < 0 || carIndex >= static_cast<int>(cars.size())) return nullptr;
    return &cars[carIndex];
}

// Collects the names through a set, so a template shared by several cars appears once and the
// result is sorted. Empty names, which stand for templates a car does without, are left out.
std::vector<std::string> GameData::TemplateNames() const {
    std::set<std::string> names;
    for (const LevelSettings& car : cars) {
        for (const std::string* one : {&car.carTemplate, &car.fadePanel, &car.carSprite, &car.pillarLeft,
                                       &car.pillarRight, &car.turn360, &car.shield, &car.hideObstaclesPowerUp}) {
            if (!one->empty()) names.insert(*one);
        }
        // Added without a test for empty names, because GetTemplates refuses those inside a list.
        names.insert(car.roads.begin(), car.roads.end());
        names.insert(car.obstacles.begin(), car.obstacles.end());
    }
    return {names.begin(), names.end()};
}

// Fills out step by step, so after an error it holds the parts read before it and must not be
// used; Load parses into a fresh object for that reason. The result is empty on success and the
// message otherwise. Only DataError is caught here; any other exception passes through to the
// caller.
std::optional<std::string> GameData::Parse(const FileReader& read, GameData& out) {
    try {
        // Quests refer to cars and ask the cars' maps whether they can be advanced there.
        ParseCars(ReadJson(read, kCarsFile), kCarsFile, out);
        ParseMaps(ReadJson(read, kMapsFile), kMapsFile, out);
        ParseQuests(ReadJson(read, kQuestsFile), kQuestsFile, out);
        // Each car against the rules of its maps.
        for (size_t i = 0; i < out.cars.size(); ++i) {
            // Placed after the maps, because ParseCar could not know their rules. The fault is
            // reported in the cars file, since that is where the template lists are written.
            const LevelSettings& car = out.cars[i];
            for (Levels map : car.level)
                CheckTemplatesForMap(car, out.Map(map), Where{kCarsFile, CarEntry(i, car.carName)});
        }
        ParseBuild(ReadJson(read, kBuildFile), kBuildFile, out);
    } catch (const DataError& e) {
        // Values from the files are in the message: control characters are escaped, so that it stays one line
        // and cannot restyle the terminal.
        return Printable(e.message);
    }
    return std::nullopt;
}

std::optional<std::string> GameData::Load() {
    // Parsed into a new object, so that a failed load leaves the data set in use untouched.
    auto data = std::make_unique<GameData>();
    // Reads no more than one byte past the limit, which the check then refuses.
    const auto read = [](std::string_view path) -> std::optional<std::string> {
        const std::optional<std::filesystem::path> file = Resources::Find(path, {});
        if (!file) return std::nullopt;
        std::ifstream in(*file, std::ios::binary);
        if (!in) return std::nullopt;
        // The buffer is one byte larger than the limit. A normal file ends before it is full,
        // which sets the stream's fail state, so the length is taken from gcount and not from the
        // stream's state.
        std::string text(kMaxFileBytes + 1, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(in.gcount()));
        return text;
    };
    if (auto error = Parse(read, *data)) {
        Log::Error("Game data: {}", *error);
        return error;
    }
    Log::Info("Game data: {} cars, {} quests, {} maps", data->cars.size(), data->quests.size(), data->maps.size());
    // Destroys the previous data set. References and pointers obtained from it earlier, through
    // Get, Map or Car, must not be used after this.
    Current() = std::move(data);
    return std::nullopt;
}

// Reads the files only when no data set is held. A failure throws and leaves Current() empty, so
// the next call tries again; callers that can do without the data catch std::exception, as
// GPSLogin and ConnectivityCheck do.
const GameData& GameData::LoadDefault() {
    if (!Current()) {
        if (auto error = Load()) throw std::runtime_error("game data: " + *error);
    }
    return *Current();
}

const GameData& GameData::Get() { return LoadDefault(); }

// Puts a ready data set in place without running any of the checks of Parse, so the caller answers
// for its rules. Like Load, it destroys the set held before, and references into that one end.
void GameData::Install(GameData data) { Current() = std::make_unique<GameData>(std::move(data)); }

// Only looks: unlike Get, it neither reads files nor throws.
bool GameData::IsLoaded() { return Current() != nullptr; }

}  // namespace vx
