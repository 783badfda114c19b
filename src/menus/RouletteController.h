#pragma once
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/audio/AudioClip.h"
#include "services/LevelSettings.h"

namespace vx {

class Button;
class GameObject;
class RectTransform;
class Text;

// The car roulette (menu scene "Roulette"). A spin costs 100 coins; its result (a common or rare car, or the epic
// car of the very first spin, which is a gift) is drawn from the game's seeded random numbers, paid and saved the
// moment the spin button is pressed, all in one store transaction. Then the wheel of rarity labels spins up and
// slows onto the won rarity, and the new-car reveal opens. Cars reserved for the garage's watch-ad unlock never come
// from a coin spin.
class RouletteController : public Behaviour {
public:
    static inline RouletteController* instance = nullptr;

    static constexpr int kSpinCost = 100;
    // Every spin starts from here.
    static constexpr float kSpinStart = 189;
    // Indexed by carType (1 common, 2 rare, 3 epic): where a spin to that result ends, and where the wheel rests
    // when the screen opens after it. The labels are 189 apart and repeat every 567, so each position puts its
    // rarity under the marker.
    static constexpr std::array<float, 4> kSpinTarget{0, 15119, 15497, 15308};
    static constexpr std::array<float, 4> kRestingPosition{0, 378, 189, 567};
    // The spin is over (and the reveal loads) within this distance of its target.
    static constexpr float kArrival = 15;
    // How far a label may go above and below the marker before it wraps to the other end of the loop, as parts of
    // the loop's length (four tenths above, six below), so the labels always fill the window around the marker.
    static constexpr float kWrapAbove = 0.4f;
    static constexpr float kWrapBelow = 0.6f;

    // --- Scene fields ---
    std::vector<LevelSettings> carsSO;
    int commonCount = 0, rareCount = 0, epicCount = 0;
    std::array<int, 3> adsCarCount{0, 0, 0};
    int repeatCarNumber = 0;
    int commonNum = 0;
    RectTransform* panel = nullptr;
    std::vector<Text*> carTypes;
    RectTransform* center = nullptr;
    Button* spinButton = nullptr;
    // The spin button's press animation; switched off two seconds after a spin, and at once without the coins.
    Behaviour* spinButtonTween = nullptr;
    GameObject* allUnlockedText = nullptr;
    // Says why the spin key is off when the coins do not pay for a spin.
    GameObject* notEnoughCoinsText = nullptr;
    Text* coinText = nullptr;
    GameObject* loadingPanel = nullptr;
    AudioClipPtr startSpinSound, backSound;

    // --- State ---
    int rareNum = 100;
    std::vector<int> commonPossibleCount, rarePossibleCount, epicPossibleCount;
    int coins = 0;
    int rollCount = 0;
    int commonCarRollCount = 0, rareCarRollCount = 0, epicCarRollCount = 0;
    int carType = 0;
    int rollCarNum = 0;
    bool correctCar = false;
    float targetPanelPosition = 10000;
    bool isSpin = false;
    int typesDistance = 0;
    int buttonLength = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Pays, decides, saves and starts the spin. Does nothing while a spin runs, without the coins, or when no car
    // can be won.
    void CreateSpin();
    void NonRepeatRoll();
    void RollCommonCar();
    void RollRareCar();
    void RollEpicCar();
    Routine DisableButton();
    void BackToMenu();

    // The first spin after the first start: it gives an epic car.
    static bool IsGiftSpin();
    bool CanSpin() const;
    // "ready", "spinning", "noCoins" or "allUnlocked".
    std::string_view State() const;
    void WriteSummary(nlohmann::json& out) const;

private:
    void BuildPools();
    void Roll(int type, const std::vector<int>& pool, int& counter, std::string_view counterKey);
    void WrapLabels();
    bool revealRequested = false;
};

}  // namespace vx
