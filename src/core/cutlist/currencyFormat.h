// Money as the program shows it: yen without decimals for a Japanese standard
// set, dollars with cents for a US one. The region defaults to that of the
// active standard set.
#pragma once

#include <optional>
#include <string>

namespace tevro {

struct CurrencyFormatOptions {
    std::optional<std::string> region;  // "ja-JP" or "en-US"; default the active region
    std::optional<int> decimals;        // default the region's
    bool withSymbol = true;
};

// "¥1,235" or "$1,234.50"; "—" for an amount that is not a finite number.
std::string formatCurrency(double amount, const CurrencyFormatOptions& options = {});
std::string currencySymbol(const std::optional<std::string>& region = std::nullopt);
int currencyDecimals(const std::optional<std::string>& region = std::nullopt);

}  // namespace tevro
