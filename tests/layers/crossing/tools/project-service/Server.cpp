#include "shared/Records.h"
  #  include <shell/save/SaveData.h>
