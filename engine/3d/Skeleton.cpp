/*
 * Init refuses every load by returning 0; Exit releases nothing.
 */
#include "engine/3d/Skeleton.h"

ENGINE_IMPLEMENT_CLASS(CSkeleton, CResource)

int CSkeleton::Init(CFileSystem*, const char*, void*) { return 0; }

void CSkeleton::Exit() {}
