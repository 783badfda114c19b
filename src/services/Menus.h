#pragma once
#include <string_view>

namespace vx {

// The menu screens; each is a scene named after its value.
enum class Menus { MainMenu = 0, Settings = 1, Cars = 2, Roulette = 3, RouletteNewCar = 4, Credits = 5 };

constexpr std::string_view MenuName(Menus m) {
    switch (m) {
        case Menus::MainMenu:
            return "MainMenu";
        case Menus::Settings:
            return "Settings";
        case Menus::Cars:
            return "Cars";
        case Menus::Roulette:
            return "Roulette";
        case Menus::RouletteNewCar:
            return "RouletteNewCar";
        case Menus::Credits:
            return "Credits";
    }
    return "MainMenu";
}

}  // namespace vx
