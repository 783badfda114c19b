#pragma once
#include <optional>
#include <string_view>

namespace vx {

// Engine sound set of a car; the value indexes the sound manager's engine clip arrays.
enum class EngineType {
    L4 = 0,
    L6 = 1,
    V8 = 2,
};

inline std::string_view EngineTypeName(EngineType type) {
    switch (type) {
        case EngineType::L4:
            return "L4";
        case EngineType::L6:
            return "L6";
        case EngineType::V8:
            return "V8";
    }
    return {};
}

inline std::optional<EngineType> EngineTypeFromName(std::string_view name) {
    if (name == "L4") return EngineType::L4;
    if (name == "L6") return EngineType::L6;
    if (name == "V8") return EngineType::V8;
    return std::nullopt;
}

}  // namespace vx
