#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

namespace vx {

// The templates a scene can instantiate by name ("Car/<carName>", "City/Road", ...), registered once by the
// builders in this folder. The game data names templates; this is where the names are resolved.
class TemplateLibrary {
public:
    static void Register(Template t);
    // The template with this name, or null (with one log line) when no builder registered it.
    static const Template* Get(std::string_view name);
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();
    static void Clear();
};

}  // namespace vx
