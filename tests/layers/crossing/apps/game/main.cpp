#include "project-service/Server.h"
#include "content/Scene.h"
