/*
 * Runs the garage carousel as a small state machine advanced by Update. The arrows and the group
 * jump change minButtonNum, move the focus through SetVehicle, hide the entry's buttons and clear
 * isDragging. LerpToButton then pulls the strip over until, close to the target, ButtonChecker
 * puts the right buttons back and sets isDragging, after which Settle covers the remaining
 * distance. Awake must run first, since it sets buttonLength, the unlock keys and the per-entry
 * lists that the other methods index. A rewarded video comes back through HandleShowResult on the
 * live instance.
 */
#include "menus/ScrollRectSelection.h"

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
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "menus/MenuCars.h"
#include "platform/Advertisement.h"
#include "services/AdsController.h"
#include "services/AnalyticsService.h"
#include "services/Localize.h"
#include "services/SavedProgressKeys.h"
#include "services/Services.h"
#include "services/SoundManager.h"

namespace vx {

namespace {

void Show(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
// Takes a component and switches the object it sits on; a GameObject pointer goes to the plain
// overload above, which C++ prefers to a template when both fit. Both accept null, so callers pass
// optional scene fields unchecked.
template <class C>
void Show(C* c, bool on) {
    if (c) c->gameObject().SetActive(on);
}

void PlayOnce(const AudioClipPtr& clip) {
    if (SoundManager::instance) SoundManager::instance->PlayButtonSound(clip);
}

// An interface element moves by its anchored position, a 3D model by its transform.
glm::vec3 LocalPosition(GameObject& go) {
    if (auto* rt = go.GetComponent<RectTransform>())
        return {rt->anchoredPosition.x, rt->anchoredPosition.y, go.transform().localPosition().z};
    return go.transform().localPosition();
}
void SetLocalPosition(GameObject& go, const glm::vec3& p) {
    // For an interface element z is dropped here, although LocalPosition reports it, so a depth
    // passed in matters for 3D models alone.
    if (auto* rt = go.GetComponent<RectTransform>()) {
        rt->anchoredPosition = {p.x, p.y};
        return;
    }
    go.transform().SetLocalPosition(p);
}

void SetNumber(Text* t, int value) {
    if (!t) return;
    // Sixteen bytes hold the longest int, -2147483648, with its 11 characters and the terminator.
    // A negative result from snprintf becomes length 0, an empty text.
    char buf[16];
    const int n = std::snprintf(buf, sizeof buf, "%d", value);
    t->SetText(std::string_view(buf, static_cast<std::size_t>(std::max(0, n))));
}

// Folds a growing v >= 0 into a triangle wave between 0 and length. With length 40, v = 10 gives
// 40 - |10 - 40| = 10, v = 50 gives 40 - |50 - 40| = 30, and v = 80 is back at 0. A zero length is
// caught first because fmod by zero yields NaN.
float PingPong(double v, float length) {
    if (length <= 0) return 0;
    const double l = length;
    return static_cast<float>(l - std::abs(std::fmod(v, 2 * l) - l));
}

}  // namespace

// --- Creation ---

void ScrollRectSelection::Awake() {
    if (!instance) instance = this;
    Time::timeScale = 1;
    if (!Advertisement::isInitialized()) Advertisement::Initialize(AdsController::BuildGameId(), false);

    unlockKeys = MenuCars::UnlockKeys(carsSO);
    buttonLength = static_cast<int>(carPanels.size());
    // A mismatch is logged and the garage still opens, which is why later code also checks an
    // index against carsSO.size() before reading a car. Ten cars need 12 entries: cars 0 to 9, the
    // magnet at 10 and the shield at 11.
    if (buttonLength < 2 || static_cast<int>(carsSO.size()) != buttonLength - 2)
        Log::Error("garage: {} entries for {} cars; expected the cars and two power-ups", buttonLength, carsSO.size());
    // A list of another length is replaced as a whole, since Focus expects entry i's model at
    // index i. Null or childless entries keep a null model, which Focus and Shaking skip.
    if (vehicles.size() != carPanels.size()) {
        // Without models of their own, an entry's first child is its model.
        vehicles.assign(carPanels.size(), nullptr);
        for (std::size_t i = 0; i < carPanels.size(); ++i)
            if (carPanels[i] && carPanels[i]->transform().childCount() > 0)
                vehicles[i] = &carPanels[i]->transform().GetChild(0).gameObject();
    }
    carProjectors.assign(carPanels.size(), nullptr);
    for (std::size_t i = 0; i < vehicles.size(); ++i)
        if (vehicles[i]) carProjectors[i] = vehicles[i]->GetComponentInChildren<BlobShadow>(true);
    // One slot per entry lets later code index these lists by entry number: a missing mark reads
    // as not marked, and a missing badge or picture as null, which is tested before use.
    adsPurchaseCarNumbers.resize(carPanels.size(), false);
    adsPurchaseTarget.resize(carPanels.size(), 0);
    lockBadges.resize(carPanels.size(), nullptr);
    carViews.resize(carPanels.size(), nullptr);
    if (localizeAllCarsCount) localizeAllCarsCount->Show("carsCount", static_cast<int>(carsSO.size()));

    // A temporary gift car in use is where the garage opens, and its period ends here.
    if (PlayerPrefs::GetInt(keys::kTemporaryGift) == 1) {
        // The gift car's index is read before the period is ended, so the start entry does not
        // depend on what ending it does to the saved keys.
        startButton = MenuCars::ValidCarIndex(carsSO, PlayerPrefs::GetInt(keys::kTempCar), "TempCar");
        MenuCars::EndTemporaryGift();
    } else {
        startButton = MenuCars::ValidCarIndex(carsSO, PlayerPrefs::GetInt(keys::kCurrentCar), "Current Car");
    }
    adsShownCount = PlayerPrefs::GetInt(keys::kAdsShownCount, 0);
    questSelection.emplace(quests);

    // Jumps to the start entry without a glide: from x = 0, start car 4 puts the strip at -4400,
    // which equals CentreOf(4) when that entry lies at 4400.
    if (panel) panel->anchoredPosition = {panel->anchoredPosition.x - kEntrySpacing * startButton, 0};
    minButtonNum = currentCenterVehicle = startButton;
    // Only the start car is changed here; the other entries keep the size the scene gave them.
    // SetVehicle later reverses this step through currentCenterVehicle, so that index must name
    // the entry focused here.
    if (!IsPowerUp(startButton)) Focus(startButton, true);
    for (int i = 0; i < buttonLength; ++i) RefreshLock(i);
    ButtonChecker();
    RefreshLabels(startButton);
    SetNumber(coinText, PlayerPrefs::GetInt(keys::kCoins));

    if (leftButton) {
        leftButton->onClick.RemoveAllListeners();
        leftButton->onClick.AddListener([this] { PreviousCar(); });
    }
    if (rightButton) {
        rightButton->onClick.RemoveAllListeners();
        rightButton->onClick.AddListener([this] { NextCar(); });
    }
    // ButtonChecker swaps these pictures only while their own entry is selected, so power-ups
    // already owned need it done once here to look right from the start.
    if (PlayerPrefs::GetInt(keys::kHasMagnet) == 1 && magnetImage) magnetImage->sprite = enabledMagnetSprite;
    if (PlayerPrefs::GetInt(keys::kHasShield) == 1 && shieldImage) shieldImage->sprite = enabledShieldSprite;
    StartCoroutine(StartShaking());
}

void ScrollRectSelection::Start() {
    // internetConnected stays false until a positive answer arrives, so before that ShowAds opens
    // the error panel instead of a video.
    Services::CheckConnectivity(*this, [this](bool ok) {
        internetConnected = ok;
        if (ok) ButtonChecker();
    });
}

void ScrollRectSelection::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// --- Strip motion ---

float ScrollRectSelection::CentreOf(int index) const {
    // Without a panel to measure, the regular spacing stands in: entry 3 is centred at -3300.
    if (index < 0 || index >= buttonLength || !carPanels[index]) return -kEntrySpacing * index;
    const auto* rt = carPanels[index]->GetComponent<RectTransform>();
    return rt ? -rt->anchoredPosition.x : -kEntrySpacing * index;
}

int ScrollRectSelection::CentredEntry() const {
    if (!panel || buttonLength == 0) return minButtonNum;
    int best = 0;
    float bestDistance = 1e30f;
    for (int i = 0; i < buttonLength; ++i) {
        const float d = std::abs(panel->anchoredPosition.x - CentreOf(i));
        // The strict comparison gives a tie to the lower index: halfway between entries 0 and 1,
        // at -550, the result is 0.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void ScrollRectSelection::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) BackToMenuButton();
    // Three cases: isDragging false means travelling to the selected entry; true without a pointer
    // means at rest or on the last stretch; true with a pointer leaves the strip to DragBy.
    if (!isDragging)
        LerpToButton(CentreOf(minButtonNum));
    else if (!pointerDragging)
        Settle(CentreOf(minButtonNum));
}

void ScrollRectSelection::Settle(float target) {
    if (!panel) return;
    float& x = panel->anchoredPosition.x;
    // The limit matches the one at which LerpToButton calls ButtonChecker, so the glide is taken
    // over without a gap. A strip 50 or more units away is left where it is.
    if (x == target || std::abs(target - x) >= 50) return;
    x += (target - x) * std::clamp(Time::deltaTime * lerpSpeed, 0.f, 1.f);
    if (std::abs(target - x) < 3) x = target;
}

void ScrollRectSelection::LerpToButton(float target) {
    if (!panel) return;
    float x = panel->anchoredPosition.x;
    // Each frame covers a fraction of the remaining gap: at 0.02 s and speed 6.5 the fraction is
    // 0.13, and a gap of 1100 shrinks to 957. The clamp keeps a long frame from overshooting: 0.2
    // s would give 1.3 and is cut to 1.
    const float t = std::clamp(Time::deltaTime * lerpSpeed, 0.f, 1.f);
    x += (target - x) * t;
    // A fractional step alone would creep towards the target without landing on it, so the last 3
    // units are taken at once.
    if (std::abs(target - x) < 3) x = target;
    if (std::abs(target - x) < 50) ButtonChecker();
    panel->anchoredPosition.x = x;
}

// These controls belong to the entry being left, so they go while the strip travels; ButtonChecker
// shows the ones that fit the new entry.
void ScrollRectSelection::HideEntryButtons() {
    Show(playButton, false);
    Show(infinityImage, false);
    Show(adsPurchaseButton, false);
}

void ScrollRectSelection::NextCar() {
    if (minButtonNum >= buttonLength - 1) return;
    PlayOnce(nextCarSound);
    isDragging = false;
    // The selection changes at once and the strip follows over several frames, so another press
    // during the glide moves the target one entry further.
    ++minButtonNum;
    LerpToButton(CentreOf(minButtonNum));
    SetVehicle(minButtonNum);
    HideEntryButtons();
}

void ScrollRectSelection::PreviousCar() {
    if (minButtonNum <= 0) return;
    PlayOnce(nextCarSound);
    isDragging = false;
    --minButtonNum;
    LerpToButton(CentreOf(minButtonNum));
    SetVehicle(minButtonNum);
    HideEntryButtons();
}

void ScrollRectSelection::GoToButton(int index) {
    if (index < 0 || index >= buttonLength) {
        Log::Warn("garage: no entry {} to go to", index);
        return;
    }
    PlayOnce(groupsCarSound);
    minButtonNum = index;
    SetVehicle(index);
    isDragging = false;
    HideEntryButtons();
}

// --- Dragging ---

void ScrollRectSelection::StartDrag() {
    pointerDragging = true;
    // Nothing in this class sets the speed back, so after the first drag the arrow moves and group
    // jumps also run at 5 instead of the initial 6.5.
    lerpSpeed = 5;
    isDragging = true;
    Show(playButton, false);
    Show(adsPurchaseButton, false);
}

void ScrollRectSelection::DragBy(float dx) {
    if (!panel || buttonLength == 0) return;
    // The strip may be pulled a little past either end, never further.
    const float slack = kEntrySpacing * 0.4f;
    // The last entry gives the low end because the strip moves left as the index grows. With 12
    // entries at 0 to 12100 the range is -12540 to 440. Taking min and max keeps the bounds in the
    // order std::clamp requires, whatever the layout.
    const float lo = CentreOf(buttonLength - 1) - slack, hi = CentreOf(0) + slack;
    panel->anchoredPosition.x = std::clamp(panel->anchoredPosition.x + dx, std::min(lo, hi), std::max(lo, hi));
}

void ScrollRectSelection::EndDrag() {
    // A drag never changes the selected entry: the strip moves back to it (the arrows and the rarity keys choose).
    pointerDragging = false;
    // With the flag cleared, the next Update pulls the strip back through LerpToButton, whose
    // ButtonChecker call restores the buttons StartDrag hid.
    isDragging = false;
}

// --- The selected entry ---

void ScrollRectSelection::Focus(int index, bool focused) {
    if (index < 0 || index >= static_cast<int>(vehicles.size()) || !vehicles[index]) return;
    GameObject& model = *vehicles[index];
    BlobShadow* shadow = carProjectors[index];
    if (!IsPowerUp(index)) {
        const float s = focused ? kCarFocusedScale : kCarUnfocusedScale;
        model.transform().SetLocalScale(glm::vec3(s));
        glm::vec3 p = LocalPosition(model);
        p.y = focused ? kCarFocusedY : kCarUnfocusedY;
        SetLocalPosition(model, p);
        // The size is changed relative to its current value, so focusing and unfocusing must
        // alternate for each entry: 1.0 grows to 1.4 and returns to 1.0, while two focus calls in
        // a row would give 1.96.
        if (shadow) shadow->size = focused ? shadow->size * kCarShadowFactor : shadow->size / kCarShadowFactor;
    } else {
        const float s = focused ? kPowerUpFocusedScale : kPowerUpUnfocusedScale;
        model.transform().SetLocalScale(glm::vec3(s));
        SetLocalPosition(model, focused ? glm::vec3(0, 0, -250) : glm::vec3(0));
        if (shadow) shadow->size = focused ? shadow->size * kPowerUpShadowFactor : shadow->size / kPowerUpShadowFactor;
    }
}

void ScrollRectSelection::SetVehicle(int index) {
    if (index < 0 || index >= buttonLength) return;
    // The old entry loses focus before the new one gains it, so selecting the same index again
    // divides and multiplies its shadow once each and leaves it as it was. minButtonNum is the
    // caller's to set.
    Focus(currentCenterVehicle, false);
    Focus(index, true);
    currentCenterVehicle = index;
    RefreshLabels(index);
}

// Power-ups are tested first, as their indices would otherwise fall through to epic. With group
// starts {12, 20}, cars 0 to 11 are common, 12 to 19 rare, and those from 20 on epic.
LocaleKey ScrollRectSelection::RarityKeyOf(int index) const {
    if (IsPowerUp(index)) return "powerUps";
    if (index < carGroupsCount[0]) return "common";
    if (index < carGroupsCount[1]) return "rare";
    return "epic";
}

void ScrollRectSelection::RefreshLabels(int index) {
    if (IsPowerUp(index)) {
        Show(currentCarText, false);
        if (localizeCarName) {
            localizeCarName->localizationKey = index == buttonLength - 2 ? LocaleKey("magnet") : LocaleKey("shield");
            localizeCarName->UpdateLocale();
        }
    } else {
        Show(currentCarText, true);
        // Entries count from 0, the label from 1.
        SetNumber(currentCarText, index + 1);
        // A car's name is its own in every language.
        if (localizeCarName) localizeCarName->localizationKey = {};
        if (carNameText && index < static_cast<int>(carsSO.size())) carNameText->SetText(carsSO[index].carName);
    }
    if (localizeRarity) {
        localizeRarity->localizationKey = RarityKeyOf(index);
        localizeRarity->UpdateLocale();
    }
    if (carGroupText) {
        const int colour = IsPowerUp(index) ? 3 : index < carGroupsCount[0] ? 0 : index < carGroupsCount[1] ? 1 : 2;
        carGroupText->color = rarityColors[colour];
    }
}

void ScrollRectSelection::RefreshLock(int index) {
    if (index < 0 || index >= buttonLength || IsPowerUp(index)) return;
    const bool owned = MenuCars::IsUnlocked(unlockKeys, index);
    Show(lockBadges[index], !owned);
    if (carViews[index]) carViews[index]->color = owned ? glm::vec4(1) : glm::vec4(0.38f, 0.4f, 0.46f, 1);
}

void ScrollRectSelection::ButtonChecker() {
    const int i = minButtonNum;
    if (i >= 0 && i < buttonLength && !IsPowerUp(i) && i < static_cast<int>(carsSO.size())) {
        const bool marked = adsPurchaseCarNumbers[i];
        if (MenuCars::IsUnlocked(unlockKeys, i)) {
            Show(playButton, true);
            Show(infinityImage, false);
            Show(adsPurchaseButton, false);
        } else if (!marked) {
            Show(playButton, false);
            Show(infinityImage, false);
            Show(adsPurchaseButton, false);
        } else if (adsShownCount < adsPurchaseTarget[i]) {
            // The count is one total shared by the marked cars and is not spent by an unlock: at
            // 3, a car with target 5 shows 3 of 5, while one with target 3 has reached its goal.
            Show(playButton, false);
            Show(infinityImage, false);
            Show(adsPurchaseButton, true);
            SetNumber(adsPurchaseCurrent, adsShownCount);
            SetNumber(adsPurchaseAmount, adsPurchaseTarget[i]);
        } else {
            // Videos watched in races count too: the target may already be reached.
            PlayerPrefs::SetInt(unlockKeys[i], 1);
            // The key is written first because RefreshLock asks again whether the car is unlocked.
            RefreshLock(i);
            Show(playButton, true);
            Show(infinityImage, false);
            Show(adsPurchaseButton, false);
        }
    } else if (i == buttonLength - 2) {
        if (PlayerPrefs::GetInt(keys::kHasMagnet) == 1) {
            if (magnetImage) magnetImage->sprite = enabledMagnetSprite;
            Show(adsPurchaseButton, false);
        }
        Show(playButton, false);
        Show(infinityImage, true);
    } else if (i == buttonLength - 1) {
        if (PlayerPrefs::GetInt(keys::kHasShield) == 1) {
            if (shieldImage) shieldImage->sprite = enabledShieldSprite;
            Show(adsPurchaseButton, false);
        }
        Show(playButton, false);
        Show(infinityImage, true);
    }
    // Ends the LerpToButton phase, so this check does not run again on each frame at rest; Update
    // goes on with Settle.
    isDragging = true;
}

// --- Watch-ad unlock ---

void ScrollRectSelection::ShowAds() {
    if (!internetConnected) {
        ShowError();
        return;
    }
    // The reward may arrive after this garage has gone; it then goes to the live one, if any.
    Services::ShowRewardedVideo([] {
        if (instance) instance->HandleShowResult();
    });
}

void ScrollRectSelection::HandleShowResult() {
    // The entry is the one selected when the reward arrives, which may differ from the one whose
    // button was pressed. The video counts either way, and a target reached by another marked car
    // is noticed by ButtonChecker when that car is selected.
    const int i = minButtonNum;
    const bool markedCar =
        i >= 0 && i < buttonLength && !IsPowerUp(i) && i < static_cast<int>(carsSO.size()) && adsPurchaseCarNumbers[i];
    {
        // The count and the unlock it earns are saved together.
        PlayerPrefs::Transaction batch;
        adsShownCount = PlayerPrefs::AddInt(keys::kAdsShownCount, 1);
        if (markedCar && adsShownCount >= adsPurchaseTarget[i]) PlayerPrefs::SetInt(unlockKeys[i], 1);
    }
    if (markedCar && adsShownCount < adsPurchaseTarget[i]) {
        Show(adsPurchaseButton, true);
        SetNumber(adsPurchaseCurrent, adsShownCount);
        SetNumber(adsPurchaseAmount, adsPurchaseTarget[i]);
    } else if (markedCar) {
        RefreshLock(i);
        Show(playButton, true);
        Show(adsPurchaseButton, false);
    } else {
        Show(adsPurchaseButton, false);
    }
    AnalyticsService::ShowAdInGarage(adsShownCount);
    AnalyticsService::AdvertisementEvent("Rewarded_Video_In_Garage_Shown");
}

void ScrollRectSelection::ShowError() {
    Show(errorPanel, true);
    Show(playButton, false);
    Show(adsPurchaseButton, false);
    Show(magnetImage, false);
    Show(shieldImage, false);
    Show(currentCarText, false);
    Show(infinityImage, false);
    Show(commonButton, false);
    Show(rareButton, false);
    Show(epicButton, false);
    if (errorOkButton) {
        // Clearing first keeps repeated errors from stacking listeners on the button.
        errorOkButton->onClick.RemoveAllListeners();
        errorOkButton->onClick.AddListener([this] { CloseError(); });
    }
}

void ScrollRectSelection::CloseError() {
    Show(errorPanel, false);
    Show(commonButton, true);
    Show(rareButton, true);
    Show(epicButton, true);
    Show(magnetImage, true);
    Show(shieldImage, true);
    // Play, watch-ad and infinity controls depend on the selected entry, so they are worked out
    // afresh instead of simply being shown again.
    ButtonChecker();
    if (!IsPowerUp(minButtonNum)) Show(currentCarText, true);
}

// --- Leaving ---

void ScrollRectSelection::StartGame() {
    if (IsPowerUp(minButtonNum) || !MenuCars::IsUnlocked(unlockKeys, minButtonNum)) return;
    // Blocks a second press from starting the race twice.
    if (playButton) playButton->interactable = false;
    PlayOnce(playSound);
    MenuCars::StartRace(carsSO, minButtonNum, *questSelection);
}

void ScrollRectSelection::BackToMenuButton() {
    PlayOnce(backSound);
    if (SoundManager::instance && SoundManager::instance->IsLevelSound()) SoundManager::instance->StopCarSound();
    SceneManager::LoadSceneAsync("MainMenu");
    Show(loadingPanel, true);
}

// --- Power-up bobbing ---

Routine ScrollRectSelection::StartShaking() {
    // With fewer than two entries the indices below would be negative.
    if (buttonLength < 2) co_return;
    StartCoroutine(Shaking(vehicles[buttonLength - 2], -20, 20));
    co_await WaitForSeconds{Random::Range(1.5f, 2.f)};
    StartCoroutine(Shaking(vehicles[buttonLength - 1], -20, 20));
}

Routine ScrollRectSelection::Shaking(GameObject* go, float min, float max) {
    if (!go) co_return;
    for (;;) {
        glm::vec3 p = LocalPosition(*go);
        // Only y is replaced, so the x and z set by Focus survive. The height follows the clock:
        // at 1 s PingPong(50, 40) is 30 and y is 10; a full swing takes 80 / 50 = 1.6 s.
        p.y = min + PingPong(Time::time * 50, max - min);
        SetLocalPosition(*go, p);
        co_await NextFrame{};
    }
}

// --- Summary ---

void ScrollRectSelection::WriteSummary(nlohmann::json& out) const {
    nlohmann::json g;
    const int centred = CentredEntry();
    g["selected"] = minButtonNum;
    g["centred"] = centred;
    g["entries"] = buttonLength;
    if (!IsPowerUp(centred) && centred < static_cast<int>(carsSO.size())) {
        g["centredName"] = carsSO[centred].carName;
        g["centredUnlocked"] = MenuCars::IsUnlocked(unlockKeys, centred);
    } else {
        g["centredName"] = centred == buttonLength - 2 ? "magnet" : "shield";
    }
    g["rarity"] = localizeRarity ? localizeRarity->localizationKey.value() : RarityKeyOf(minButtonNum).value();
    g["stripX"] = panel ? panel->anchoredPosition.x : 0.f;
    // Turns false once the strip is within 50 units, although Settle may still be moving it.
    g["moving"] = !isDragging;
    g["dragging"] = pointerDragging;
    g["playButton"] = playButton && playButton->gameObject().activeSelf();
    g["adsButton"] = adsPurchaseButton && adsPurchaseButton->gameObject().activeSelf();
    g["adsShownCount"] = adsShownCount;
    g["internetConnected"] = internetConnected;
    out["garage"] = std::move(g);
}

}  // namespace vx
