// Preloaded by tools/measure_startup.sh into the program it times: the first SDL_GL_SwapWindow is the first frame
// the player sees. Its wall-clock time (seconds since the epoch) goes to the file named by VX_FIRST_FRAME_FILE; the
// program then carries on and ends as it would, so that caches written in the background are complete.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Window SDL_Window;

void SDL_GL_SwapWindow(SDL_Window* window) {
    static int swapped = 0;
    void (*swap)(SDL_Window*) = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (swap) swap(window);
    if (swapped++) return;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const char* path = getenv("VX_FIRST_FRAME_FILE");
    FILE* f = path ? fopen(path, "w") : NULL;
    if (!f) return;
    fprintf(f, "%lld.%09ld\n", (long long)now.tv_sec, now.tv_nsec);
    fclose(f);
}
