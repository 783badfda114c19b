#pragma once

namespace vx {

class GameObject;
class SceneFader;
class Transform;

// The two covers of a scene change: the "loading" cover a screen shows while the next menu scene loads in the
// background, and the fade controller whose overlay covers a race's load with the car's own fade.
class LoadingCoverBuilder {
public:
    // A hidden full-screen cover under `parent` (a screen's canvas) that takes every tap, with a spinner and the
    // word LOADING. Named "loadingPanel"; the screen shows it when it starts a load.
    static GameObject& Build(Transform* parent);
    // The fade controller on its own overlay canvas. The first one made lives to the end of the program; a later
    // one destroys itself when it wakes, so every scene that may start a fade can build one.
    static SceneFader& BuildSceneFader();
    // The live fader, made when there is none yet.
    static SceneFader& Fader();
};

}  // namespace vx
