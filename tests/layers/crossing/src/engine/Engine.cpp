#include <engine/Engine.h>
