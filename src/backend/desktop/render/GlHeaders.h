#pragma once
// The one place the OpenGL declarations come from (core 3.3 entry points are
// declared through SDL's glext with GL_GLEXT_PROTOTYPES, resolved by Mesa).

#include <SDL_opengl.h>
