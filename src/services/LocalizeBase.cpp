#include "services/LocalizeBase.h"

#include <algorithm>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "services/Locale.h"
#include "services/SavedProgressKeys.h"

namespace vx {

namespace {
// Every localized text that exists, shown or not; a language change reaches all of them.
std::vector<LocalizeBase*>& All() {
    // The vector is never deleted, so a text destroyed during process exit can still remove itself
    // from it.
    static auto* all = [] {
        auto* v = new std::vector<LocalizeBase*>;
        v->reserve(512);
        return v;
    }();
    return *all;
}
}  // namespace

void LocalizeBase::OnAttach() {
    All().push_back(this);
    EnsureLanguage();
    UpdateLocale();
}

void LocalizeBase::Awake() {
    EnsureLanguage();
    UpdateLocale();
}

void LocalizeBase::Start() {
    EnsureLanguage();
    UpdateLocale();
}

LocalizeBase::~LocalizeBase() { std::erase(All(), this); }

std::string_view LocalizeBase::GetLocalizedString(std::string_view key) {
    // A missing key and a key with an empty value look the same to the caller.
    return Locale::Find(key).value_or(std::string_view{});
}

void LocalizeBase::SetCurrentLanguage(SystemLanguage language) {
    Locale::SetCurrentLanguage(SystemLanguageName(language));
    Locale::SetPlayerLanguage(language);
    RefreshAll();
    OnLanguageChanged.Invoke();
}

void LocalizeBase::EnsureLanguage() {
    if (Locale::currentLanguageHasBeenSet) return;
    Locale::currentLanguageHasBeenSet = true;
    if (Application::languageOverride) {
        if (!PlayerPrefs::HasKey(keys::kLocale)) {
            Log::Info("Language {} (from the command line; not stored)",
                      SystemLanguageName(*Application::languageOverride));
            Locale::SetCurrentLanguage(SystemLanguageName(*Application::languageOverride));
            return;
        }
        Log::Info("Language: the stored choice {} wins over --lang {} ('vrellix prefs delete locale' forgets it)",
                  SystemLanguageName(Locale::PlayerLanguage()), SystemLanguageName(*Application::languageOverride));
    }
    const SystemLanguage language = Locale::PlayerLanguage();
    // Remembered only where nothing is stored: a store read late (it was locked at the start) keeps the player's
    // own choice instead of the device's language written meanwhile.
    if (!PlayerPrefs::HasKey(keys::kLocale))
        PlayerPrefs::SetDefault(keys::kLocale, static_cast<int>(language));
    else if (!SystemLanguageFromValue(PlayerPrefs::GetInt(keys::kLocale)))
        PlayerPrefs::SetInt(keys::kLocale, static_cast<int>(language));  // a stored value that names no language
    Locale::SetCurrentLanguage(SystemLanguageName(language));
    RefreshAll();
    OnLanguageChanged.Invoke();
}

void LocalizeBase::RefreshAll() {
    // A refresh creates no texts, but index the list anyway in case one goes away meanwhile.
    auto& all = All();
    for (std::size_t i = 0; i < all.size(); ++i) all[i]->UpdateLocale();
}

std::size_t LocalizeBase::Count() { return All().size(); }

}  // namespace vx
