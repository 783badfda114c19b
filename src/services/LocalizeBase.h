#pragma once
// The base of localized texts: a component holding a localization key that shows the key's value in the current
// language. The first one created in a process loads the language (the stored choice, else the device's);
// every one shows its value when created, when its scene starts and whenever the language changes.
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/SystemLanguage.h"
#include "services/LocaleKeys.h"

namespace vx {

class LocalizeBase : public Behaviour {
public:
    // Set by the builder, or by code before it calls UpdateLocale. No key: the text stays as it is.
    LocaleKey localizationKey;

    // Shows the current value of the key.
    virtual void UpdateLocale() = 0;

    void OnAttach() override;
    void Awake() override;
    void Start() override;
    ~LocalizeBase() override;

    // The value of a key in the loaded language, or the empty string when the language has no such key.
    static std::string_view GetLocalizedString(std::string_view key);
    // Loads a language, stores it as the player's choice ("locale") and refreshes every localized text,
    // shown or hidden, in every loaded scene; then raises OnLanguageChanged.
    static void SetCurrentLanguage(SystemLanguage language);
    // After every change of language (font choosers follow it).
    static inline Event<> OnLanguageChanged;

    // Loads the language once per process: the stored choice, else the device's language, which is then stored.
    // A language the command line asked for (--lang) is loaded without being stored, and only while the player
    // has not chosen one.
    static void EnsureLanguage();
    // Runs UpdateLocale on every localized text.
    static void RefreshAll();
    // How many localized texts exist (tests).
    static std::size_t Count();
};

}  // namespace vx
