#pragma once

namespace vx {

class Scene;

// The main menu scene ("MainMenu") on the 1080 x 1920 reference canvas: the title and the current car on a
// spotlight with the daily free spin's countdown; Play, the garage and the roulette, the difficulty, the social
// page and the leaderboard; the coin balance and the settings; the consent, quit and error panels and the loading
// cover. In a window wide enough the car and the buttons stand side by side. Also the menu's long-lived services
// (sound, fader, ads, sign-in) and the daily free spin's controller.
class MainMenuBuilder {
public:
    static void Build(Scene& scene);
    static void Register();
};

}  // namespace vx
