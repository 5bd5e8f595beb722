// How lengths, weights and volumes are shown: after the interface language, or fixed.
#pragma once

namespace tevro {

enum class UnitMode { Auto, Metric, Imperial };

}  // namespace tevro
