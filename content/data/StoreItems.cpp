#include "content/data/StoreItems.h"

namespace content {

namespace {
constexpr engine::ui::Color kGem{0.35f, 0.85f, 0.95f, 1};
constexpr engine::ui::Color kRuby{0.95f, 0.35f, 0.5f, 1};
constexpr engine::ui::Color kAmethyst{0.7f, 0.45f, 1, 1};
constexpr engine::ui::Color kGold{1, 0.82f, 0.25f, 1};
} // namespace

const std::vector<shell::VirtualItem>& storeItems() {
    using shell::CurrencyTypes;
    // The card shows only the name and the price, so the name says what a pack holds.
    static const std::vector<shell::VirtualItem> items{
        {"1 Gem", "One gem.", {"circle", kGem}, {CurrencyTypes::Coins, 20}, {CurrencyTypes::Other, 1}},
        {"5 Gems", "A handful of gems.", {"circle", kRuby}, {CurrencyTypes::Coins, 90}, {CurrencyTypes::Other, 5}},
        {"25 Gems", "A chest of gems.", {"circle", kAmethyst}, {CurrencyTypes::Coins, 400}, {CurrencyTypes::Other, 25}},
        {"100 Gems", "More gems than you can spin.", {"circle", kGold}, {CurrencyTypes::Coins, 1500},
         {CurrencyTypes::Other, 100}},
    };
    return items;
}

} // namespace content
