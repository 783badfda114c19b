#pragma once
#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/audio/AudioClip.h"
#include "services/LevelSettings.h"
#include "services/QuestInfo.h"
#include "services/QuestSelection.h"

namespace vx {

class Button;
class CarPreview;
class GameObject;
class Localize;
class Text;

// The new-car reveal (menu scene "RouletteNewCar"): shows the car the last spin won on a turntable, growing from
// half size, marked "new" when the spin unlocked it, with its name. From here the player races it at once or goes
// back to the roulette.
class NewCarMenuController : public Behaviour {
public:
    static constexpr float kShownScale = 0.5f;

    // --- Scene fields ---
    std::vector<LevelSettings> carsSO;
    std::vector<QuestInfo> quests;
    // Builds the model of the catalogue car with that index under the stage (the race's own car, on a turntable).
    std::function<GameObject*(int carIndex)> modelBuilder;
    // Its first view shows the won car.
    CarPreview* preview = nullptr;
    Text* carNameText = nullptr;
    Text* coinText = nullptr;
    // The won car's rarity, by the catalogue's groups (first rare, first epic), in its colour (common, rare, epic).
    Text* carGroupText = nullptr;
    Localize* localizeRarity = nullptr;
    // Shown instead of the "new" badge when the car was owned already.
    GameObject* alreadyOwnedText = nullptr;
    std::array<int, 2> carGroupsCount{0, 0};
    std::array<glm::vec4, 3> rarityColors{glm::vec4(1), glm::vec4(1), glm::vec4(1)};
    GameObject* newImage = nullptr;
    Button* playButton = nullptr;
    AudioClipPtr backSound, startGameSound, newCarSound;

    // --- State ---
    std::vector<GameObject*> cars;
    int rollCar = 0;
    std::optional<QuestSelection> questSelection;

    void Awake() override;
    void Update() override;

    void InitCars();
    void ShowCar(int carIndex);
    // Every shown model grows towards full size.
    void RotateCars();
    void BackToRoulette();
    void StartGame();
    void WriteSummary(nlohmann::json& out) const;
};

}  // namespace vx
