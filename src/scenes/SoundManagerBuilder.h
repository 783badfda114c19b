#pragma once
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace vx {

class SoundManager;

// Builds the sound manager object of a scene: its four sources and the engine, crash, exhaust and goose
// clips. Every scene builds one; the first survives scene loads and later ones destroy themselves, so use
// SoundManager::instance rather than the returned component.
SoundManager& BuildSoundManager();

// A clip by its sound name as scenes and data files write it: "coin" is assets sounds/coin, and the map tunes
// of the data files, "Tune/Cruise", are sounds/tune_cruise. A missing clip is null (logged once).
AudioClipPtr LoadSound(std::string_view name);

}  // namespace vx
