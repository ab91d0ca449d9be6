#include "shared/Records.h"
#include "engine/Engine.h"
#include "shell/core/GameManager.h"
#include <vector>
