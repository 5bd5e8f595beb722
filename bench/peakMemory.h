// The resident memory a piece of work adds at its peak, from Linux's own
// high-water mark (reset before the work, read after it); 0 elsewhere. Memory
// freed before is handed back first, or the work would reuse it unseen.
#pragma once

#include <malloc.h>

#include <fstream>
#include <string>

namespace tevro::bench {

// VmRSS or VmHWM of this process in kB; 0 when unreadable.
inline long residentKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return 0;
}

class PeakMemory {
  public:
    // Starts a new high-water mark at what is resident now.
    PeakMemory() {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        _start = residentKb("VmRSS");
    }
    double addedMb() const {
        const long peak = residentKb("VmHWM");
        return peak > _start ? double(peak - _start) / 1024 : 0;
    }

  private:
    long _start = 0;
};

}  // namespace tevro::bench
