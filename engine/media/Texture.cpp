/*
 * Derives a separate resource class from CSurface, adding no behaviour.
 */
#include "engine/media/Texture.h"

ENGINE_IMPLEMENT_CLASS(CTexture, CSurface)

CTexture::CTexture() {}

CTexture::~CTexture() {}
