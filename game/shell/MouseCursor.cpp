/*
 * Passes the shell's cursor switch straight to the SDL window class.
 */
#include "game/shell/MouseCursor.h"

#include "engine/devices/sdl/WindowSDL.h"

void GameShowMouseCursor(int bShow) { CWindowSDL::StaticShowCursor(bShow); }
