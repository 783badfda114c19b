#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "services/LocaleKeys.h"

namespace vx {

class Button;
class Scene;
class Text;
class Texture;

// The garage scene ("Cars") on the 1080 x 1920 canvas: the top bar (back, title, coins), the selected entry's
// number, name and rarity, the carousel (one card per catalogue car, each showing its 3D model turning on a plate,
// then the magnet and the shield), the arrows, the rarity jumps, the race / watch-ad / owned-for-good place, the
// no-connection panel and the loading cover. Also the parts the other menu screens of the meta-game share.
class GarageBuilder {
public:
    static void Build(Scene& scene);

    // --- Shared by the garage, the roulette and the reveal ---
    // A key: a rounded face over a darker lip, with an optional localized caption.
    static Button& Key(const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                       glm::vec4 color, LocaleKey caption, int fontSize, std::function<void()> onClick);
    // A plain localized label (no outline), centred.
    static Text& Caption(const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                         LocaleKey key, int fontSize, glm::vec4 color, bool bold = true);
    // A plain label whose text is the same in every language (numbers, names, symbols).
    static Text& Plain(const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                       std::string_view text, int fontSize, glm::vec4 color, bool bold = true,
                       TextAnchor align = TextAnchor::MiddleCenter);
    // The top bar: a back key on the left, the screen's title, and the coin balance on the right (returned).
    static Text& TopBar(Transform* root, LocaleKey titleKey, std::function<void()> onBack);
    // The full-screen "loading" cover, hidden.
    static GameObject& LoadingCover(Transform* root);
    // The menu backdrop with a soft glow behind the middle of the screen.
    static void Backdrop(Transform* root);
    // The colour of a catalogue car's rarity.
    static glm::vec4 RarityColor(int carIndex);
    // Pictures drawn once: the padlock of a locked car, the magnet and the shield (in colour when owned).
    static std::shared_ptr<Texture> PadlockPicture();
    static std::shared_ptr<Texture> MagnetPicture(bool owned);
    static std::shared_ptr<Texture> ShieldPicture(bool owned);
};

}  // namespace vx
