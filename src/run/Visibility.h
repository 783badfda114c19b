#pragma once
// Showing and hiding the optional widgets and objects of the run's panels: a null target is skipped.
#include "engine/GameObject.h"

namespace vx {

inline void Show(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
template <class C>
inline void Show(C* c, bool on) {
    if (c) c->gameObject().SetActive(on);
}

inline bool Shown(const GameObject* go) { return go && go->activeSelf(); }
template <class C>
inline bool Shown(const C* c) {
    return c && c->gameObject().activeSelf();
}

}  // namespace vx
