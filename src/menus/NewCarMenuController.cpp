/*
 * Reads the last roulette result from PlayerPrefs and presents that car. Awake checks the saved
 * index, builds every model hidden, shows the won one and fills in the labels; Update then grows
 * the shown model and listens for Escape. The screen is left through StartGame, which races the
 * car, or BackToRoulette. The index in rollCar is shared by all of these and addresses both carsSO
 * and cars.
 */
#include "menus/NewCarMenuController.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "menus/CarPreview.h"
#include "menus/MenuCars.h"
#include "services/Localize.h"
#include "services/Menus.h"
#include "services/SavedProgressKeys.h"
#include "services/SoundManager.h"

namespace vx {

namespace {
void PlayOnce(const AudioClipPtr& clip) {
    if (SoundManager::instance) SoundManager::instance->PlayButtonSound(clip);
}
}  // namespace

void NewCarMenuController::Awake() {
    rollCar = MenuCars::ValidCarIndex(carsSO, PlayerPrefs::GetInt(keys::kRollCar), "Roll Car");
    // InitCars has to come first: it sizes cars, which ShowCar then indexes.
    InitCars();
    ShowCar(rollCar);
    if (carNameText && rollCar < static_cast<int>(carsSO.size())) carNameText->SetText(carsSO[rollCar].carName);
    if (carGroupText) {
        // The two limits are the first rare and first epic index: with {5, 8}, car 4 is common, 5
        // to 7 are rare and 8 onwards are epic.
        const int band = rollCar < carGroupsCount[0] ? 0 : rollCar < carGroupsCount[1] ? 1 : 2;
        constexpr std::array<LocaleKey, 3> kKeys{"common", "rare", "epic"};
        if (localizeRarity) {
            localizeRarity->localizationKey = kKeys[band];
            localizeRarity->UpdateLocale();
        }
        carGroupText->color = rarityColors[band];
    }
    if (coinText) coinText->SetText(std::to_string(PlayerPrefs::GetInt(keys::kCoins)));
    questSelection.emplace(quests);
    // Newness comes from the flag the spin saved. The car's unlock key can't tell, since ShowCar
    // has already made sure it is 1.
    const bool isNew = PlayerPrefs::GetInt(keys::kNew) == 1;
    if (newImage) newImage->SetActive(isNew);
    if (alreadyOwnedText) alreadyOwnedText->SetActive(!isNew);
    if (isNew) PlayOnce(newCarSound);
}

void NewCarMenuController::InitCars() {
    // A car without a model keeps a null slot, so indexes still match the catalogue.
    cars.assign(carsSO.size(), nullptr);
    if (!modelBuilder) return;
    for (int i = 0; i < static_cast<int>(carsSO.size()); ++i) {
        GameObject* model = modelBuilder(i);
        if (!model) continue;
        Transform& t = model->transform();
        t.SetLocalPosition(glm::vec3(0));
        // Turned towards the viewer, a little from above and from the side.
        t.SetLocalEulerAngles({-12, 46, -12});
        model->SetActive(false);
        cars[i] = model;
    }
}

void NewCarMenuController::ShowCar(int carIndex) {
    if (carIndex < 0 || carIndex >= static_cast<int>(carsSO.size())) return;
    // Coming here means the car was won, whatever the store said.
    const std::string key = keys::CarUnlock(carsSO[carIndex].carName);
    if (PlayerPrefs::GetInt(key) != 1) PlayerPrefs::SetInt(key, 1);
    GameObject* model = cars[carIndex];
    if (!model) return;
    model->SetActive(true);
    model->transform().SetLocalScale(glm::vec3(kShownScale));
    if (preview && !preview->views.empty())
        preview->views[0].turntable = model->transform().Find(CarPreview::kTurntable);
}

void NewCarMenuController::RotateCars() {
    // The clamp keeps a long frame from carrying the scale past 1.
    const float t = std::clamp(Time::deltaTime, 0.f, 1.f);
    for (GameObject* model : cars) {
        if (!model || !model->activeSelf()) continue;
        const float s = model->transform().localScale().x;
        // Closes a share t of the gap to full size: with 0.1-second frames, 0.5 becomes 0.55, then
        // 0.595.
        model->transform().SetLocalScale(glm::vec3(s + (1 - s) * t));
    }
}

void NewCarMenuController::Update() {
    RotateCars();
    if (Input::GetKeyDown(KeyCode::Escape)) BackToRoulette();
}

void NewCarMenuController::BackToRoulette() {
    PlayOnce(backSound);
    SceneManager::LoadScene(MenuName(Menus::Roulette));
}

void NewCarMenuController::StartGame() {
    // Switched off first, so the button can't start a second race while the scene fades.
    if (playButton) playButton->interactable = false;
    PlayOnce(startGameSound);
    // Everything a race start changes is saved together.
    PlayerPrefs::Transaction batch;
    // The roulette takes this flag at 1 as a free epic spin waiting, so racing from here ends that
    // offer.
    if (PlayerPrefs::GetInt(keys::kGameStartedFirstTime) == 1) PlayerPrefs::SetInt(keys::kGameStartedFirstTime, 0);
    MenuCars::EndTemporaryGift();
    MenuCars::StartRace(carsSO, rollCar, *questSelection);
}

void NewCarMenuController::WriteSummary(nlohmann::json& out) const {
    nlohmann::json r;
    r["car"] = rollCar;
    r["carName"] = rollCar < static_cast<int>(carsSO.size()) ? carsSO[rollCar].carName : "";
    r["new"] = newImage && newImage->activeSelf();
    const GameObject* model = rollCar < static_cast<int>(cars.size()) ? cars[rollCar] : nullptr;
    r["scale"] = model ? model->transform().localScale().x : 0.f;
    out["reveal"] = std::move(r);
}

}  // namespace vx
