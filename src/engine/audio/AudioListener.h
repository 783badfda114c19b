#pragma once

namespace vx {

// What the player hears as a whole: the master volume and a global pause that freezes every sound where it
// is.
class AudioListener {
public:
    static inline float volume = 1.f;
    static inline bool pause = false;
};

}  // namespace vx
