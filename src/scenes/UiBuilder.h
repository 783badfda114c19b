#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/Graphic.h"
#include "scenes/UiTheme.h"
#include "services/LocaleKeys.h"

namespace vx {

class Animator;
class Button;
class Canvas;
class Localize;
class PressTween;
class RectTransform;

// The widget calls every scene builder shares: objects placed on the canvas, filled rectangles, labels, keys,
// rows and columns that lay widgets out, and the scale animations. Colours, type sizes and shapes come from
// theme:: (UiTheme.h).
class UiBuilder {
public:
    // Anchor points of a parent rectangle.
    static constexpr glm::vec2 kCenter{0.5f, 0.5f};
    static constexpr glm::vec2 kTop{0.5f, 1};
    static constexpr glm::vec2 kBottom{0.5f, 0};
    static constexpr glm::vec2 kLeft{0, 0.5f};
    static constexpr glm::vec2 kRight{1, 0.5f};
    static constexpr glm::vec2 kTopLeft{0, 1};
    static constexpr glm::vec2 kTopRight{1, 1};
    static constexpr glm::vec2 kBottomLeft{0, 0};
    static constexpr glm::vec2 kBottomRight{1, 0};

    // Anchors the object at one point of its parent (adding its RectTransform if it has none).
    static RectTransform& Place(GameObject& go, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                                glm::vec2 pivot = kCenter);
    // A new object placed as Place does.
    static GameObject& Create(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                              glm::vec2 pivot = kCenter);
    // A new object of `size` at the parent's centre, to be placed by a Stack.
    static GameObject& Create(std::string name, Transform* parent, glm::vec2 size) {
        return Create(std::move(name), parent, kCenter, {0, 0}, size);
    }
    // A new object covering its whole parent.
    static GameObject& Stretched(std::string name, Transform* parent);
    static Image& Fill(GameObject& go, glm::vec4 color, float radius = 0, bool raycast = false);
    // A placed, filled rectangle that lets taps through.
    static GameObject& Panel(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                             glm::vec4 color, float radius, glm::vec2 pivot = kCenter);
    // A placed label that lets taps through and shows a localization key's text in the current language: it
    // carries a Localize (its key, refreshed at every change of language) and a FontChooser, and shrinks to fit
    // its rectangle (best fit, down to kMinFitShare of fontSize). An empty key ("") leaves the text to code,
    // which sets the key later:
    //     Label("TapToStart", root, U::kCenter, {0, -120}, {900, 140}, "tapToStart", 96);
    static Text& Label(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                       LocaleKey key, int fontSize, glm::vec4 color = theme::kWhite, bool bold = true,
                       TextAnchor align = TextAnchor::MiddleCenter, glm::vec4 outline = theme::kOutline);
    // A placed label whose text is the same in every language (numbers, names, symbols), set by code.
    static Text& Value(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                       std::string_view text, int fontSize, glm::vec4 color = theme::kWhite, bool bold = true,
                       TextAnchor align = TextAnchor::MiddleCenter, glm::vec4 outline = theme::kOutline);
    // Label and Value without the outline that labels over the 3D scene get: for opaque screens and cards.
    static Text& PlainLabel(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                            LocaleKey key, int fontSize, glm::vec4 color = theme::kWhite, bool bold = true,
                            TextAnchor align = TextAnchor::MiddleCenter) {
        return Label(std::move(name), parent, anchor, pos, size, key, fontSize, color, bold, align, theme::kNoOutline);
    }
    static Text& PlainValue(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                            std::string_view text, int fontSize, glm::vec4 color = theme::kWhite, bool bold = true,
                            TextAnchor align = TextAnchor::MiddleCenter) {
        return Value(std::move(name), parent, anchor, pos, size, text, fontSize, color, bold, align, theme::kNoOutline);
    }
    // Makes a text localized as Label does, showing `key` (with `number` for "{0}").
    static Localize& Localized(Text& text, LocaleKey key, std::optional<int> number = std::nullopt);
    // The localized-text component of a label made by Label or Localized.
    static Localize* LocalizeOf(const Text* text);
    static constexpr float kMinFitShare = 0.6f;
    // Makes a count, score or coin balance stay on one line: a long number shrinks into its box (down to half its
    // size) instead of wrapping ("100" over "0").
    static Text& Number(Text& text);
    // Adds a Button whose only handler is `onClick` (none when empty: wired later).
    static Button& OnClick(GameObject& go, std::function<void()> onClick);
    // A coin: a gold disc with a lighter face and a shine.
    static GameObject& Coin(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, float size);

