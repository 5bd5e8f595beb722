// A zip archive of stored (uncompressed) entries whose data each begin on a
// 64-byte boundary, as USDZ packages require; the padding sits in the local
// header's extra field.
#pragma once

#include <string>
#include <vector>

namespace tevro {

struct ZipEntry {
    std::string name;
    std::string data;
};

std::string writeStoredZip(const std::vector<ZipEntry>& entries);

}  // namespace tevro
