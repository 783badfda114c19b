#pragma once
#include <glm/glm.hpp>

namespace vx {

class ChooseLanguage;
class Transform;

// The language picker as the settings screen shows it: the "LANGUAGE" caption, the language's own name between a
// previous and a next arrow, and an apply button. The block is kSize canvas units, placed like any other widget:
//     LanguagePickerBuilder::Build(&card.transform(), UiBuilder::kCenter, {0, -200});
class LanguagePickerBuilder {
public:
    static ChooseLanguage& Build(Transform* parent, glm::vec2 anchor, glm::vec2 pos);
    static constexpr glm::vec2 kSize{800, 330};
};

}  // namespace vx
