#pragma once
#include "engine/Behaviour.h"

namespace vx {

// Drives the outside services on the main thread. Each service registers as a client; one object that survives
// scene loads ticks the clients every frame (also while the game is frozen, since Update runs at time scale 0)
// and tells them when the engine shuts down, so that no finished download, ad or sign-in answer reaches a
// component of an engine that no longer exists.
class PlatformServices : public Behaviour {
public:
    class Client {
    public:
        virtual ~Client() = default;
        // Hands finished work to its listeners, in the frame it is seen.
        virtual void Tick() = 0;
        // The engine is going down: drop listeners and pending work, stop background work.
        virtual void OnEngineShutdown() = 0;
    };

    // Registers the client (once) and makes sure the pump object exists. Call from the operations that start
    // work (never from teardown code).
    static void Attach(Client& client);
    // A client that goes away (a replaced service).
    static void Detach(Client& client);
    static bool running();

    void Update() override;
    void OnDestroy() override;
};

}  // namespace vx
