// Test fixture: a short sine tone encoded to Ogg Vorbis with libvorbisenc, so
// no binary sound file needs to live in the repository.
#pragma once

#include <vector>

// nFrames samples per channel at nRate Hz; channel c plays fHz * (c + 1).
std::vector<unsigned char> EncodeOggTone(int nChannels, long nRate, long nFrames, float fHz = 440.0f,
                                         float fQuality = 0.4f);
