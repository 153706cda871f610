/*
 * Fixes the number behind each currency, so inserting or reordering names cannot shift existing
 * values.
 */
#pragma once

#include "base/JsonWire.h"

#include <cstdint>

namespace pitlune {

enum class QZCurrencyType : int32_t { SoftCurrency = 0, HardCurrency = 1, CCPoints = 2, LegacyPoints = 3 };
BASE_WIRE_ENUM(QZCurrencyType, SoftCurrency, HardCurrency, CCPoints, LegacyPoints)

}  // namespace pitlune
