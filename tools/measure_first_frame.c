// Preloaded by tools/measure_startup.sh into the program it times: the first SDL_GL_SwapWindow is the first frame
// the player sees, so the process ends right after it and its run time is the time from exec to that frame.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;

void SDL_GL_SwapWindow(SDL_Window* window) {
    void (*swap)(SDL_Window*) = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (swap) swap(window);
    _exit(0);
}
