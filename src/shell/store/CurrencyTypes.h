#pragma once
// The store's currencies and amounts. Coins are the save record's balance;
// Other is the second currency some items yield, kept beside it.

#include <cstdint>

#include "shared/KitRecords.h"

namespace shell {

// Coins = 0, Other = 1; shared with the level rewards.
using shared::CurrencyTypes;
// "Coins", "Other": the names the store's messages use.
const char* ToString(CurrencyTypes currency);
// "coins", "gems": the currencies as the analytics resource events name them
// (the second currency is the game's gems).
const char* ResourceName(CurrencyTypes currency);

struct CurrencyData {
    CurrencyTypes Currency = CurrencyTypes::Coins;
    std::int32_t Amount = 0;

    CurrencyData() = default;
    CurrencyData(CurrencyTypes currency, std::int32_t amount) : Currency(currency), Amount(amount) {}
};

} // namespace shell
