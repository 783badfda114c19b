#pragma once
#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/audio/AudioClip.h"
#include "services/LevelSettings.h"
#include "services/LocaleKeys.h"
#include "services/QuestInfo.h"
#include "services/QuestSelection.h"

namespace vx {

class BlobShadow;
class Button;
class GameObject;
class Image;
class Localize;
class RectTransform;
class Text;
class Texture;

// The garage (menu scene "Cars"): a horizontal carousel of every catalogue car, in catalogue order, followed by the
// magnet and the shield entries. The player steps through it with the arrows or jumps to a rarity group; a drag
// pulls the strip to look beside the selected entry, which it never changes, and the strip springs back. The selected
// entry's number, name, rarity and buttons show, and an owned car can be raced from here. A locked car marked for
// watch-ad unlock shows the watched and needed counts and a button that plays one more video.
//
// The strip `panel` carries the entries 1100 units apart; entry i is centred when the strip's horizontal position
// is minus entry i's own. `minButtonNum` is the selected entry, the one the strip moves to and the one acted on.
class ScrollRectSelection : public Behaviour {
public:
    static inline ScrollRectSelection* instance = nullptr;

    static constexpr float kEntrySpacing = 1100;
    // Focus geometry. The model of a car entry is a turntable stage measured in hundredths of the entry's units: a
    // focused car stands at full size, 1.73 below the stage's centre; an unfocused one at 70 %, 1.84 below. A
    // power-up picture grows by half when focused. Shadows do not follow the model's scale, so they are resized
    // with it.
    static constexpr float kCarFocusedScale = 1.0f;
    static constexpr float kCarUnfocusedScale = 0.7f;
    static constexpr float kCarFocusedY = -1.73f;
    static constexpr float kCarUnfocusedY = -1.84f;
    static constexpr float kCarShadowFactor = 1.4f;
    static constexpr float kPowerUpFocusedScale = 1.5f;
    static constexpr float kPowerUpUnfocusedScale = 1.0f;
    static constexpr float kPowerUpShadowFactor = 1.1f;

    // --- Scene fields ---
    std::vector<GameObject*> carPanels;
    RectTransform* panel = nullptr;
    // Each entry's model: for a car, its stage model (scaled and moved by the focus); for a power-up, its picture.
    std::vector<GameObject*> vehicles;
    // The shadow of each entry's model, when it has one.
    std::vector<BlobShadow*> carProjectors;
    std::vector<LevelSettings> carsSO;
    // Index of the first rare car and of the first epic car.
    std::array<int, 2> carGroupsCount{0, 0};
    std::vector<bool> adsPurchaseCarNumbers;
    std::vector<int> adsPurchaseTarget;
    std::vector<QuestInfo> quests;

    Button* playButton = nullptr;
    Button* adsPurchaseButton = nullptr;
    Text* adsPurchaseCurrent = nullptr;
    Text* adsPurchaseAmount = nullptr;
    GameObject* infinityImage = nullptr;
    Image* magnetImage = nullptr;
    std::shared_ptr<Texture> enabledMagnetSprite;
    Image* shieldImage = nullptr;
    std::shared_ptr<Texture> enabledShieldSprite;
    Text* currentCarText = nullptr;
    // "24 cars": the catalogue's count.
    Localize* localizeAllCarsCount = nullptr;
    // The entry's name and rarity labels with their localized-text components: a car shows its own name (no
    // key), a power-up its key's text.
    Text* carNameText = nullptr;
    Localize* localizeCarName = nullptr;
    Text* carGroupText = nullptr;
    Localize* localizeRarity = nullptr;
    Text* coinText = nullptr;
    Button* leftButton = nullptr;
    Button* rightButton = nullptr;
    Button* commonButton = nullptr;
    Button* rareButton = nullptr;
    Button* epicButton = nullptr;
    GameObject* errorPanel = nullptr;
    Button* errorOkButton = nullptr;
    GameObject* loadingPanel = nullptr;
    // Per entry: the padlock shown on a locked car, and the car's picture, dimmed while it is locked (null for the
    // power-ups).
    std::vector<GameObject*> lockBadges;
    std::vector<Image*> carViews;
    // The rarity label's colour: common, rare, epic, power-ups.
    std::array<glm::vec4, 4> rarityColors{glm::vec4(1), glm::vec4(1), glm::vec4(1), glm::vec4(1)};
    AudioClipPtr groupsCarSound, backSound, playSound, nextCarSound;

    // --- State ---
    int buttonLength = 0;  // N: the cars, then the magnet (N-2) and the shield (N-1)
    int adsShownCount = 0;
    int startButton = 0;
    int minButtonNum = 0;
    int currentCenterVehicle = 0;
    // While true the strip does not move by itself: at rest (after every ButtonChecker) and during a drag.
    bool isDragging = true;
    float lerpSpeed = 6.5f;
    bool internetConnected = false;
    // A pointer drags the strip now.
    bool pointerDragging = false;
    std::optional<QuestSelection> questSelection;
    // Each car's "Car Unlock" key, made at creation.
    std::vector<std::string> unlockKeys;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartDrag();
    // The strip follows a drag by this many canvas units (stopping a little past the first and the last entry).
    void DragBy(float dx);
    // The drag ends: the strip moves back to the selected entry, which a drag never changes.
    void EndDrag();
    void NextCar();
    void PreviousCar();
    void GoToButton(int index);
    void SetVehicle(int index);
    // One step of the strip's motion; within 50 units of the target the entry's buttons are refreshed
    // (ButtonChecker), which ends the motion.
    void LerpToButton(float target);
    // The rest of the way: once the buttons are back, the strip glides on until the entry is exactly centred.
    void Settle(float target);
    void ButtonChecker();
    void ShowAds();
    void HandleShowResult();
    void StartGame();
    void BackToMenuButton();
    Routine StartShaking();
    Routine Shaking(GameObject* go, float min, float max);

    bool IsPowerUp(int index) const { return index >= buttonLength - 2; }
    // The strip position that centres entry i.
    float CentreOf(int index) const;
    // The entry nearest to the centre of the carousel now.
    int CentredEntry() const;
    // "common", "rare" or "epic" for a car entry; "powerUps" for the others.
    LocaleKey RarityKeyOf(int index) const;
    void WriteSummary(nlohmann::json& out) const;

private:
    void Focus(int index, bool focused);
    void RefreshLabels(int index);
    void RefreshLock(int index);
    void HideEntryButtons();
    void ShowError();
    void CloseError();
};

}  // namespace vx
