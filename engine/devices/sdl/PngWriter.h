// CPngWriter: writes an SDL surface of any pixel format as an 8-bit RGB PNG
// file with libpng (screenshots).
#pragma once

struct SDL_Surface;

class CPngWriter {
public:
    // 1 when the whole file was written; a partial file is removed.
    static int StaticWrite(const char* szFileName, SDL_Surface* pSurface);
};
