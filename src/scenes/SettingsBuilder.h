#pragma once
#include <memory>

namespace vx {

class GameObject;
class Scene;
class Texture;

// The settings scene ("Settings") on the reference canvas: a header with the back key, the title and the coins;
// the sound switch, the graphics quality row, the frame meter switch, the credits, the social page and the reset of
// saved progress behind a question. In a wide window the switches and the links stand side by side. Also the frame
// meter that lives over every screen.
class SettingsBuilder {
public:
    static void Build(Scene& scene);
    static void Register();
    // The speaker of the sound switch: sound on, or muted (crossed out).
    static std::shared_ptr<Texture> SpeakerIcon(bool muted);
    // The frames-per-second meter in the top corner of every screen, hidden; made once, it lives to the end.
    static GameObject& BuildFpsMeter();
};

}  // namespace vx
