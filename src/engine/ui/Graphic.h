#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/render/Texture.h"

namespace vx {

// Something drawn in a canvas: an Image or a Text. Graphics with raycastTarget receive pointer input.
class Graphic : public Component {
public:
    glm::vec4 color{1};
    bool raycastTarget = true;
    bool enabled = true;
    // Multiplies `color` when drawn; a Button on the same object sets it (pressed, not interactable).
    glm::vec4 tint{1};
};

// A sprite or plain colour filling the element's rectangle, optionally only in part (timers, progress bars).
class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    std::shared_ptr<Texture> sprite;  // null: plain colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;
    // Rounded corners, in canvas units (0: square); drawn by the UI shader without a texture.
    float cornerRadius = 0;
};

enum class FontFace { Sans, Cjk };  // DejaVu Sans; WenQuanYi Micro Hei (also Japanese, Korean, Chinese)
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A line or block of text, rasterised once per change (not per frame).
class Text : public Graphic {
public:
    // Room for a typical label, so that texts changing during a run (counters, banners) do not allocate.
    Text() { value.reserve(47); }

    FontFace font = FontFace::Sans;
    int fontSize = 48;  // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    bool wrap = true;
    glm::vec4 outlineColor{0, 0, 0, 0};  // alpha 0: no outline

    const std::string& text() const { return value; }
    // Changing the text re-rasterises it at the next draw; the same text costs nothing.
    void SetText(std::string_view t);
    uint64_t revision() const { return rev; }

    // The text's pixels for a canvas of this scale (screen pixels per canvas unit), wrapped at `wrapWidth` canvas
    // units. Rasterised again only when the text, size, font, style, wrap width or outline changed (the colour
    // is applied when drawn, except with an outline). Null when there is nothing to draw (empty text, missing font).
    const Texture* Rasterize(float canvasScale, float wrapWidth);
    // Every rasterisation of any text since start-up (the frame meter and tests watch it).
    static inline uint64_t rasterizations = 0;

    struct Gpu;
    std::shared_ptr<Gpu> gpu;

private:
    std::string value;
    uint64_t rev = 1;
};

}  // namespace vx
