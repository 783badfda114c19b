#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/Behaviour.h"

namespace vx {

class Button;

// The row of graphics quality buttons (button i stands for quality level i) and the saved level "Quality": the
// marked button is blue and takes no taps, the others are white.
class QualitySettingsLevel : public Behaviour {
public:
    static constexpr int kLevels = 3;

    std::vector<Button*> graphicSettingsButtons;
    // The marked button's face and caption, and the others' (the builder gives them from the theme).
    glm::vec4 markedColor{1};
    glm::vec4 markedCaptionColor{1};
    glm::vec4 unmarkedColor{1};
    glm::vec4 unmarkedCaptionColor{0, 0, 0, 1};
    // The level read at creation.
    int quality = 2;

    void Awake() override;
    // Saves the level, marks its button and applies it to the renderer at once (expensive changes too).
    void SetQualitySettings(int graphicLevel);

    // The level "Quality" holds when it is missing: the full look, or the lighter one without a graphics card.
    static int DefaultLevel();
    // A level asked for on the command line: it is what the renderer shows for this run, whatever is saved, until
    // the player picks one.
    static inline std::optional<int> commandLineLevel;
    // Sets the renderer to `level`, unless the command line asked for another.
    static void Apply(int level, bool applyExpensiveChanges);
    // The saved level, written as the default when missing or out of range (so a damaged value is repaired).
    static int SavedLevel();
    // The level to start the program with: the saved one when valid, else the default; writes nothing.
    static int StartLevel();

private:
    void Mark(int level);
};

}  // namespace vx
