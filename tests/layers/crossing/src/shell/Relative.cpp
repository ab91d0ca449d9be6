#include "../match/Top.h"
#include "Local.h"