    // The game's key: a rounded face over a darker lip, so it reads as pressable, with an optional localized
    // caption (a child named "Text"; no key, no caption). `onClick` may be empty (wired later).
    static Button& Key(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                       glm::vec4 color, LocaleKey caption = {}, int fontSize = theme::kButtonSize,
                       std::function<void()> onClick = {});
    // A key of `size` at the parent's centre, to be placed by a Stack.
    static Button& Key(std::string name, Transform* parent, glm::vec2 size, glm::vec4 color, LocaleKey caption,
                       int fontSize = theme::kButtonSize, std::function<void()> onClick = {}) {
        return Key(std::move(name), parent, kCenter, {0, 0}, size, color, caption, fontSize, std::move(onClick));
    }
    // A key whose caption is the same in every language (a symbol).
    static Button& SymbolKey(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                             glm::vec4 color, std::string_view symbol, int fontSize,
                             std::function<void()> onClick = {});
    // The caption of a key, or null when it has none.
    static Text* KeyText(Button& key);
    // Gives a key the press animation: it shrinks and springs back when clicked and then takes no more clicks
    // until the animation component is switched off (its object hidden). For keys that leave the screen.
    static PressTween& Pressable(Button& key);

    // --- Animations ---
    // A clip of uniform scale keys (time, scale) on the object itself.
    static AnimationClip ScaleClip(std::string name, std::initializer_list<std::pair<float, float>> keys,
                                   bool loop = false);
    // A looping swell from 1 to `to` and back over `period` seconds, played whenever the object is shown. Runs in
    // real time unless `unscaled` is false, so it moves on frozen screens too.
    static Animator& Pulse(GameObject& go, float to, float period, bool unscaled = true);

    // --- Screens ---
    // The root of a screen: a canvas that fits the whole 1080 x 1920 reference into any window (portrait or
    // landscape; the longer side gets the extra room), drawn in `sortingOrder`.
    // In a wide window (landscape) it switches to a wide reference; Orient says where a big group goes then.
    static Canvas& ScreenCanvas(GameObject& go, int sortingOrder = 0);
    struct Placement {
        glm::vec2 anchor{0.5f};
        glm::vec2 position{0};
        glm::vec2 pivot{0.5f};
    };
    // Places `group` at `tall` on the 1080 x 1920 reference and at `wide` on the wide one (2200 x 1100).
    static void Orient(Canvas& canvas, GameObject& group, Placement tall, Placement wide);
    // The backdrop of a menu screen: a soft light behind the middle of the reference canvas. The background colour
    // itself is the screen camera's clear (theme::kBackdrop), which costs the software renderer far less than a
    // quad over the whole window.
    static GameObject& Backdrop(Transform* canvas);
    // The coin balance: a coin and a gold number on a pill; the number's object is `textName`.
    static Text& CoinCounter(Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 pivot,
                             std::string textName = "coinText");
    // A menu screen's top bar: the back key on the left (named "backButton"), the title, the coins on the right.
    struct Header {
        Button* back;
        Text* title;
        Text* coins;
    };
    static Header MenuHeader(Transform* canvas, LocaleKey title);
    // The shell every menu screen shares: the camera in the backdrop colour, the screen canvas "Canvas" with its
    // backdrop, and the header with a pressable back key.
    struct MenuScreen {
        GameObject* canvasObject;
        Canvas* canvas;
        Transform* root;
        Header header;
    };
    static MenuScreen MenuScreenShell(LocaleKey title);
    // A question or message over the screen: a hidden cover named `name` that dims everything and takes every
    // tap, with a card of `size` in its middle (returned in `card`).
    static GameObject& Dialog(std::string name, Transform* parent, glm::vec2 size, Transform** card,
                              glm::vec2 offset = {0, 0});
    // The faint light strip along the top edge of a card, `width` long, `below` the edge.
    static GameObject& GlowStrip(Transform* card, float width, float below = 16);

    // --- Layout ---
    // Lays objects out one after another, as a column (top to bottom) or a row (left to right), at a point of the
    // parent. Each Add places the object by its own size; `justify` says whether the stack starts at the point,
    // is centred on it or ends at it (the stack re-centres as it grows). Across the stack every object is centred
    // on the point, moved by its own `cross` offset.
    class Stack {
    public:
        enum class Axis { Column, Row };
        enum class Justify { Start, Center, End };
        struct Options {
            glm::vec2 anchor = kCenter;  // the point of the parent the stack hangs on
            glm::vec2 offset{0, 0};      // from that point, canvas units
            float spacing = theme::kSpacing;
            Justify justify = Justify::Center;
        };

        static Stack Column(Transform* parent, Options o);
        static Stack Row(Transform* parent, Options o);
        static Stack Column(Transform* parent) { return Column(parent, Options{}); }
        static Stack Row(Transform* parent) { return Row(parent, Options{}); }

        // Places the object next (by the size it already has) and returns it.
        GameObject& Add(GameObject& go, float cross = 0);
        Button& Add(Button& key, float cross = 0);
        Text& Add(Text& label, float cross = 0);
        // Extra room of `length` (on top of the spacing) before the next object.
        void Gap(float length);
        // From the first object's leading edge to the last one's trailing edge.
        float length() const;

        // The size of each of `count` equal parts of `total` with `spacing` between them.
        static float Share(float total, int count, float spacing = theme::kSpacing);

    private:
        Stack(Transform* parent, Axis axis, Options o) : parent(parent), axis(axis), o(o) {}
        void Arrange();
        struct Item {
            GameObject* go;  // null: a gap
            float length;
            float cross;
        };
        Transform* parent;
        Axis axis;
        Options o;
        std::vector<Item> items;
    };
};

}  // namespace vx
