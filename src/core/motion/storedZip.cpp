// Stored zip entries, aligned to 64 bytes, with the central directory after them.
#include "core/motion/storedZip.h"

#include "core/motion/byteOrder.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>

namespace tevro {

namespace {

constexpr std::size_t ALIGNMENT = 64;
constexpr std::uint16_t PADDING_FIELD_ID = 0x1986;
// 1980-01-01 00:00, so the same scene gives the same bytes.
constexpr std::uint16_t DOS_TIME = 0;
constexpr std::uint16_t DOS_DATE = (1 << 5) | 1;

// Size of the extra field that puts the data of a local header at `offset` on
// the boundary; a field needs at least its 4-byte head.
std::size_t paddingFor(std::size_t offset, std::size_t nameSize) {
    const std::size_t dataStart = offset + 30 + nameSize;
    std::size_t pad = (ALIGNMENT - dataStart % ALIGNMENT) % ALIGNMENT;
    if (pad != 0 && pad < 4) {
        pad += ALIGNMENT;
    }
    return pad;
}

}  // namespace

std::string writeStoredZip(const std::vector<ZipEntry>& entries) {
    if (entries.size() > 0xFFFF) {
        throw std::runtime_error("too many files for one package");
    }
    std::string out, directory;
    for (const ZipEntry& entry : entries) {
        if (entry.data.size() >= 0xFFFFFFFFu || out.size() >= 0xFFFFFFFFu) {
            throw std::runtime_error("the package is too large");
        }
        const std::uint32_t crc = std::uint32_t(crc32(
            0L, reinterpret_cast<const Bytef*>(entry.data.data()), uInt(entry.data.size())));
        const std::uint32_t size = std::uint32_t(entry.data.size());
        const std::size_t offset = out.size();
        const std::size_t pad = paddingFor(offset, entry.name.size());
        const auto commonFields = [&](std::string& to) {
            bytes::putLe16(to, 20);  // version needed
            bytes::putLe16(to, 0);   // flags
            bytes::putLe16(to, 0);   // stored
            bytes::putLe16(to, DOS_TIME);
            bytes::putLe16(to, DOS_DATE);
            bytes::putLe32(to, crc);
            bytes::putLe32(to, size);
            bytes::putLe32(to, size);
            bytes::putLe16(to, std::uint32_t(entry.name.size()));
        };
        bytes::putLe32(out, 0x04034b50);
        commonFields(out);
        bytes::putLe16(out, std::uint32_t(pad));
        out += entry.name;
        if (pad > 0) {
            bytes::putLe16(out, PADDING_FIELD_ID);
            bytes::putLe16(out, std::uint32_t(pad - 4));
            out.append(pad - 4, '\0');
        }
        out += entry.data;

        bytes::putLe32(directory, 0x02014b50);
        bytes::putLe16(directory, 20);  // made by
        commonFields(directory);
        bytes::putLe16(directory, 0);  // extra
        bytes::putLe16(directory, 0);  // comment
        bytes::putLe16(directory, 0);  // disk
        bytes::putLe16(directory, 0);  // internal attributes
        bytes::putLe32(directory, 0);  // external attributes
        bytes::putLe32(directory, std::uint32_t(offset));
        directory += entry.name;
    }
    const std::size_t directoryOffset = out.size();
    out += directory;
    bytes::putLe32(out, 0x06054b50);
    bytes::putLe16(out, 0);
    bytes::putLe16(out, 0);
    bytes::putLe16(out, std::uint32_t(entries.size()));
    bytes::putLe16(out, std::uint32_t(entries.size()));
    bytes::putLe32(out, std::uint32_t(directory.size()));
    bytes::putLe32(out, std::uint32_t(directoryOffset));
    bytes::putLe16(out, 0);
    return out;
}

}  // namespace tevro
