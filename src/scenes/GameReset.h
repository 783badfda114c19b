#pragma once

namespace vx {

// Clears every class-wide piece of game state (run events, service hooks, outside-service backends, the live
// instances of the scene controllers) so that the next engine starts from nothing. EngineSetup::Stop calls it
// after the engine has destroyed its objects; a class that adds such state adds its line here.
void GameReset();

}  // namespace vx
