#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/SystemLanguage.h"

namespace vx {

class Button;
class Text;

// The language picker of the settings screen: arrows step through the ten languages (no wrap-around), the
// apply button switches the game to the one shown. scenes/LanguagePickerBuilder builds it.
class ChooseLanguage : public Behaviour {
public:
    // The live picker; set at creation when there is none.
    static inline ChooseLanguage* instance = nullptr;

    Button* leftButton = nullptr;   // previous language
    Button* rightButton = nullptr;  // next language
    Button* applyButton = nullptr;
    // Display names, in the order of systemLanguages.
    std::vector<std::string> languages;
    Text* languageText = nullptr;
    // The languages offered, filled at creation.
    std::array<SystemLanguage, 10> systemLanguages{};
    // Index of the entry shown.
    int currentLanguage = 0;
    // Raised after a language was applied.
    Event<> OnApply;

    // The ten languages in picker order.
    static constexpr std::array<SystemLanguage, 10> kLanguages = {
        SystemLanguage::German,  SystemLanguage::English, SystemLanguage::Russian,  SystemLanguage::Indonesian,
        SystemLanguage::Spanish, SystemLanguage::Korean,  SystemLanguage::Japanese, SystemLanguage::Portuguese,
        SystemLanguage::French,  SystemLanguage::Turkish};

    void Awake() override;
    void OnDestroy() override;

    void NextLanguage();
    void PreviousLanguage();
    void Apply();
    // Selects and shows the language in use.
    void SelectCurrent();

private:
    void ShowName();
};

}  // namespace vx
