#pragma once
#include <array>

#include "engine/Behaviour.h"
#include "engine/SystemLanguage.h"
#include "engine/ui/Graphic.h"

namespace vx {

// Gives a text the font its language is written in: fonts[0] (DejaVu Sans) for German, Spanish, Portuguese,
// French and Turkish, fonts[1] (WenQuanYi Micro Hei, which also has Korean and Japanese) for every other language.
// It chooses when its scene starts and again at every change of language while it is enabled, and when it is
// enabled again (so a text that was hidden during a change still gets the new font).
class FontChooser : public Behaviour {
public:
    std::array<FontFace, 2> fonts{FontFace::Sans, FontFace::Cjk};
    // The text widget on the same object (taken when the scene starts).
    Text* text = nullptr;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void SelectFont();

    // Which of the two fonts a language uses: 0 or 1.
    static int FontIndex(SystemLanguage language);

private:
    bool subscribed = false;
};

}  // namespace vx
