#include "support/LayoutCheck.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>

#include "engine/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "menus/CollapsingRow.h"
#include "services/FontChooser.h"
#include "services/Localize.h"

namespace vx::test {

namespace {

bool On(const Text& t) { return t.enabled; }
bool On(const Button& b) { return b.enabled(); }

template <class C>
void Collect(GameObject& go, bool activeOnly, std::vector<C*>& out) {
    if (activeOnly && !go.activeSelf()) return;
    for (auto& c : go.allComponents())
        if (auto* t = dynamic_cast<C*>(c.get()); t && On(*t) && !c->destroyed()) out.push_back(t);
    const Transform& tr = go.transform();
    for (std::size_t i = 0; i < tr.childCount(); ++i) Collect(tr.GetChild(i).gameObject(), activeOnly, out);
}

std::string PathOf(const GameObject& go) {
    std::string path = go.name;
    for (const Transform* p = go.transform().parent(); p && p->parent(); p = p->parent())
        path = p->gameObject().name + "/" + path;
    return path;
}

bool Overlap(const Rect& a, const Rect& b, float grow = 0) {
    return a.x - grow < b.x + b.width && b.x < a.x + a.width + grow && a.y - grow < b.y + b.height &&
           b.y < a.y + a.height + grow;
}

std::string Describe(const Rect& r) {
    std::ostringstream s;
    s << r.width << " x " << r.height << " at " << r.x << ", " << r.y;
    return s.str();
}

// Where a text's pixels land in its rectangle, canvas units (the line boxes of its lines, without the outline).
struct Ink {
    Text* text;
    Rect rect;
};

std::optional<Ink> InkIn(Text& text) {
    const UiPlacement p = UiLayout::Of(text.gameObject());
    const Rect& r = p.rect;
    const Texture* tex = text.Rasterize(1, r.width, r.height);
    if (!tex || tex->width <= 0 || tex->height <= 0) return std::nullopt;
    const float outline = text.outlinePixels();
    const float w = tex->width - 2 * outline, h = tex->height - 2 * outline;
    const int a = static_cast<int>(text.alignment);
    // The texture's place in the rectangle, as it is drawn.
    const float x = a % 3 == 0 ? r.x : a % 3 == 1 ? r.x + (r.width - w) / 2 : r.x + r.width - w;
    const float y = a / 3 == 0 ? r.y + r.height - h : a / 3 == 1 ? r.y + (r.height - h) / 2 : r.y;
    // The letters' own extent in it (a wrapped text's pixels are as wide as its box; a line has room above and
    // below its letters); the outline's rim may overhang.
    int left = tex->width, right = -1, top = tex->height, bottom = -1;
    for (int row = 0; row < tex->height; ++row)
        for (int col = 0; col < tex->width; ++col)
            if (tex->pixels.size() >= static_cast<std::size_t>(tex->width) * tex->height * 4 &&
                tex->pixels[(static_cast<std::size_t>(row) * tex->width + col) * 4 + 3] > 96) {
                left = std::min(left, col);
                right = std::max(right, col);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
    if (right < 0) return std::nullopt;
    const float inkX = x + std::max(0.f, left - outline);
    const float inkW = std::min(w, right + 1 - outline) - std::max(0.f, left - outline);
    const float inkTop = std::max(0.f, top - outline), inkBottom = std::min(h, bottom + 1 - outline);
    return Ink{&text, {inkX, y + h - inkBottom, inkW, inkBottom - inkTop}};
}

// Whether the text is out of sight: hidden by a mask above it (a carousel entry beside the centred one).
bool Masked(const GameObject& go) {
    const UiClip clip = UiLayout::ClipOf(go);
    if (!clip.clipped) return false;
    return !clip.Contains(UiLayout::Of(go).ScreenRect().center());
}

// The nearest object above the text that draws a box (a card, a pill, a key).
const GameObject* BoxOf(const GameObject& go) {
    for (const Transform* p = go.transform().parent(); p; p = p->parent()) {
        const auto* image = p->gameObject().GetComponent<Image>();
        if (image && image->enabled && image->color.a > 0.3f) return &p->gameObject();
    }
    return nullptr;
}

bool IsAncestor(const GameObject& maybe, const GameObject& of) {
    for (const Transform* p = of.transform().parent(); p; p = p->parent())
        if (&p->gameObject() == &maybe) return true;
    return false;
}

}  // namespace

std::optional<Rect> LayoutCheck::InkOf(Text& text) {
    if (auto ink = InkIn(text)) return ink->rect;
    return std::nullopt;
}

void LayoutCheck::LongestNumbers(GameObject& root) {
    std::vector<Text*> texts;
    Collect(root, false, texts);
    for (Text* t : texts) {
        if (auto* loc = t->gameObject().GetComponent<Localize>(); loc && !loc->localizationKey.empty()) {
            if (loc->number) loc->Show(loc->localizationKey, 9999999);
            continue;
        }
        const std::string& s = t->text();
        // A catalogue position ("#3", the garage's "3 / 24") never grows long.
        // A countdown of seconds neither.
        const std::string& name = t->gameObject().name;
        if (s.starts_with('#') || name == "currentCarText" || name.find("Timer") != std::string::npos) continue;
        // Counts, scores and coin amounts: digits with at most a sign, a slash or an "x".
        const bool number =
            !s.empty() && std::any_of(s.begin(), s.end(), ::isdigit) && std::all_of(s.begin(), s.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == ' ' || c == 'x' ||
                       c == '#';
            });
        if (!number) continue;
        std::string longest;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(s[i]))) {
                longest.push_back(s[i]);
                continue;
            }
            while (i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]))) ++i;
            longest += "9999999";
        }
        t->SetText(longest);
    }
}

