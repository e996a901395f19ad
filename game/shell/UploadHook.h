// The shell's door to the score upload: command 202 of the results screen
// calls GameRunUploadDialog with the game, which shows the modal upload
// dialog for player 0's result and returns when it is closed. The upload
// subsystem supplies the function; until it is linked in, a weak default
// logs that uploading is unavailable and returns 0.
#pragma once

class CKelvadon;

// 1 when the dialog ran, 0 when no upload is available.
int GameRunUploadDialog(CKelvadon* pGame);
