#include "match/Top.h"
#include "backend/null/NullBackend.h"
#include "mediation/core/Adwick.h"
