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

}  // namespace vx
