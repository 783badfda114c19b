#pragma once

namespace vx {

class Scene;

// A small scene that exercises every engine subsystem: lit primitives, a few widgets, a button that plays a sound.
void BuildDemoScene(Scene& scene);

}  // namespace vx
