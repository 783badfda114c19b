#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/SystemLanguage.h"
#include "services/LocalizeBase.h"

namespace vx {

class Text;

// A text widget's localized text: the value of its key in the current language, with "\n" as a line break and
// the label's number put in for "{0}" and "{0:form|form|...}" (see LocaleKeys.h).
//     localizeWallTapText->localizationKey = "perfect";
//     localizeWallTapText->UpdateLocale();
class Localize : public LocalizeBase {
public:
    // The text widget on the same object (found when the component is created).
    Text* text = nullptr;
    // The number the value shows; none: "{0}" stays as written.
    std::optional<int> number;

    void OnAttach() override;
    // The widget shows the key's value. With no widget, no key, or a key the language lacks, it stays unchanged.
    void UpdateLocale() override;
    // The key and the number together, shown at once.
    void Show(LocaleKey key, std::optional<int> value = std::nullopt);

    // The value of `key` in the loaded language for `number`: the key's text for exactly that number ("key.1")
    // when the file has one, else the key's own; `scratch` holds the looked-up name.
    static std::optional<std::string_view> Find(std::string_view key, std::optional<int> number, std::string& scratch);
    // `value` as shown: line breaks, the number and its plural form in the given language, into `out`.
    static void Format(std::string_view value, std::optional<int> number, SystemLanguage language, std::string& out);

private:
    // Reused for every refresh, so that showing a value allocates only when it grows.
    std::string shown;
};

}  // namespace vx
