// Sets the length unit in force for one test and clears it again.
#pragma once

#include "core/records/ModelEnvironment.h"

namespace tevro::test {

class LengthUnitScope {
  public:
    explicit LengthUnitScope(UnitMode mode) {
        ModelEnvironment environment;
        environment.unitSettings = [mode] { return UnitSettings{mode, mode, mode}; };
        setModelEnvironment(environment);
    }
    ~LengthUnitScope() { setModelEnvironment({}); }
    LengthUnitScope(const LengthUnitScope&) = delete;
    LengthUnitScope& operator=(const LengthUnitScope&) = delete;
};

}  // namespace tevro::test
