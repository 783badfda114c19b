#include "platform/GameServices.h"

#include "platform/LocalGameServices.h"

namespace vx {

namespace {
// Never freed: answers may still be dropped while the program exits.
std::unique_ptr<GameServicesPlatform>& Current() {
    static auto* platform = new std::unique_ptr<GameServicesPlatform>(std::make_unique<LocalGameServices>());
    return *platform;
}
}  // namespace

GameServicesPlatform& GameServices::Platform() { return *Current(); }

void GameServices::SetPlatform(std::unique_ptr<GameServicesPlatform> platform) {
    Current() = platform ? std::move(platform) : std::make_unique<LocalGameServices>();
}

}  // namespace vx
