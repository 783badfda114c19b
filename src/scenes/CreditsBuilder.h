#pragma once

namespace vx {

class Scene;

// The credits scene ("Credits") on the reference canvas: a header with the back key, the title and the coins; the
// game's makers, the soundtrack's artist and the special thanks with a key to each one's page, and the libraries
// the game is built on.
class CreditsBuilder {
public:
    static void Build(Scene& scene);
    static void Register();
};

}  // namespace vx
