#pragma once
// The run controller's sounds, played through the long-lived sound manager. Without one (a bare run controller
// in a unit test) the calls are skipped.
#include "engine/audio/AudioClip.h"
#include "services/SoundManager.h"

namespace vx::run_sound {

inline SoundManager* S() { return SoundManager::instance; }
inline void Button(const AudioClipPtr& clip) {
    if (auto* s = S()) s->PlayButtonSound(clip);
}
inline void Car(const AudioClipPtr& clip) {
    if (auto* s = S()) s->PlayCarSound(clip);
}
inline void PauseCar() {
    if (auto* s = S()) s->PauseCarSound();
}
inline void ResumeCar() {
    if (auto* s = S()) s->ResumeCarSound();
}
inline void PauseEngine() {
    if (auto* s = S()) s->PauseEngineSound();
}
inline void ResumeEngine() {
    if (auto* s = S()) s->ResumeEngineSound();
}
inline void StopEngine() {
    if (auto* s = S()) s->StopEngineSound();
}
inline void Accelerate() {
    if (auto* s = S()) s->CarAccelerateSound();
}
inline void Exhaust() {
    if (auto* s = S()) s->PlayExhaustSound();
}
inline void Crash() {
    if (auto* s = S()) s->PlayCrashSound();
}
inline void Goose() {
    if (auto* s = S()) s->PlayGooseCackle();
}

}  // namespace vx::run_sound
