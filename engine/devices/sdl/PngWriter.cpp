/*
 * Converts the surface to packed RGB, streams it row by row through libpng and removes the file
 * again when a step after opening it fails.
 */
#include "engine/devices/sdl/PngWriter.h"

#include <SDL.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "engine/core/FileOpen.h"

int CPngWriter::StaticWrite(const char* szFileName, SDL_Surface* pSurface) {
    if (!szFileName || !*szFileName || !pSurface) return 0;
    // One conversion to bytes R, G, B keeps the libpng side format-free.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(pSurface, SDL_PIXELFORMAT_RGB24, 0);
    if (!rgb) return 0;
    FILE* f = EngineOpenWriteNoFollow(szFileName, 0);
    if (!f) {
        SDL_FreeSurface(rgb);
        return 0;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // volatile: the flag is read after a longjmp out of libpng.
    volatile int ok = 0;
    // libpng reports errors by jumping back to this setjmp, which then returns non-zero; the block
    // is skipped with ok still 0 and the cleanup below runs as usual.
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(rgb->w), static_cast<png_uint_32>(rgb->h), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        const unsigned char* row = static_cast<const unsigned char*>(rgb->pixels);
        // Rows are stepped by pitch, since SDL may pad them beyond w * 3 bytes.
        for (int y = 0; y < rgb->h; ++y) png_write_row(png, const_cast<png_bytep>(row + y * rgb->pitch));
        png_write_end(png, info);
        ok = 1;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Buffered data may reach the disk only now, so a failed close counts as a failed write.
    if (fclose(f) != 0) ok = 0;
    SDL_FreeSurface(rgb);
    if (!ok) remove(szFileName);
    return ok;
}
