#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiLayout.h"

namespace vx {

namespace {

// Crops a quad to the clip, moving its texture coordinates with the edges. False when nothing is left.
bool Clip(UiQuad& q, const UiClip& clip) {
    if (!clip.clipped) return true;
    const Rect& c = clip.rect;
    const Rect r = q.screen;
    const float x0 = std::max(r.x, c.x), y0 = std::max(r.y, c.y);
    const float x1 = std::min(r.x + r.width, c.x + c.width), y1 = std::min(r.y + r.height, c.y + c.height);
    // Edges that only touch count as nothing left, so a clip of zero size drops the quad.
    if (x1 <= x0 || y1 <= y0) return false;
    if (x0 == r.x && y0 == r.y && x1 == r.x + r.width && y1 == r.y + r.height) return true;
    // A radial sweep is centred on its rect; cropping would move the centre, so it is kept whole.
    if (q.fillMethod == UiFillRadial360) return true;
    const glm::vec4 uv = q.uv;
    // A quad at x 100, 200 wide, with u from 0 to 1 and cropped at x 150 starts at u = 0.25. The
    // divisions need a positive size, which both emitters check before calling.
    auto u = [&](float x) { return uv.x + (uv.z - uv.x) * (x - r.x) / r.width; };
    auto v = [&](float y) { return uv.y + (uv.w - uv.y) * (y - r.y) / r.height; };
    q.uv = {u(x0), v(y0), u(x1), v(y1)};
    q.screen = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

void EmitImage(std::vector<UiQuad>& out, const Image& img, const UiPlacement& p, const UiClip& clip) {
    const glm::vec4 color = img.color * img.tint;
    if (color.a <= 0) return;
    float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
    const bool filled = img.type == Image::Type::Filled;
    if (filled && fill <= 0) return;

    Rect r = p.rect;
    glm::vec4 uv{0, 1, 1, 0};
    // A 200 x 100 sprite in a 300 x 100 rectangle becomes 200 wide and moves right by 50. This
    // comes before the fill, so the fill is a fraction of the fitted picture, not of the whole
    // rectangle.
    if (img.sprite && img.preserveAspect && img.sprite->width > 0 && img.sprite->height > 0 && r.width > 0 &&
        r.height > 0) {
        const float aspect = static_cast<float>(img.sprite->width) / img.sprite->height;
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) / 2;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) / 2;
            r.height = h;
        }
    }

    UiQuad q;
    q.color = color;
    q.texture = img.sprite.get();
    if (filled && img.fillMethod == Image::FillMethod::Horizontal) {
        // Fills from the left edge.
        r.width *= fill;
        uv.z = uv.x + (uv.z - uv.x) * fill;
    } else if (filled && img.fillMethod == Image::FillMethod::Vertical) {
        // Fills from the bottom edge.
        r.height *= fill;
        // v runs from 1 at the bottom to 0 at the top, so a fill of 0.25 ends at v = 0.75.
        uv.w = uv.y + (uv.w - uv.y) * fill;
    } else if (filled && fill < 1) {
        // A full radial fill stays an ordinary quad, which Clip can still crop.
        q.fillMethod = UiFillRadial360;
        q.fillAmount = fill;
        q.fillClockwise = img.fillClockwise;
    }
    // ScreenRect returns positive sizes, so mirroring is lost here and the swaps below restore it.
    // The fill was cut in canvas units before this, so a mirrored horizontal bar grows from the
    // right.
    q.screen = p.ScreenRect(r);
    if (q.screen.width <= 0 || q.screen.height <= 0) return;
    // A mirrored element shows its sprite mirrored.
    if (p.scale.x < 0) std::swap(uv.x, uv.z);
    if (p.scale.y < 0) std::swap(uv.y, uv.w);
    q.uv = uv;
    q.cornerRadius = img.cornerRadius * std::min(std::abs(p.scale.x), std::abs(p.scale.y));
    if (Clip(q, clip)) out.push_back(q);
}

