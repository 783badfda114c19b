#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "services/LocaleKeys.h"

namespace vx {

class Button;
class Localize;
class RectTransform;

// The widget calls every scene builder shares: objects placed on the canvas, filled rectangles, labels, buttons.
// Builders keep their own looks (keys, palettes) on top of these.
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

    static constexpr glm::vec4 kWhite{1, 1, 1, 1};
    // The dark outline the race screens draw round their labels; kNoOutline leaves a label plain.
    static constexpr glm::vec4 kOutline{0.03f, 0.04f, 0.08f, 0.9f};
    static constexpr glm::vec4 kNoOutline{0, 0, 0, 0};

    // Anchors the object at one point of its parent (adding its RectTransform if it has none).
    static RectTransform& Place(GameObject& go, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                                glm::vec2 pivot = kCenter);
    // A new object placed as Place does.
    static GameObject& Create(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                              glm::vec2 pivot = kCenter);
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
                       LocaleKey key, int fontSize, glm::vec4 color = kWhite, bool bold = true,
                       TextAnchor align = TextAnchor::MiddleCenter, glm::vec4 outline = kOutline);
    // A placed label whose text is the same in every language (numbers, names, symbols), set by code.
    static Text& Value(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                       std::string_view text, int fontSize, glm::vec4 color = kWhite, bool bold = true,
                       TextAnchor align = TextAnchor::MiddleCenter, glm::vec4 outline = kOutline);
    // Makes a text localized as Label does, showing `key` (with `number` for "{0}").
    static Localize& Localized(Text& text, LocaleKey key, std::optional<int> number = std::nullopt);
    // The localized-text component of a label made by Label or Localized.
    static Localize* LocalizeOf(const Text* text);
    static constexpr float kMinFitShare = 0.6f;
    // Adds a Button whose only handler is `onClick` (none when empty: wired later).
    static Button& OnClick(GameObject& go, std::function<void()> onClick);
    // A coin: a gold disc with a lighter face and a shine.
    static GameObject& Coin(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, float size);
};

}  // namespace vx
