#pragma once
// OpenGL 3.3 core entry points. With GLVND (libOpenGL) every core function is
// exported directly, so prototypes replace a loader; the context itself comes
// from the window layer.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