// Where a text's image of `w` by `h` canvas units stands in its rectangle, by the text's alignment.
Rect TextBox(const Text& text, const Rect& r, float w, float h) {
    float x = r.x + (r.width - w) / 2;
    float y = r.y + (r.height - h) / 2;
    switch (text.alignment) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft:
            x = r.x;
            break;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            x = r.x + r.width - w;
            break;
        default:
            break;
    }
    switch (text.alignment) {
        case TextAnchor::UpperLeft:
        case TextAnchor::UpperCenter:
        case TextAnchor::UpperRight:
            y = r.y + r.height - h;
            break;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            y = r.y;
            break;
        default:
            break;
    }
    return {x, y, w, h};
}

// The screen rectangle of a text's image of `w` by `h` pixels (one per screen pixel at the canvas scale); empty
// when it shows nothing.
Rect TextScreen(const Text& text, const UiPlacement& p, int w, int h) {
    Rect s = p.ScreenRect(TextBox(text, p.rect, w / p.canvasScale, h / p.canvasScale));
    // Unscaled text lands on whole pixels, so that glyphs stay sharp.
    if (p.scale.x == p.canvasScale && p.scale.y == p.canvasScale) {
        s.x = std::round(s.x);
        s.y = std::round(s.y);
    }
    return s;
}

// The quads of a run whose line image lies `inset` pixels in from the top-left of a text image of `width` by
// `height` pixels, which is drawn at `box`.
void EmitRun(std::vector<UiQuad>& out, const GlyphRun& run, int inset, int width, int height, const Rect& box,
             const UiPlacement& p, const UiClip& clip, glm::vec4 color) {
    if (!run.atlas) return;
    const Texture& atlas = *run.atlas;
    const float sx = box.width / static_cast<float>(width), sy = box.height / static_cast<float>(height);
    const float aw = static_cast<float>(atlas.width), ah = static_cast<float>(atlas.height);
    for (const GlyphRun::Placed& g : run.glyphs) {
        const AtlasGlyph& a = *g.glyph;
        if (!a.inked) continue;
        // Image rows count down from the top, the screen's up from the bottom. A mirrored text mirrors the glyphs'
        // places as well as their pixels.
        const int left = inset + g.x, top = inset;
        const float gx = static_cast<float>(p.scale.x < 0 ? width - left - a.width : left);
        const float gy = static_cast<float>(p.scale.y < 0 ? top : height - top - a.height);
        UiQuad q;
        q.screen = {box.x + gx * sx, box.y + gy * sy, a.width * sx, a.height * sy};
        q.color = color;
        q.texture = &atlas;
        glm::vec4 uv{a.x / aw, (a.y + a.height) / ah, (a.x + a.width) / aw, a.y / ah};
        if (p.scale.x < 0) std::swap(uv.x, uv.z);
        if (p.scale.y < 0) std::swap(uv.y, uv.w);
        q.uv = uv;
        if (Clip(q, clip)) out.push_back(q);
    }
}

void EmitText(std::vector<UiQuad>& out, Text& text, const UiPlacement& p, const UiClip& clip) {
    const glm::vec4 color = text.color * text.tint;
    if (color.a <= 0) return;
    const Rect& r = p.rect;
    if (const TextGlyphs* glyphs = text.Glyphs(p.canvasScale, r.width, r.height)) {
        const Rect box = TextScreen(text, p, glyphs->width, glyphs->height);
        if (box.width <= 0 || box.height <= 0) return;
        // The outline first, in its colour, then the glyphs over it, as the library composes an outlined text.
        if (glyphs->outline > 0) {
            const glm::vec4 ring{glm::vec3(text.outlineColor) * glm::vec3(text.tint), color.a};
            EmitRun(out, glyphs->ring, 0, glyphs->width, glyphs->height, box, p, clip, ring);
        }
        EmitRun(out, glyphs->fill, glyphs->outline, glyphs->width, glyphs->height, box, p, clip, color);
        return;
    }
    const Texture* tex = text.Rasterize(p.canvasScale, r.width, r.height);
    if (!tex || tex->width <= 0 || tex->height <= 0) return;
    UiQuad q;
    q.screen = TextScreen(text, p, tex->width, tex->height);
    if (q.screen.width <= 0 || q.screen.height <= 0) return;
    const bool baked = text.outlineColor.a > 0;
    q.color = baked ? glm::vec4(glm::vec3(text.tint), color.a) : color;
    q.texture = tex;
    glm::vec4 uv{0, 1, 1, 0};
    if (p.scale.x < 0) std::swap(uv.x, uv.z);
    if (p.scale.y < 0) std::swap(uv.y, uv.w);
    q.uv = uv;
    if (Clip(q, clip)) out.push_back(q);
}

