// CSkeleton: registered so that games can create it by name; no file format exists
// yet, so loading one fails cleanly (StaticConstructResource returns null).
#pragma once

#include "engine/core/Resource.h"

class CSkeleton : public CResource {
    ENGINE_DECLARE_CLASS(CSkeleton)

protected:
    int Init(CFileSystem* pFS, const char* szFileName, void* pParam) override;
    void Exit() override;
};
