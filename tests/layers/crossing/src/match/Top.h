#pragma once
#include "shell/core/GameManager.h"
#include "engine/Engine.h"