// The clip is passed by value, so a mask narrows it for this object and its descendants but not
// for its siblings.
void Walk(std::vector<UiQuad>& out, const GameObject& go, const UiPlacement& parent, UiClip clip) {
    if (!go.activeInHierarchy() || go.destroyed()) return;
    const UiNode n = UiLayout::Inspect(go);
    UiPlacement p = parent;
    if (n.canvas) {
        if (!n.canvas->enabled) return;
        // A canvas restarts the placement, dropping the offset and scale gathered from its
        // parents.
        p = UiLayout::Root(*n.canvas);
    } else if (n.rectTransform) {
        p = UiLayout::Child(parent, *n.rectTransform);
    }
    if (n.mask) clip = clip.Intersect(p.ScreenRect());
    for (int i = 0; i < n.graphicCount; ++i) {
        Graphic* g = n.graphics[i];
        if (!g->enabled) continue;
        if (auto* img = dynamic_cast<Image*>(g))
            EmitImage(out, *img, p, clip);
        else if (auto* txt = dynamic_cast<Text*>(g))
            EmitText(out, *txt, p, clip);
    }
    const Transform& t = go.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) Walk(out, t.GetChild(i).gameObject(), p, clip);
}

// The part of a quad that surely hides what lies under it: all of a plain, fully opaque, unfilled rectangle but
// its rounded corners (a sprite may have see-through pixels, so only plain colour counts). Empty otherwise.
Rect Cover(const UiQuad& q) {
    if (q.texture || q.color.a < 1 || q.fillMethod != UiFillNone) return {};
    const float r = q.cornerRadius;
    const Rect inner{q.screen.x + r, q.screen.y + r, q.screen.width - 2 * r, q.screen.height - 2 * r};
    return inner.width > 0 && inner.height > 0 ? inner : Rect{};
}

bool Inside(const Rect& a, const Rect& b) {
    return a.x >= b.x && a.y >= b.y && a.x + a.width <= b.x + b.width && a.y + a.height <= b.y + b.height;
}

// Leaves out the quads that a later opaque one hides entirely (the menu under a dialog's panel, a screen under
// another drawn over it), so that covered layers cost no shading. Only the largest covers are kept as occluders:
// a few panels and backgrounds do nearly all the hiding.
void DropHidden(std::vector<UiQuad>& quads) {
    constexpr std::size_t kOccluders = 8;
    Rect occluders[kOccluders];
    float areas[kOccluders] = {};
    std::size_t count = 0;
    // From the top down: a quad is hidden by the covers of the quads after it.
    std::size_t kept = quads.size();
    for (std::size_t i = quads.size(); i-- > 0;) {
        const UiQuad& q = quads[i];
        bool hidden = false;
        for (std::size_t k = 0; k < count && !hidden; ++k) hidden = Inside(q.screen, occluders[k]);
        if (hidden) continue;
        const Rect c = Cover(q);
        const float area = c.width * c.height;
        if (area > 0) {
            std::size_t slot = count < kOccluders ? count++ : kOccluders;
            if (slot == kOccluders) {
                // Full: replaces the smallest if this one is larger.
                slot = static_cast<std::size_t>(std::min_element(areas, areas + kOccluders) - areas);
                if (areas[slot] >= area) slot = kOccluders;
            }
            if (slot < kOccluders) {
                occluders[slot] = c;
                areas[slot] = area;
            }
        }
        // Kept quads are gathered at the end, in their order.
        quads[--kept] = q;
    }
    quads.erase(quads.begin(), quads.begin() + static_cast<std::ptrdiff_t>(kept));
}

}  // namespace

void UiDrawList::Build(std::vector<UiQuad>& out) {
    Text::PreparePending();
    out.clear();
    for (Canvas* c : Canvas::All()) {
        if (!c->enabled || UiLayout::IsNested(*c)) continue;
        Walk(out, c->gameObject(), UiLayout::Root(*c), UiClip{});
    }
    DropHidden(out);
}

}  // namespace vx
