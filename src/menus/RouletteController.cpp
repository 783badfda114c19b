/*
 * Runs one visit to the roulette, from the saved numbers to the reveal scene. Awake loads coins
 * and counters and clamps the rarity bands, and Start then builds the pools of winnable cars from
 * those bands. CreateSpin settles and saves the whole result at the press, so the wheel only plays
 * out an outcome that is already stored: the roll sets targetPanelPosition, Update eases the panel
 * towards it and loads the reveal once it is close.
 */
#include "menus/RouletteController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "menus/MenuCars.h"
#include "services/AnalyticsService.h"
#include "services/Menus.h"
#include "services/SavedProgressKeys.h"
#include "services/SoundManager.h"

namespace vx {

namespace {

void SetNumber(Text* t, int value) {
    if (!t) return;
    char buf[16];
    const int n = std::snprintf(buf, sizeof buf, "%d", value);
    t->SetText(std::string_view(buf, static_cast<std::size_t>(std::max(0, n))));
}

// Canvas coordinates let a label be compared with the marker even if the two have different
// parents.
float CanvasY(const RectTransform& rt) { return rt.canvasRect().center().y; }

}  // namespace

void RouletteController::Awake() {
    if (!instance) instance = this;
    buttonLength = static_cast<int>(carTypes.size());
    // The gap between the first two labels stands for all of them. WrapLabels multiplies it by the
    // label count, so three labels 189 apart make a loop of 567.
    if (buttonLength >= 2 && carTypes[0] && carTypes[1]) {
        const auto* a = carTypes[0]->GetComponent<RectTransform>();
        const auto* b = carTypes[1]->GetComponent<RectTransform>();
        if (a && b) typesDistance = static_cast<int>(std::abs(b->anchoredPosition.y - a->anchoredPosition.y));
    }
    // The screen opens on the previous result.
    const int previous = PlayerPrefs::GetInt(keys::kRouletteType);
    // The saved type indexes kRestingPosition, so a value outside 1 to 3 leaves the panel where it
    // was.
    if (PlayerPrefs::HasKey(keys::kRouletteType) && previous >= 1 && previous <= 3 && panel)
        panel->anchoredPosition = {0, kRestingPosition[previous]};
    coins = PlayerPrefs::GetInt(keys::kCoins);
    SetNumber(coinText, coins);
    if (notEnoughCoinsText) notEnoughCoinsText->SetActive(coins < kSpinCost);
    if (coins < kSpinCost) {
        if (spinButton) spinButton->interactable = false;
        if (spinButtonTween) spinButtonTween->SetEnabled(false);
    }
    rollCount = PlayerPrefs::GetInt(keys::kRollCount);
    commonCarRollCount = PlayerPrefs::GetInt(keys::kCommonCarRollCount);
    rareCarRollCount = PlayerPrefs::GetInt(keys::kRareCarRollCount);
    epicCarRollCount = PlayerPrefs::GetInt(keys::kEpicCarRollCount);
    const int bands = std::max({commonCount, rareCount, epicCount});
    if (bands > static_cast<int>(carsSO.size()) || commonCount > rareCount || rareCount > epicCount)
        Log::Error("roulette: bands {}/{}/{} do not fit a catalogue of {} cars", commonCount, rareCount, epicCount,
                   carsSO.size());
    // Clamped from the top down, each band against the one already fixed, so that common <= rare
    // <= epic <= catalogue size and band indexes stay inside carsSO. Bands 5/12/10 with 20 cars
    // become 5/10/10.
    epicCount = std::min(epicCount, static_cast<int>(carsSO.size()));
    rareCount = std::min(rareCount, epicCount);
    commonCount = std::min(commonCount, rareCount);
}

void RouletteController::Start() { BuildPools(); }

void RouletteController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void RouletteController::BuildPools() {
    commonPossibleCount.clear();
    rarePossibleCount.clear();
    epicPossibleCount.clear();
    if (epicCount >= 2) {
        // Starts at 1, so car 0 never enters a pool. The last adsCarCount cars of the common and
        // rare bands are left out too: with commonCount 5 and one such car, the common pool can
        // hold 1, 2 and 3. Epic cars are not added, so epicPossibleCount stays empty.
        for (int c = 1; c < epicCount; ++c) {
            // Until enough spins were made, owned cars are not won again.
            if (rollCount <= repeatCarNumber && PlayerPrefs::GetInt(keys::CarUnlock(carsSO[c].carName)) != 0) continue;
            if (c < commonCount - adsCarCount[0])
                commonPossibleCount.push_back(c);
            else if (c >= commonCount && c < rareCount - adsCarCount[1])
                rarePossibleCount.push_back(c);
        }
    }
    // Draws go from 0 to 100, so with this limit a draw above commonNum lands in the rare branch
    // of NonRepeatRoll.
    rareNum = 100;
    if (commonPossibleCount.empty() && rarePossibleCount.empty()) {
        if (spinButton) spinButton->gameObject().SetActive(false);
        if (allUnlockedText) allUnlockedText->SetActive(true);
    }
}

bool RouletteController::IsGiftSpin() { return PlayerPrefs::GetInt(keys::kGameStartedFirstTime) == 1; }

bool RouletteController::CanSpin() const {
    if (isSpin || coins < kSpinCost) return false;
    // The gift draws straight from the epic band and ignores the pools, so it only needs that band
    // to hold a car.
    if (IsGiftSpin()) return rareCount < epicCount;
    return !commonPossibleCount.empty() || !rarePossibleCount.empty();
}

void RouletteController::CreateSpin() {
    // The balance is read again before CanSpin tests it, so the decision does not rest on the
    // number loaded in Awake.
    coins = PlayerPrefs::GetFreshInt(keys::kCoins);
    if (!CanSpin()) {
        // The button is off in each of these cases; a press that still arrives pays nothing.
        Log::Warn("roulette: no spin now ({})", isSpin ? "a spin is running" : State());
        return;
    }
    if (SoundManager::instance) SoundManager::instance->PlayButtonSound(startSpinSound);
    if (spinButton) spinButton->interactable = false;
    {
        // The price, the result and the car it unlocks are saved all at once: a process killed at any moment
        // keeps either the state before the press or the whole spin.
        PlayerPrefs::Transaction batch;
        coins = PlayerPrefs::AddInt(keys::kCoins, -kSpinCost);
        SetNumber(coinText, coins);
        Time::timeScale = 1;
        if (panel) panel->anchoredPosition = {0, kSpinStart};
        // Raised before the roll, since the roll methods report rollCount to analytics.
        rollCount = PlayerPrefs::AddInt(keys::kRollCount, 1);
        if (IsGiftSpin()) {
            targetPanelPosition = kSpinTarget[3];
            carType = 3;
            correctCar = false;
            // Draws at random as many times as the band has cars. Draws can repeat, so an unowned
            // car may be missed; the line after the loop then takes any epic car, owned or not.
            for (int tries = 0; tries < epicCount - rareCount; ++tries) {
                const int c = Random::Range(rareCount, epicCount);
                if (!MenuCars::IsUnlocked(carsSO, c)) {
                    rollCarNum = c;
                    correctCar = true;
                    break;
                }
            }
            if (!correctCar) rollCarNum = Random::Range(rareCount, epicCount);
            // Ends the gift: from here on IsGiftSpin is false and later spins use the pools.
            PlayerPrefs::SetInt(keys::kGameStartedFirstTime, 0);
            AnalyticsService::GiftSpin();
            AnalyticsService::FunnelConversion("Free_Gift_Given");
        } else {
            NonRepeatRoll();
        }
        // Nothing in this class clears it again, so a visit to this screen gives one spin at most.
        isSpin = true;
        PlayerPrefs::SetInt(keys::kRouletteType, carType);
        PlayerPrefs::SetInt(keys::kRollCar, rollCarNum);
        // Ownership is tested before the unlock is written; the other way round, each win would
        // look like a car already owned and kNew would be 0.
        if (!MenuCars::IsUnlocked(carsSO, rollCarNum)) {
            PlayerPrefs::SetInt(keys::CarUnlock(carsSO[rollCarNum].carName), 1);
            PlayerPrefs::SetInt(keys::kNew, 1);
        } else {
            PlayerPrefs::SetInt(keys::kNew, 0);
        }
    }
    StartCoroutine(DisableButton());
}

// Picks a rarity from 101 equally likely values, 0 to 100. With commonNum 70, the values 0 to 70
// ask for a common car, 71 chances in 101. When the pool asked for is empty, the roll falls to
// another one, so a paid spin still wins a car as long as one pool has any.
void RouletteController::NonRepeatRoll() {
    const int a = Random::Range(0, 101);
    const bool common = !commonPossibleCount.empty(), rare = !rarePossibleCount.empty(),
               epic = !epicPossibleCount.empty();
    if (a <= commonNum) {
        if (common)
            RollCommonCar();
        else if (rare)
            RollRareCar();
        else
            RollEpicCar();
    } else if (a <= rareNum) {
        if (rare)
            RollRareCar();
        else if (common)
            RollCommonCar();
        else
            RollEpicCar();
    } else {
        if (epic)
            RollEpicCar();
        else if (rare)
            RollRareCar();
        else
            RollCommonCar();
    }
}

// Shared by the three rarities. `counter` is the caller's own field, updated here together with
// its saved key, so the analytics call that follows in the caller reports the new count.
void RouletteController::Roll(int type, const std::vector<int>& pool, int& counter, std::string_view counterKey) {
    targetPanelPosition = kSpinTarget[type];
    carType = type;
    if (pool.empty()) {
        // CanSpin keeps this from happening; the result stays the starter car rather than reading past a pool.
        Log::Error("roulette: empty pool for rarity {}", type);
        rollCarNum = 0;
        return;
    }
    rollCarNum = pool[Random::Range(0, static_cast<int>(pool.size()))];
    counter = PlayerPrefs::AddInt(counterKey, 1);
}

void RouletteController::RollCommonCar() {
    Roll(1, commonPossibleCount, commonCarRollCount, keys::kCommonCarRollCount);
    AnalyticsService::SpinCommonCar(rollCount, commonCarRollCount);
}

void RouletteController::RollRareCar() {
    Roll(2, rarePossibleCount, rareCarRollCount, keys::kRareCarRollCount);
    AnalyticsService::SpinRareCar(rollCount, rareCarRollCount);
}

void RouletteController::RollEpicCar() {
    Roll(3, epicPossibleCount, epicCarRollCount, keys::kEpicCarRollCount);
    AnalyticsService::SpinEpicCar(rollCount, epicCarRollCount);
}

Routine RouletteController::DisableButton() {
    co_await WaitForSeconds{2};
    if (spinButtonTween) spinButtonTween->SetEnabled(false);
}

void RouletteController::WrapLabels() {
    // A loop length of zero would leave the distance unchanged on each pass below, so there is
    // nothing to wrap without real spacing.
    if (!center || buttonLength == 0 || typesDistance <= 0) return;
    const float loop = static_cast<float>(buttonLength * typesDistance);
    const float marker = CanvasY(*center);
    for (Text* label : carTypes) {
        auto* rt = label ? label->GetComponent<RectTransform>() : nullptr;
        if (!rt) continue;
        // Positive when the label is below the marker. With a loop of 567 the limits are 226.8
        // above and 340.2 below: a label 300 above has d = -300, moves down by 567 and ends 267
        // below, inside the window.
        float d = marker - CanvasY(*rt);
        // A long frame may carry a label more than one loop away; it still lands inside the window.
        for (int guard = 0; guard < 64 && d < -kWrapAbove * loop; ++guard, d += loop) rt->anchoredPosition.y -= loop;
        for (int guard = 0; guard < 64 && d > kWrapBelow * loop; ++guard, d -= loop) rt->anchoredPosition.y += loop;
    }
}

void RouletteController::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) BackToMenu();
    if (isSpin && panel) {
        // Used as the share of the remaining distance to cover this frame, which makes the wheel
        // fast at first and slow at the end. From 189 to 15119, a frame of 0.02 s moves it 298.6.
        // The cap of 1 keeps a long frame from overshooting the target.
        const float t = std::clamp(Time::deltaTime, 0.f, 1.f);
        const glm::vec2 target{0, targetPanelPosition};
        panel->anchoredPosition += (target - panel->anchoredPosition) * t;
        // The easing only creeps closer to its target, so arrival is a distance and not equality.
        // The flag keeps later frames from loading the reveal again.
        if (std::abs(panel->anchoredPosition.y - targetPanelPosition) < kArrival && !revealRequested) {
            revealRequested = true;
            SceneManager::LoadScene(MenuName(Menus::RouletteNewCar));
        }
    }
    WrapLabels();
}

