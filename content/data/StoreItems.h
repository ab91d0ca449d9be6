#pragma once
// The store's items: gems (the store's second currency) for coins.

#include <vector>

#include "shell/store/VirtualItem.h"

namespace content {

const std::vector<shell::VirtualItem>& storeItems();

} // namespace content
