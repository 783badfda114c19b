#include "platform/PlatformServices.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"

namespace vx {

namespace {
// Never freed: clients are static services that may still unregister while the program exits.
std::vector<PlatformServices::Client*>& Clients() {
    static auto* list = new std::vector<PlatformServices::Client*>;
    return *list;
}
PlatformServices* pump = nullptr;
}  // namespace

void PlatformServices::Attach(Client& client) {
    auto& list = Clients();
    if (std::find(list.begin(), list.end(), &client) == list.end()) list.push_back(&client);
    if (pump) return;
    auto& go = GameObject::Create("PlatformServices");
    pump = &go.AddComponent<PlatformServices>();
    DontDestroyOnLoad(go);
}

void PlatformServices::Detach(Client& client) { std::erase(Clients(), &client); }

bool PlatformServices::running() { return pump != nullptr; }

void PlatformServices::Update() {
    // A client's tick may attach another client.
    auto& list = Clients();
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->Tick();
}

void PlatformServices::OnDestroy() {
    if (pump != this) return;
    pump = nullptr;
    for (Client* c : Clients()) c->OnEngineShutdown();
}

}  // namespace vx
