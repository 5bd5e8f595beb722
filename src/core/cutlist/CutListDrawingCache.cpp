// Serials of the cut-list items' drawings.
#include "core/cutlist/CutListDrawingCache.h"

#include <atomic>

namespace tevro {

std::uint64_t CutListDrawingCache::nextSerial() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

}  // namespace tevro
