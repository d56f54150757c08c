// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Morvel's own texts name a number with its word in agreement: "1 record",
// "2 records", and no grouping of the digits.

#include <cstdint>
#include <string>
#include <string_view>

namespace morvel {

inline std::string Quantity(std::int64_t n, std::string_view one, std::string_view many)
{
    return std::to_string(n) + ' ' + std::string(n == 1 ? one : many);
}

} // namespace morvel