void RouletteController::BackToMenu() {
    // Leaving wins over a spin that comes to rest while the menu loads.
    revealRequested = true;
    if (SoundManager::instance) {
        if (SoundManager::instance->IsLevelSound()) SoundManager::instance->StopCarSound();
        SoundManager::instance->PlayButtonSound(backSound);
    }
    SceneManager::LoadSceneAsync(MenuName(Menus::MainMenu));
    if (loadingPanel) loadingPanel->SetActive(true);
}

std::string_view RouletteController::State() const {
    // The order matters: a spin that used up the last coins still reports "spinning", and a
    // finished collection is reported ahead of an empty purse.
    if (isSpin) return "spinning";
    if (allUnlockedText && allUnlockedText->activeSelf()) return "allUnlocked";
    if (coins < kSpinCost) return "noCoins";
    return "ready";
}

void RouletteController::WriteSummary(nlohmann::json& out) const {
    nlohmann::json r;
    r["state"] = State();
    r["coins"] = coins;
    r["rollCount"] = rollCount;
    // The last result: this screen's spin, else the one saved before it opened.
    const int type = isSpin ? carType : PlayerPrefs::GetInt(keys::kRouletteType);
    const int car = isSpin ? rollCarNum : PlayerPrefs::GetInt(keys::kRollCar);
    r["carType"] = type;
    r["rarity"] = type == 1 ? "common" : type == 2 ? "rare" : type == 3 ? "epic" : "";
    r["rollCar"] = car;
    // The car index may come from the store, so it is checked against the catalogue before it is
    // used.
    r["rollCarName"] = car >= 0 && car < static_cast<int>(carsSO.size()) ? carsSO[car].carName : "";
    r["new"] = PlayerPrefs::GetInt(keys::kNew) == 1;
    r["wheelY"] = panel ? panel->anchoredPosition.y : 0.f;
    r["commonPool"] = commonPossibleCount.size();
    r["rarePool"] = rarePossibleCount.size();
    out["roulette"] = std::move(r);
}

}  // namespace vx
