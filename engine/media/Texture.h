// CTexture: a CSurface that the render device uploads as a 3D texture. It
// loads exactly like a surface and has no data of its own.
#pragma once

#include "engine/media/Surface.h"

class CTexture : public CSurface {
    ENGINE_DECLARE_CLASS(CTexture)

public:
    CTexture();
    ~CTexture() override;
};
