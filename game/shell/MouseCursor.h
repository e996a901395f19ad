// Showing and hiding the system mouse cursor over the game window.
#pragma once

// bShow 0 hides the cursor, anything else shows it. Safe without a window.
void GameShowMouseCursor(int bShow);
