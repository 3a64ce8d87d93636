// The floors for the viewer's window: the least an SDL2 program does to show one picture of 640 x 480
// screen pixels, in a window of N times that size (bench/minimal_window N; 1 when not given), and with
// "wait" after N, the least it does to wait for input after that picture: SDL_WaitEvent until it is
// closed, so that what the X server sends a waiting client (the repeats of a key held) can be counted.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const int scale = argc > 1 ? std::atoi(argv[1]) : 1;
    const bool wait = argc > 2 && std::strcmp(argv[2], "wait") == 0;
    if (scale < 1 || SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window =
        SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale, 480 * scale, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 640, 480) : nullptr;
    if (!texture) return 1;
    void* pixels = nullptr;
    int pitch = 0;
    SDL_LockTexture(texture, nullptr, &pixels, &pitch);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            static_cast<uint32_t*>(pixels)[y * pitch / 4 + x] = static_cast<uint32_t>(x ^ y) * 0x010101u;
    SDL_UnlockTexture(texture);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    SDL_Event event;
    while (wait && SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
    }
    SDL_Quit();
    return 0;
}
