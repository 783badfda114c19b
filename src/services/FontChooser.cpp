/*
 * Keeps a text's font in step with the player's language. Start and OnEnable both subscribe to
 * language changes and select a font, OnDisable unsubscribes, and the shared flag keeps the
 * subscription single whichever runs first.
 */
#include "services/FontChooser.h"

#include "engine/GameObject.h"
#include "services/Locale.h"
#include "services/LocalizeBase.h"

namespace vx {

// A language not listed here falls to index 1, so a newly added Latin-script language needs its
// own case to get font 0.
int FontChooser::FontIndex(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::Spanish:
        case SystemLanguage::Portuguese:
        case SystemLanguage::French:
        case SystemLanguage::Turkish:
        case SystemLanguage::German:
            return 0;
        default:
            return 1;
    }
}

void FontChooser::OnEnable() {
    // Before the scene starts, Start takes the text and subscribes.
    if (!hasStarted()) return;
    if (!subscribed) LocalizeBase::OnLanguageChanged.Add(this, &FontChooser::SelectFont);
    subscribed = true;
    // Changes made while disabled were not heard, so the font is chosen anew.
    SelectFont();
}

void FontChooser::Start() {
    if (!text) text = GetComponent<Text>();
    if (!subscribed) LocalizeBase::OnLanguageChanged.Add(this, &FontChooser::SelectFont);
    subscribed = true;
    SelectFont();
}

void FontChooser::OnDisable() {
    if (subscribed) LocalizeBase::OnLanguageChanged.Remove(this, &FontChooser::SelectFont);
    subscribed = false;
}

void FontChooser::SelectFont() {
    if (!text) text = GetComponent<Text>();
    // Without a text on the object there is nothing to set.
    if (!text) return;
    LocalizeBase::EnsureLanguage();
    text->font = fonts[static_cast<std::size_t>(FontIndex(Locale::PlayerLanguage()))];
}

}  // namespace vx
