#pragma once

// The OpenGL 3.3 core functions, called directly: the library the renderer links exports every
// core entry point, and SDL makes the context current before any of them runs.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
