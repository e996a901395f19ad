/*
 * Registers an animation resource class whose loads always report failure.
 */
#include "engine/3d/Animation.h"

ENGINE_IMPLEMENT_CLASS(CAnimation, CResource)

int CAnimation::Init(CFileSystem*, const char*, void*) { return 0; }

void CAnimation::Exit() {}
