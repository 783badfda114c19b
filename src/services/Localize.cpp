/*
 * Turns a localization key and an optional number into the text a widget displays. A refresh looks
 * the key up, expands the result into a reused buffer and hands that to the widget. The same
 * buffer first holds the number-specific key, so lookup must finish before formatting starts. A
 * failed lookup leaves the widget alone and is logged once a language file has been found.
 */
#include "services/Localize.h"

#include <charconv>
#include <set>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Graphic.h"
#include "services/Locale.h"

namespace vx {

namespace {
// The keys a language was found to lack, each logged once per loaded file.
void ReportMissing(std::string_view key) {
    static std::set<std::string, std::less<>> reported;
    static uint64_t revision = 0;
    if (revision != Locale::revision()) {
        reported.clear();
        revision = Locale::revision();
    }
    if (reported.contains(key)) return;
    reported.emplace(key);
    Log::Warn("Locale '{}' has no text for the key '{}'", Locale::currentLanguage, key);
}
}  // namespace

void Localize::OnAttach() {
    // The base OnAttach calls UpdateLocale at once, which returns early without a widget, so the
    // widget must be found first.
    if (!text) text = GetComponent<Text>();
    shown.reserve(64);
    LocalizeBase::OnAttach();
}

void Localize::Show(LocaleKey key, std::optional<int> value) {
    localizationKey = key;
    // Omitting the value clears any earlier number, so "{0}" then stays as written.
    number = value;
    UpdateLocale();
}

std::optional<std::string_view> Localize::Find(std::string_view key, std::optional<int> number, std::string& scratch) {
    // The text for exactly this number first ("make360.1"), else the key's own.
    if (number) {
        // The longest 32-bit int, "-2147483648", takes 11 characters, so the conversion fits and
        // its error code needs no check.
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, *number).ptr;
        scratch.assign(key);
        scratch.push_back('.');
        scratch.append(digits, end);
        if (auto exact = Locale::Find(scratch)) return exact;
    }
    return Locale::Find(key);
}

void Localize::UpdateLocale() {
    if (!text || localizationKey.empty()) return;
    const std::optional<std::string_view> value = Find(localizationKey.value(), number, shown);
    if (!value) {
        if (Locale::currentLanguageFileHasBeenFound) ReportMissing(localizationKey.value());
        return;
    }
    // Format clears its output before reading the value, so the value must never be a view into
    // `shown`.
    Format(*value, number, Locale::loadedLanguage(), shown);
    text->SetText(shown);
    // Drawn before its first show: a panel that appears during a run finds its pixels made. Runs without a window
    // draw nothing.
    if (!Application::isHeadless) text->PrepareSoon();
}

void Localize::Format(std::string_view value, std::optional<int> number, SystemLanguage language, std::string& out) {
    out.clear();
    char digits[16];
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
            continue;
        }
        // An unclosed brace, or other text after "{0" as in "{01}", falls through and is copied
        // literally.
        if (c == '{' && number && value.substr(i).starts_with("{0")) {
            const std::size_t close = value.find('}', i);
            if (close != std::string_view::npos) {
                const std::string_view inside = value.substr(i + 2, close - i - 2);
                if (inside.empty()) {
                    auto r = std::to_chars(digits, digits + sizeof digits, *number);
                    out.append(digits, r.ptr);
                    i = close;
                    continue;
                }
                if (inside.front() == ':') {
                    // The plural form of the number; a language with fewer forms written takes the last one.
                    std::string_view forms = inside.substr(1);
                    int index = Locale::PluralForm(language, *number);
                    std::string_view form;
                    // With "turn|turns", index 0 stops at "turn"; index 1 drops "turn|" and takes
                    // "turns"; index 2 also ends there, as no bar remains.
                    for (;;) {
                        const std::size_t bar = forms.find('|');
                        form = forms.substr(0, bar);
                        if (index == 0 || bar == std::string_view::npos) break;
                        forms.remove_prefix(bar + 1);
                        --index;
                    }
                    // The form is copied unexpanded, so a "\n" or "{0" inside it stays literal.
                    out.append(form);
                    i = close;
                    continue;
                }
            }
        }
        out.push_back(c);
    }
}

}  // namespace vx
