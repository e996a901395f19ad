#include "engine/3d/Mesh.h"

ENGINE_IMPLEMENT_CLASS(CMesh, CResource)

// No mesh file format exists yet: refusing the load keeps a caller from
// drawing an empty object it believes loaded.
int CMesh::Init(CFileSystem*, const char*, void*) { return 0; }

void CMesh::Exit() {}