void LayoutCheck::Check(std::string_view state, std::initializer_list<GameObject*> roots) {
    auto report = [&](const GameObject& go, const std::string& what) {
        std::ostringstream line;
        line << language << ", " << state << ": " << PathOf(go) << " " << what;
        problems.push_back(line.str());
    };
    for (GameObject* root : roots) {
        // Font choosers of hidden panels choose when their panel first shows; the check looks before that.
        std::vector<FontChooser*> choosers;
        root->GetComponentsInChildren(choosers, true);
        for (FontChooser* c : choosers) c->SelectFont();
        // Rows that fit their texts lay them out at their next frame; the check looks now.
        std::vector<CollapsingRow*> rows;
        root->GetComponentsInChildren(rows, true);
        for (CollapsingRow* row : rows) row->Arrange();

        for (float scale : {1.f, 0.5f})
            for (const TextOverflow& o : FindTextOverflows(*root, scale)) {
                std::ostringstream what;
                what << "\"" << o.text->text() << "\" needs " << o.width << " x " << o.height << " in " << o.boxWidth
                     << " x " << o.boxHeight << " at scale " << scale;
                report(o.text->gameObject(), what.str());
            }

        if (!root->activeInHierarchy()) continue;
        std::vector<Text*> texts;
        Collect(*root, true, texts);
        std::vector<Button*> keys;
        Collect(*root, true, keys);
        std::vector<Ink> inks;
        for (Text* t : texts)
            if (!Masked(t->gameObject()))
                if (auto ink = InkIn(*t)) inks.push_back(*ink);

        for (const Ink& ink : inks) {
            const GameObject& go = ink.text->gameObject();
            const std::string quoted = "\"" + ink.text->text() + "\"";
            if (const GameObject* box = BoxOf(go)) {
                const Rect b = UiLayout::Of(*box).rect;
                if (ink.rect.x < b.x + kEdgeMargin || ink.rect.x + ink.rect.width > b.x + b.width - kEdgeMargin ||
                    ink.rect.y < b.y + kEdgeMargin / 2 ||
                    ink.rect.y + ink.rect.height > b.y + b.height - kEdgeMargin / 2)
                    report(go, quoted + " touches or leaves the edge of " + box->name + " (" + Describe(ink.rect) +
                                   " in " + Describe(b) + ")");
            }
            for (const Ink& other : inks)
                if (&other < &ink && Overlap(ink.rect, other.rect, 2))
                    report(go, quoted + " runs over \"" + other.text->text() + "\" (" +
                                   PathOf(other.text->gameObject()) + ")");
            for (const Button* key : keys) {
                const GameObject& k = key->gameObject();
                // Touch areas that are not drawn (the race's tap to start, its halves to steer) cover texts freely.
                const auto* face = k.GetComponent<Image>();
                if (!face || face->color.a < 0.1f || &k == &go || IsAncestor(k, go) || Masked(k)) continue;
                if (Overlap(ink.rect, UiLayout::Of(k).rect, kEdgeMargin / 2))
                    report(go, quoted + " touches the key " + PathOf(k));
            }
        }
    }
}

std::string LayoutCheck::Report() const {
    std::string out = std::to_string(problems.size()) + " layout problems:\n";
    for (const std::string& p : problems) out += p + "\n";
    return out;
}

}  // namespace vx::test
