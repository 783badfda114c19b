#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/RectTransform.h"

namespace vx {

class Texture;

// How much of a quad is visible. Horizontal and vertical fills are already cropped into `screen` and `uv` by the
// builder (they arrive as None); only the radial fill needs the shader.
enum UiFill : int { UiFillNone = 0, UiFillHorizontal = 1, UiFillVertical = 2, UiFillRadial360 = 3 };

// One rectangle of the UI as the renderer draws it.
struct UiQuad {
    // Screen pixels, origin at the bottom left.
    Rect screen;
    // Multiplies the texture (or is the plain colour when there is none); not premultiplied.
    glm::vec4 color{1};
    // Null: plain colour. Text quads carry their font's glyph atlas (one quad per glyph, coloured by `color`) or
    // the text's rasterised texture (outlined texts come already coloured: their `color` is the tint with the
    // text's alpha).
    const Texture* texture = nullptr;
    // Texture coordinates at the bottom-left (xy) and top-right (zw) corners of `screen`, with (0, 0) at the first
    // pixel of Texture::pixels (the top-left of the image). A whole sprite is (0, 1, 1, 0).
    glm::vec4 uv{0, 1, 1, 0};
    // UiFillRadial360: the visible part is the sector that starts at the top (12 o'clock) of the rect's centre and
    // sweeps fillAmount * 360 degrees, clockwise when fillClockwise. Otherwise UiFillNone.
    int fillMethod = UiFillNone;
    float fillAmount = 1;
    bool fillClockwise = true;
    // Rounded corners in screen pixels (0: square corners).
    float cornerRadius = 0;
};

// Collects what the canvases show this frame.
class UiDrawList {
public:
    // Replaces `out` with every visible graphic of every active, enabled canvas in draw order: canvases by
    // increasing sortingOrder (ties in the order they became active), inside a canvas parents before children and
    // earlier siblings before later ones, less those a later opaque plain rectangle hides entirely. Reuses `out`'s
    // storage; texts are laid out or rasterised here only when they changed.
    static void Build(std::vector<UiQuad>& out);
};

}  // namespace vx
