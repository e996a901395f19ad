// CSurfaceCacher: what a surface, sprite or font needs of whoever draws it,
// an upload of one surface ahead of its first draw. The render device
// implements it; media sits below the devices and sees them only through
// this interface, so a media resource never depends on a device header.
#pragma once

class CSurface;

class CSurfaceCacher {
public:
    virtual ~CSurfaceCacher() {}
    // Uploads the surface now so that its first draw costs nothing; null is
    // ignored.
    virtual void PreCacheSurface(CSurface* pSurface) = 0;
};
