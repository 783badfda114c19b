/*
 * Builds menu and HUD widgets in code: small helpers make a GameObject with a RectTransform and
 * put an image, text or button on it, and larger ones assemble these into keys, headers, dialogs
 * and whole menu screens. New objects hang under the parent passed in, and the references handed
 * back point at components living on them. Translated captions are made as empty text first and
 * filled once their locale key is attached. A canvas has to come from ScreenCanvas before Orient
 * can record placements for it. Stack takes widgets that already have their size and takes over
 * their positions. The backdrop's ring texture is the one thing shared between screens.
 */
#include "scenes/UiBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "menus/CanvasFit.h"
#include "menus/OrientationLayout.h"
#include "menus/PressTween.h"
#include "scenes/UiTheme.h"
#include "services/FontChooser.h"
#include "services/Localize.h"

namespace vx {

// Gives the object a fixed-size box at one point of its parent, reusing a RectTransform it already
// has, so it also serves to move a widget made earlier.
RectTransform& UiBuilder::Place(GameObject& go, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec2 pivot) {
    auto* rt = go.GetComponent<RectTransform>();
    if (!rt) rt = &go.AddComponent<RectTransform>();
    // With both anchors on the same point the box does not stretch with the parent, so sizeDelta
    // below is the size itself.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return *rt;
}

GameObject& UiBuilder::Create(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                              glm::vec2 pivot) {
    auto& go = GameObject::Create(std::move(name), parent);
    Place(go, anchor, pos, size, pivot);
    return go;
}

GameObject& UiBuilder::Stretched(std::string name, Transform* parent) {
    auto& go = GameObject::Create(std::move(name), parent);
    go.AddComponent<RectTransform>().StretchToParent();
    return go;
}

// Adds an Image without looking for an existing one, so it is meant to be called once per object.
// The Image is returned for further settings, as Backdrop does with its sprite.
Image& UiBuilder::Fill(GameObject& go, glm::vec4 color, float radius, bool raycast) {
    auto& img = go.AddComponent<Image>();
    img.color = color;
    img.cornerRadius = radius;
    img.raycastTarget = raycast;
    return img;
}

GameObject& UiBuilder::Panel(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                             glm::vec4 color, float radius, glm::vec2 pivot) {
    auto& go = Create(std::move(name), parent, anchor, pos, size, pivot);
    Fill(go, color, radius);
    return go;
}

Text& UiBuilder::Value(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                       std::string_view text, int fontSize, glm::vec4 color, bool bold, TextAnchor align,
                       glm::vec4 outline) {
    auto& go = Create(std::move(name), parent, anchor, pos, size);
    auto& t = go.AddComponent<Text>();
    t.SetText(text);
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    t.alignment = align;
    // Text takes no pointer hits, so a press on a key's caption reaches the key's face behind it.
    t.raycastTarget = false;
    t.outlineColor = outline;
    return t;
}

Text& UiBuilder::Label(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                       LocaleKey key, int fontSize, glm::vec4 color, bool bold, TextAnchor align, glm::vec4 outline) {
    // The size has to be set here before Localized runs, because the smallest fitting size is
    // worked out from it.
    Text& t = Value(std::move(name), parent, anchor, pos, size, "", fontSize, color, bold, align, outline);
    Localized(t, key);
    return t;
}

// Keeps a number on one line and lets it shrink to half its font size instead of wrapping: 60 may
// go down to 30. The floor of 1 matters for a font size of 1, whose half truncates to 0.
Text& UiBuilder::Number(Text& text) {
    text.wrap = false;
    text.bestFit = true;
    text.minFontSize = std::max(1, text.fontSize / 2);
    return text;
}

// Binds a text to a locale key and shows it at once. The Localize and FontChooser components are
// reused when present, so calling it again on the same text swaps the key or the number. The
// number is optional and is overwritten too, so leaving it out clears an earlier one.
Localize& UiBuilder::Localized(Text& text, LocaleKey key, std::optional<int> number) {
    GameObject& go = text.gameObject();
    text.bestFit = true;
    text.minFontSize = std::max(1, static_cast<int>(text.fontSize * kMinFitShare));
    auto* loc = go.GetComponent<Localize>();
    if (!loc) loc = &go.AddComponent<Localize>();
    loc->text = &text;
    loc->localizationKey = key;
    loc->number = number;
    auto* chooser = go.GetComponent<FontChooser>();
    if (!chooser) chooser = &go.AddComponent<FontChooser>();
    chooser->text = &text;
    // The font of the language now, so that the text is drawn once, in it (outside a build the components woke
    // before their text and key were set).
    LocalizeBase::EnsureLanguage();
    chooser->SelectFont();
    loc->UpdateLocale();
    return *loc;
}

// Null when the text is null or was made without a locale key, as plain values and symbols are.
Localize* UiBuilder::LocalizeOf(const Text* text) {
    return text ? text->gameObject().GetComponent<Localize>() : nullptr;
}

Button& UiBuilder::OnClick(GameObject& go, std::function<void()> onClick) {
    auto* b = go.GetComponent<Button>();
    if (!b) b = &go.AddComponent<Button>();
    // The new action replaces the earlier ones, so setting it twice does not fire both. An empty
    // function leaves the button with no action.
    b->onClick.RemoveAllListeners();
    if (onClick) b->onClick.AddListener(std::move(onClick));
    return *b;
}

// Three nested discs: a dark rim, a lighter face and a small highlight to the upper left. Each
// corner radius is half that disc's side, which makes the square a circle; for size 78 the face is
// 62.4 wide with radius 31.2.
GameObject& UiBuilder::Coin(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, float size) {
    auto& coin = Panel(std::move(name), parent, anchor, pos, {size, size}, theme::kGoldDark, size / 2);
    Panel("Face", &coin.transform(), kCenter, {0, 2}, {size * 0.8f, size * 0.8f}, theme::kGold, size * 0.4f);
    Panel("Shine", &coin.transform(), kCenter, {-size * 0.14f, size * 0.16f}, {size * 0.22f, size * 0.22f},
          {1, 0.96f, 0.7f, 1}, size * 0.11f);
    return coin;
}

namespace {
// The face and lip of a key, without its caption.
GameObject& KeyFace(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                    glm::vec4 color) {
    using U = UiBuilder;
    auto& go = U::Create(std::move(name), parent, anchor, pos, size);
    // Rounding follows the height, up to a cap from the theme: a key 100 high asks for a radius of
    // 32. The lip's width below depends on it.
    const float radius = std::min(size.y * 0.32f, theme::kCornerRadius * 2);
    // The face is the part that takes the press, hence the raycast flag.
    U::Fill(go, color, radius, true);
    // A darker lip just under the face's flat bottom edge makes it read as a key to press.
    U::Panel("Lip", &go.transform(), U::kBottom, {0, 4}, {std::max(0.f, size.x - radius * 1.2f), 12},
             color * glm::vec4(0.6f, 0.6f, 0.6f, 1), 6, {0.5f, 1});
    return go;
}
}  // namespace

// An empty caption makes no "Text" child, and KeyText then returns null for this key. The caption
// box is 44 narrower than the key, 22 on each side.
Button& UiBuilder::Key(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                       glm::vec4 color, LocaleKey caption, int fontSize, std::function<void()> onClick) {
    auto& go = KeyFace(std::move(name), parent, anchor, pos, size, color);
    // The caption keeps a margin from the key's sides however long the word (it shrinks first).
    if (!caption.empty())
        Label("Text", &go.transform(), kCenter, {0, 2}, {size.x - 44, size.y}, caption, fontSize, theme::kWhite);
    return OnClick(go, std::move(onClick));
}

// The symbol is set as plain text without a locale key, so it stays the same in every language.
Button& UiBuilder::SymbolKey(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                             glm::vec4 color, std::string_view symbol, int fontSize, std::function<void()> onClick) {
    auto& go = KeyFace(std::move(name), parent, anchor, pos, size, color);
    Value("Text", &go.transform(), kCenter, {0, 2}, {size.x - 24, size.y}, symbol, fontSize, theme::kWhite);
    return OnClick(go, std::move(onClick));
}

// Finds the caption by the child name "Text" that Key and SymbolKey give it; renaming it there
// breaks this lookup.
Text* UiBuilder::KeyText(Button& key) {
    Transform* t = key.gameObject().transform().Find("Text");
    return t ? t->gameObject().GetComponent<Text>() : nullptr;
}

// Safe to call more than once on a key: the PressTween already there is returned instead of a
// second one being added.
PressTween& UiBuilder::Pressable(Button& key) {
    if (auto* p = key.gameObject().GetComponent<PressTween>()) return *p;
    return key.gameObject().AddComponent<PressTween>();
}

// Turns (time, scale) pairs into a clip that scales x and y alike. The pairs must be in time
// order, since the last one sets the clip's length; with no pairs the length is 0.
AnimationClip UiBuilder::ScaleClip(std::string name, std::initializer_list<std::pair<float, float>> keys, bool loop) {
    AnimationClip clip;
    clip.name = std::move(name);
    clip.loop = loop;
    AnimationTrack track;
    track.property = AnimationTrack::Property::Scale;
    for (auto [t, s] : keys) track.keys.push_back({t, {s, s, 1, 0}});
    clip.length = track.keys.empty() ? 0 : track.keys.back().time;
    clip.tracks.push_back(std::move(track));
    return clip;
}

Animator& UiBuilder::Pulse(GameObject& go, float to, float period, bool unscaled) {
    auto& anim = go.AddComponent<Animator>();
    anim.useUnscaledTime = unscaled;
    // The scale starts and ends at 1, so the loop has no jump. With a period of 1.2 and a target
    // of 1.1 it reaches 1.1 at 0.6 and is back at 1 at 1.2. The default state below must carry the
    // same name as this clip.
    anim.AddState(ScaleClip("Pulse", {{0, 1}, {period / 2, to}, {period, 1}}, true));
    anim.defaultState = "Pulse";
    return anim;
}

// Puts the canvas and its two helpers on the same object, both pointed at the canvas. Orient
// relies on finding the OrientationLayout there.
Canvas& UiBuilder::ScreenCanvas(GameObject& go, int sortingOrder) {
    auto& canvas = go.AddComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    go.AddComponent<CanvasFit>().canvas = &canvas;
    go.AddComponent<OrientationLayout>().canvas = &canvas;
    return canvas;
}

// Records where a group sits on a tall and on a wide screen. Only anchor, position and pivot are
// kept, not a size. It does nothing if the canvas has no OrientationLayout or the group has no
// RectTransform.
void UiBuilder::Orient(Canvas& canvas, GameObject& group, Placement tall, Placement wide) {
    auto* layout = canvas.GetComponent<OrientationLayout>();
    auto* rt = group.GetComponent<RectTransform>();
    if (!layout || !rt) return;
    layout->entries.push_back({rt, {tall.anchor, tall.position, tall.pivot}, {wide.anchor, wide.position, wide.pivot}});
    // Applied after each entry, so the group is placed right away rather than at the next change
    // of orientation.
    layout->Apply(true);
}

namespace {
// Soft rings of light behind the middle of a menu screen, so the screen has depth without drawing the eye from its
// widgets: three discs of the card colour, each more opaque than the one around it. Painted once into one image
// (the discs' combined cover in its alpha) and shared by every menu screen, so that a frame shades the ring area
// once instead of once per disc.
std::shared_ptr<Texture> BackdropRings() {
    static std::shared_ptr<Texture> rings = [] {
        constexpr int kSize = 512;
        // Each pair is a disc's radius as a share of half the image, and its opacity. The shares
        // are written against 1500, the size Backdrop gives the image, so the discs come out 1500,
        // 1120 and 740 units across; change the two together.
        constexpr float kDiscs[3][2] = {{1.0f, 0.35f}, {1120.f / 1500.f, 0.5f}, {740.f / 1500.f, 0.65f}};
        std::vector<unsigned char> px(static_cast<std::size_t>(kSize) * kSize * 4);
        // The half added here makes the later cast to a byte round to nearest instead of cutting
        // off.
        const glm::vec3 c = glm::vec3(theme::kCard) * 255.f + 0.5f;
        // One quarter is worked out and mirrored into the other three.
        for (int y = 0; y < kSize / 2; ++y)
            for (int x = 0; x < kSize / 2; ++x) {
                // Distance from the pixel's middle to the image's centre, which lies on the corner
                // between the four middle pixels. That symmetry is what makes the mirroring exact.
                const float d = std::hypot(x + 0.5f - kSize / 2.f, y + 0.5f - kSize / 2.f);
                float clear = 1;  // how much of the backdrop shows through every disc over this pixel
                for (const auto& [share, alpha] : kDiscs)
                    clear *= 1 - alpha * std::clamp(share * kSize / 2.f - d + 0.5f, 0.f, 1.f);
                const auto a = static_cast<unsigned char>((1 - clear) * 255.f + 0.5f);
                for (const int py : {y, kSize - 1 - y})
                    for (const int px0 : {x, kSize - 1 - x}) {
                        unsigned char* p = &px[(static_cast<std::size_t>(py) * kSize + px0) * 4];
                        // The colour is written even where alpha is 0, so filtering at the rim
                        // does not mix in another colour.
                        p[0] = static_cast<unsigned char>(c.r);
                        p[1] = static_cast<unsigned char>(c.g);
                        p[2] = static_cast<unsigned char>(c.b);
                        p[3] = a;
                    }
            }
        auto t = Texture::FromPixels(kSize, kSize, std::move(px));
        // The outer disc touches the image's edges, and wrapping would let the opposite edge bleed
        // in when filtered.
        t->repeat = false;
        return t;
    }();
    return rings;
}
}  // namespace

GameObject& UiBuilder::Backdrop(Transform* canvas) {
    auto& back = Stretched("Backdrop", canvas);
    auto& glow = Create("Glow", &back.transform(), kCenter, {0, 120}, {1500, 1500});
    // White tint leaves the texture's own colour and alpha unchanged.
    Fill(glow, glm::vec4(1)).sprite = BackdropRings();
    return back;
}

// Returns the number inside the pill, not the pill, so the caller can update the amount directly.
// The radius of 55 is half the pill's height, which rounds its ends fully.
Text& UiBuilder::CoinCounter(Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 pivot,
                             std::string textName) {
    auto& pill = Panel("CoinPanel", parent, anchor, pos, {280, 110}, theme::kPanel, 55, pivot);
    Coin("CoinIcon", &pill.transform(), kLeft, {62, 0}, 78);
    return Number(Value(std::move(textName), &pill.transform(), kLeft, {188, 0}, {150, 100}, "0", 60, theme::kGold,
                        true, TextAnchor::MiddleLeft));
}

// Sets up the camera, canvas, backdrop and header of a menu screen. The backdrop is added before
// the header, and a screen's own widgets go under the returned root after both. No action is given
// to the back key here; a screen can attach one with OnClick.
UiBuilder::MenuScreen UiBuilder::MenuScreenShell(LocaleKey title) {
    GameObject::Create("Main Camera").AddComponent<Camera>().backgroundColor = theme::kBackdrop;
    auto& canvasGo = GameObject::Create("Canvas");
    Canvas& canvas = ScreenCanvas(canvasGo);
    Transform* root = &canvasGo.transform();
    Backdrop(root);
    const Header header = MenuHeader(root, title);
    Pressable(*header.back);
    return {&canvasGo, &canvas, root, header};
}

UiBuilder::Header UiBuilder::MenuHeader(Transform* canvas, LocaleKey title) {
    Header h{};
    h.back = &SymbolKey("backButton", canvas, kTopLeft, {110, -110}, {140, 130}, theme::kPanelSolid, "\u25C0", 56);
    h.title = &Label("Title", canvas, kTop, {0, -110}, {430, 130}, title, theme::kHeadingSize, theme::kWhite);
    // Hung by its top right corner: 55 down plus half the pill's height of 110 puts its middle at
    // 110, level with the back key and the title.
    h.coins = &CoinCounter(canvas, kTopRight, {-36, -55}, {1, 1});
    return h;
}

GameObject& UiBuilder::GlowStrip(Transform* card, float width, float below) {
    return Panel("Glow", card, kTop, {0, -below}, {width, 12}, theme::kGlow, 6);
}

// Returns the full-screen cover, which is what gets shown and hidden, while content belongs under
// the card handed out through the optional pointer. The cover takes pointer hits, so presses
// beside the card do not reach the screen behind. It starts inactive and the caller has to
// activate it.
GameObject& UiBuilder::Dialog(std::string name, Transform* parent, glm::vec2 size, Transform** card, glm::vec2 offset) {
    auto& cover = Stretched(std::move(name), parent);
    Fill(cover, theme::kDialogDim, 0, true);
    auto& c = Panel("Card", &cover.transform(), kCenter, offset, size, theme::kDialog, theme::kCornerRadius * 2);
    GlowStrip(&c.transform(), size.x - 160);
    if (card) *card = &c.transform();
    cover.SetActive(false);
    return cover;
}

// --- Stack ---

UiBuilder::Stack UiBuilder::Stack::Column(Transform* parent, Options o) { return Stack(parent, Axis::Column, o); }
UiBuilder::Stack UiBuilder::Stack::Row(Transform* parent, Options o) { return Stack(parent, Axis::Row, o); }

// The length each of several equal items may have so that they and their spacing fill the total:
// 1000 for 3 items at spacing 20 gives (1000 - 40) / 3 = 320.
float UiBuilder::Stack::Share(float total, int count, float spacing) {
    if (count <= 0) return 0;
    return (total - spacing * static_cast<float>(count - 1)) / static_cast<float>(count);
}

// Appends a widget and lays out the whole stack again. Its size is read now, so resizing it later
// does not move its neighbours. The stack keeps a pointer to it, and every later Add or Gap
// touches it again, so it must still exist then. The cross value shifts it sideways from the
// stack's line.
GameObject& UiBuilder::Stack::Add(GameObject& go, float cross) {
    auto* rt = go.GetComponent<RectTransform>();
    if (!rt) rt = &go.AddComponent<RectTransform>();
    // The stack's own parent may be passed in as well; it must not be made a child of itself.
    if (&go.transform() != parent && go.transform().parent() != parent) go.transform().SetParent(parent, false);
    items.push_back({&go, axis == Axis::Column ? rt->sizeDelta.y : rt->sizeDelta.x, cross});
    Arrange();
    return go;
}

Button& UiBuilder::Stack::Add(Button& key, float cross) {
    Add(key.gameObject(), cross);
    return key;
}

Text& UiBuilder::Stack::Add(Text& label, float cross) {
    Add(label.gameObject(), cross);
    return label;
}

void UiBuilder::Stack::Gap(float length) {
    // A gap is an item without an object, which tells length() and Arrange() to give it no spacing
    // of its own.
    items.push_back({nullptr, length, 0});
    Arrange();
}

// Two objects of 100 with a gap of 30 between them and spacing 20 measure 100 + 30 + 20 + 100 =
// 250: the spacing counts once, not on both sides of the gap. A gap ahead of the first object adds
// only its own length.
float UiBuilder::Stack::length() const {
    // Spacing goes between consecutive objects; a gap adds its length on top.
    float total = 0;
    bool objectBefore = false;
    for (const Item& it : items) {
        if (it.go && objectBefore) total += o.spacing;
        total += it.length;
        objectBefore = objectBefore || it.go != nullptr;
    }
    return total;
}

// Places every object from scratch, since with centre or end justification each addition shifts
// the earlier ones. Anchor, pivot and position set when the widget was made are overwritten; its
// size stays.
void UiBuilder::Stack::Arrange() {
    const float total = length();
    const float start = o.justify == Justify::Start ? 0 : o.justify == Justify::Center ? -total / 2 : -total;
    float lead = 0;
    bool objectBefore = false;
    for (const Item& it : items) {
        // Has to advance by the same rule as length(), or the total used for the start would not
        // match the items laid out.
        if (it.go && objectBefore) lead += o.spacing;
        if (it.go) {
            auto* rt = it.go->GetComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = o.anchor;
            rt->pivot = kCenter;
            // Middle of the item along the axis. Two objects of 100 at spacing 20, centred, total
            // 220 and start at -110, so their middles fall at -60 and 60.
            const float along = start + lead + it.length / 2;
            if (axis == Axis::Column)
                rt->anchoredPosition = {o.offset.x + it.cross, o.offset.y - along};
            else
                rt->anchoredPosition = {o.offset.x + along, o.offset.y + it.cross};
        }
        lead += it.length;
        objectBefore = objectBefore || it.go != nullptr;
    }
}

}  // namespace vx
