#pragma once
// The SDL2 backend of the window and its input. Only the backend's own files include this; nothing outside
// src/engine/input/sdl2 sees SDL.
#include <SDL2/SDL.h>

#include "engine/input/Input.h"

namespace vx::sdl2 {

// The key of the game an SDL key or gamepad button stands for (KeyCode::None for the ones the game ignores).
KeyCode KeyFromSdl(SDL_Keycode key);
KeyCode KeyFromPadButton(Uint8 button);

// Turns one SDL event into the game's input events (InputFeed::Send). `window` converts window points to pixels.
void Translate(const SDL_Event& e, SDL_Window* window);
// Closes the gamepads that were opened (the window closes).
void ClosePads();
// Forgets the touch fingers that were down (a new window).
void ForgetFingers();

}  // namespace vx::sdl2
