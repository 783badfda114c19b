/*
 * Wires the picker's three buttons and keeps currentLanguage as the one position into both lists:
 * languages for the name shown, systemLanguages for the language applied. The arrows move the
 * position and redraw the name; the game's language changes only in Apply.
 */
#include "services/ChooseLanguage.h"

#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "services/Locale.h"
#include "services/LocalizeBase.h"

namespace vx {

void ChooseLanguage::Awake() {
    if (!instance) instance = this;
    systemLanguages = kLanguages;
    if (leftButton) {
        leftButton->onClick.RemoveAllListeners();
        leftButton->onClick.AddListener([this] { PreviousLanguage(); });
    }
    if (rightButton) {
        rightButton->onClick.RemoveAllListeners();
        rightButton->onClick.AddListener([this] { NextLanguage(); });
    }
    if (applyButton) {
        applyButton->onClick.RemoveAllListeners();
        applyButton->onClick.AddListener([this] { Apply(); });
    }
    if (languages.size() != systemLanguages.size())
        Log::Error("Language picker: {} display names for {} languages", languages.size(), systemLanguages.size());
    LocalizeBase::EnsureLanguage();
    SelectCurrent();
}

// The loaded language is looked for in the whole list before the stored choice is tried. When
// neither is found, the index and the shown name stay as they were.
void ChooseLanguage::SelectCurrent() {
    // Asked before the picker's panel was first shown (and so before Awake) too.
    systemLanguages = kLanguages;
    // The language the texts are in (a device language without a file shows English), else the stored choice.
    for (SystemLanguage wanted : {Locale::loadedLanguage(), Locale::PlayerLanguage()})
        for (std::size_t i = 0; i < systemLanguages.size(); ++i) {
            if (systemLanguages[i] != wanted) continue;
            currentLanguage = static_cast<int>(i);
            ShowName();
            return;
        }
}

void ChooseLanguage::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ChooseLanguage::ShowName() {
    if (languageText && currentLanguage >= 0 && currentLanguage < static_cast<int>(languages.size()))
        languageText->SetText(languages[static_cast<std::size_t>(currentLanguage)]);
}

void ChooseLanguage::NextLanguage() {
    // Bounded by the display names: ten names stop at index 9. The cast comes before the
    // subtraction, so an empty list gives -1 instead of a wrapped unsigned value.
    if (currentLanguage >= static_cast<int>(languages.size()) - 1) return;
    ++currentLanguage;
    ShowName();
}

void ChooseLanguage::PreviousLanguage() {
    if (currentLanguage <= 0) return;
    --currentLanguage;
    ShowName();
}

void ChooseLanguage::Apply() {
    if (currentLanguage < 0 || currentLanguage >= static_cast<int>(systemLanguages.size())) return;
    const SystemLanguage language = systemLanguages[static_cast<std::size_t>(currentLanguage)];
    // Stored first, then switched, so OnApply's listeners run after both.
    Locale::SetPlayerLanguage(language);
    LocalizeBase::SetCurrentLanguage(language);
    if (!OnApply.Empty()) OnApply.Invoke();
}

}  // namespace vx
