// Arbitrary text typed into a length field, in each unit system: it reads as a
// finite length or as nothing, never throws; a length read shows as text that
// reads back to about the same length.
#include "require.h"

#include "core/records/units.h"

#include <cmath>
#include <string_view>

using tevro::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto system : {tevro::UnitSystem::Metric, tevro::UnitSystem::Imperial}) {
        const auto typed = tevro::parseLengthInput(text, {system});
        if (typed) {
            require(std::isfinite(*typed));
        }
    }
    const auto value = tevro::parseLengthText(text, 0.5);
    if (!value) {
        return 0;
    }
    require(std::isfinite(*value));
    // What the field then shows reads back within its rounding (tenths of a millimetre).
    if (std::fabs(*value) < 1e6) {
        tevro::LengthFormat format;
        format.unitOverride = tevro::UnitSystem::Metric;
        format.decimals = 1;
        const auto shown = tevro::parseLengthText(tevro::formatLength(*value, format), 0.5);
        require(shown && std::fabs(*shown - *value) <= 5.1e-5 + 1e-9 * std::fabs(*value));
    }
    return 0;
}
