#include "menus/MenuNavigation.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "menus/PressTween.h"

namespace vx {

bool MenuNavigation::Open(std::string_view scene, GameObject* loadingPanel, GameObject* screen) {
    if (!SceneManager::Exists(scene)) {
        Log::Warn("menu: there is no \"{}\" screen in this build; staying here", scene);
        if (screen) Rearm(*screen);
        return false;
    }
    SceneManager::LoadSceneAsync(scene);
    if (loadingPanel) {
        loadingPanel->SetActive(true);
        loadingPanel->transform().SetAsLastSibling();
    }
    return true;
}

void MenuNavigation::Rearm(GameObject& root) {
    std::vector<PressTween*> tweens;
    root.GetComponentsInChildren<PressTween>(tweens);
    for (PressTween* t : tweens) {
        // Switching the animation off gives the button its input back; on again, it is ready for the next press.
        t->SetEnabled(false);
        t->SetEnabled(true);
    }
}

}  // namespace vx
