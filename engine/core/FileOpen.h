// Opening the files the engine writes on its own account (the log, PNG
// screenshots, input records) without following a symbolic link planted in
// their place: a link there would let whoever planted it make the game
// overwrite or grow a file of the player's elsewhere. Only regular files are
// written; a FIFO, device or directory of that name is refused without
// blocking.
#pragma once

#include <cstdio>

// The file szPath opened for writing as a stdio stream: emptied, or, with
// bAppend, written at its end; created (mode 0644) when missing. Null, with
// errno set, when it is a symbolic link, not a regular file, or cannot be
// opened.
FILE* EngineOpenWriteNoFollow(const char* szPath, int bAppend);
