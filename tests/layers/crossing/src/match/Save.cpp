#include "shell/gameplay/PFM_GamePlay.h"
#include "shell/save/SaveData.h"
