// Arbitrary text as an object record: reading must refuse or succeed, never
// crash; what it accepts must write and read back to the same record.
#include "core/records/readObjectRecord.h"
#include "core/records/writeObjectRecord.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const tevro::Json plain =
        tevro::Json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
    if (plain.is_discarded()) {
        return 0;
    }
    auto result = tevro::readObjectRecord(plain);
    if (!result) {
        if (result.error.empty()) {
            std::abort();
        }
        return 0;
    }
    const tevro::Json written = tevro::writeObjectRecord(*result.record);
    auto again = tevro::readObjectRecord(written);
    if (!again || tevro::writeObjectRecord(*again.record) != written) {
        std::abort();
    }
    (void)written.dump();
    return 0;
}
