// The yardstick of the whole-program figures: an empty SDL program that opens
// what the game opens (an 800 x 600 window with a renderer and a streaming
// texture of the back buffer's size and format, the 44.1 kHz 16-bit stereo
// audio device) and presents an unchanging picture, paced like the game's
// run loop. scripts/bench-frame-cpu.sh compares the game's processor time
// per second with it; scripts/bench-startup.sh its start-up time.
//
//   bench_sdl_window [-frames:<n>] [-fps:<n>]
//
// -frames:0 (the default) presents one frame and exits at once; -fps:0
// presents as fast as the renderer lets it.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/app/FramePacer.h"

namespace {
void Silence(void*, Uint8* pStream, int nLen) { memset(pStream, 0, static_cast<size_t>(nLen)); }

long Option(int argc, char** argv, const char* szName, long nDefault) {
    size_t n = strlen(szName);
    for (int i = 1; i < argc; ++i)
        if (strncmp(argv[i], szName, n) == 0) return strtol(argv[i] + n, nullptr, 10);
    return nDefault;
}
}  // namespace

int main(int argc, char** argv) {
    long nFrames = Option(argc, argv, "-frames:", 0);
    long nFps = Option(argc, argv, "-fps:", 60);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
        fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
                                     SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, nFps > 0 ? SDL_RENDERER_PRESENTVSYNC : 0) : nullptr;
    SDL_Texture* t = r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 800, 600) : nullptr;
    if (!t) {
        fprintf(stderr, "window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_AudioSpec want;
    memset(&want, 0, sizeof(want));
    want.freq = 44100;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Silence;
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (dev) SDL_PauseAudioDevice(dev, 0);

    SDL_RendererInfo info;
    int bVSync = SDL_GetRendererInfo(r, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE) &&
                 (info.flags & SDL_RENDERER_PRESENTVSYNC);
    CFramePacer pacer;
    pacer.SetInterval(nFps > 0 && !bVSync ? 1000000 / nFps : 0);
    for (long i = 0; i < (nFrames > 0 ? nFrames : 1); ++i) {
        pacer.Wait();
        SDL_Event e;
        if (SDL_PollEvent(&e) && e.type == SDL_QUIT) break;
        SDL_RenderCopy(r, t, nullptr, nullptr);
        SDL_RenderPresent(r);
    }
    if (dev) SDL_CloseAudioDevice(dev);
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
