// The reference for start-up times: a bare SDL window with an OpenGL ES 3 context made exactly as the game makes
// its own, one cleared frame shown, then exit. tools/measure_startup.sh times the game against it.
//
//   bare_window [--window WxH]      (other arguments are ignored, so that it also runs as a quick test)
#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "ReferenceWindow.h"

int main(int argc, char** argv) {
    int width = 720, height = 1280;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--window") == 0 && std::sscanf(argv[i + 1], "%dx%d", &width, &height) != 2) {
            std::fprintf(stderr, "bare_window: bad --window '%s'\n", argv[i + 1]);
            return 2;
        }
    vx::bench::ReferenceWindow w;
    if (!w.Open("bare_window", width, height)) return 1;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    glClearColor(0.5f, 0.7f, 0.9f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(w.window);
    glFinish();
    return 0;
}
