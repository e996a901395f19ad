// 3D resource classes without a file format of their own yet: meshes,
// skeletons and animations are registered so that games can create them by
// name and the render device's interface can name them, but loading one
// reports that there is nothing to load. MESH pairs a mesh with its world
// matrix for the render device's batched draw.
#pragma once

#include "engine/3d/Matrix4.h"
#include "engine/core/Resource.h"

class CMesh : public CResource {
    ENGINE_DECLARE_CLASS(CMesh)

protected:
    int Init(CFileSystem* pFS, const char* szFileName, void* pParam) override;
    void Exit() override;
};

// One entry of a batched mesh draw: the mesh (not owned) and its world matrix.
struct MESH {
    CMesh* pMesh;
    CMatrix4 mWorld;
};
