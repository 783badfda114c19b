#pragma once
#include <string>

namespace vx {

// The desktop window with its OpenGL ES 3.0 context, on SDL2. Feeds Input and the EventSystem from the platform's
// events. A frame of an interactive run:
//     Window::PumpEvents(); Engine::Frame(); Window::Swap(); Window::WaitForNextFrame();
// Renderer::Init() is left to the caller, once Open has made the context current.
class Window {
public:
    // Opens a resizable window (portrait 540 x 960 unless told) and makes its context current; sets Screen to the
    // drawable size. Returns false with one log line when no display or no GL ES 3 context can be had.
    static bool Open(int width = 540, int height = 960, bool fullscreen = false, const std::string& title = "Vrellix");
    static void Close();
    static bool IsOpen();
    // Starts the frame's input (Input::BeginFrame) and handles every waiting event: keys, mouse and touches (to
    // Input and the EventSystem), gamepads, resizes, focus changes (reported as application pause) and quit.
    static void PumpEvents();
    static void Swap();
    // Sleeps what is left of the frame to keep Application::targetFrameRate (0 or less: no limit).
    static void WaitForNextFrame();
    // Vertical sync of the swap; off by default so that the frame pacing alone sets the rate.
    static void SetVSync(bool on);
    static void SetTitle(const std::string& title);
    // The window's size in points while it is not fullscreen; false when closed or fullscreen.
    static bool Size(int& width, int& height);
};

}  // namespace vx
