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

}  // namespace vx

// Text lives in its own header; everything that draws in a canvas comes with this one.
#include "engine/ui/Text.h"
