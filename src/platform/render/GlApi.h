#pragma once

// The OpenGL 3.3 core functions, called directly: the library the renderer links exports every
// core entry point, and SDL makes the context current before any of them runs.
#include <GL/glcorearb.h>
