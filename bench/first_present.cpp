// Loaded ahead of SDL (LD_PRELOAD) by bench/window-check: at a program's first SDL_RenderPresent it
// writes the monotonic clock in nanoseconds to the file named by FIRST_PRESENT_FILE and ends the program,
// so that the time from exec to the first picture can be compared between two programs. With
// EVERY_PRESENT set it writes a line for every present instead and lets the program run, so that the
// pictures of a start-up can be counted.
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    real(renderer);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const bool every = std::getenv("EVERY_PRESENT") != nullptr;
    if (const char* path = std::getenv("FIRST_PRESENT_FILE")) {
        if (FILE* file = std::fopen(path, every ? "a" : "w")) {
            std::fprintf(file, "%lld\n", static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec);
            std::fclose(file);
        }
    }
    if (!every) _exit(0);
}
