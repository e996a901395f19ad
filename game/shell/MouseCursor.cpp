#include "game/shell/MouseCursor.h"

// The engine's input device has no cursor operation yet, so the game calls
// the one function of the windowing library it needs directly (the library
// comes with libengine.so). Declared here rather than through the library's
// headers, which stay inside the engine's SDL device folder.
extern "C" int SDL_ShowCursor(int toggle);

void GameShowMouseCursor(int bShow) { SDL_ShowCursor(bShow ? 1 : 0); }
