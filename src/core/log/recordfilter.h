// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record filter: whether a record text is listed, given the settings of
// the filter controls.

#include <cstdint>
#include <string>
#include <string_view>

namespace morvel {

enum class FlagWanted { Any, N, Y };

struct FilterSettings {
    FlagWanted lotwQslRcvd = FlagWanted::Any;
    FlagWanted eqslQslRcvd = FlagWanted::Any;
    FlagWanted eqslQslSent = FlagWanted::Any;
    FlagWanted qslRcvd = FlagWanted::Any;
    FlagWanted qslSent = FlagWanted::Any;
    // Mode, band and continent are compared as they stand; the read command
    // upper-cases them before the first record.
    std::string mode;
    std::string band;
    std::string cont;
    std::string dxcc;
    std::string from; // YYYYMMDD
    std::string until; // YYYYMMDD, inclusive
};

// One confirmation field: with N wanted only the value "N" passes, with Y
// wanted only "Y".
bool ConfirmFlagTest(std::string_view record, bool nWanted, bool yWanted, std::string_view tag);

// Throws ConversionError for a date bound or a record date that is no number.
bool PassesFilter(std::string_view record, const FilterSettings& settings);

} // namespace morvel
