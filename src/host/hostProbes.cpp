// Platform probes. Every failure falls back to a value; nothing is logged.
#include "host/hostProbes.h"

#include <fstream>
#include <sstream>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#endif

namespace tevro {
namespace {

// Asks the running platform for its facts and passes them to the make functions of hostFacts.
// Windows and Linux each define the same five probes, hostName, osFacts, totalMemory, cpuBrands
// and programPath, so the public functions at the end need no platform switch. A failed query
// yields an empty optional, a zero or an empty text, which the make functions know how to read.
// The command set built last runs these probes when its callbacks are called.
std::optional<std::string> readText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    // Copies up to the end of the stream without asking for a size first, which suits /proc files,
    // whose reported size is zero.
    text << in.rdbuf();
    return text.str();
}

constexpr int pointerBits() {
    return sizeof(void*) == 8 ? 64 : 32;
}

#ifdef _WIN32

std::optional<std::string> registryText(const wchar_t* name) {
    wchar_t buffer[256];
    // The size is in bytes, not characters. A value that does not fit makes the call fail and
    // reads as absent.
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", name,
                     RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return utf16ToUtf8(
        std::u16string_view(reinterpret_cast<const char16_t*>(buffer), wcsnlen(buffer, 256)));
}

std::optional<std::string> hostName() {
    DWORD length = 0;
    // The first call fails on purpose and reports the needed length, terminator included; the
    // second sets the length without it, hence the resize.
    GetComputerNameExW(ComputerNamePhysicalDnsHostname, nullptr, &length);
    if (length == 0)
        return std::nullopt;
    std::wstring name(length, L'\0');
    if (!GetComputerNameExW(ComputerNamePhysicalDnsHostname, name.data(), &length))
        return std::nullopt;
    name.resize(length);
    return utf16ToUtf8(
        std::u16string_view(reinterpret_cast<const char16_t*>(name.data()), name.size()));
}

OsFacts osFacts() {
    OsFacts facts{"Windows", std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    // RtlGetVersion reports the real version, unlike GetVersionEx under compatibility shims.
    using RtlGetVersionFn = LONG(WINAPI*)(PRTL_OSVERSIONINFOW);
    OSVERSIONINFOW info{};
    // The call reads this field to learn which structure it was given, so it is set beforehand.
    info.dwOSVersionInfoSize = sizeof info;
    const auto rtlGetVersion = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    // Zero is the success status. On failure both version and edition stay empty, since the
    // edition depends on the build number.
    if (rtlGetVersion && rtlGetVersion(&info) == 0) {
        facts.version = std::to_string(info.dwMajorVersion) + "." +
                        std::to_string(info.dwMinorVersion) + "." +
                        std::to_string(info.dwBuildNumber);
        facts.edition = windowsEdition(registryText(L"ProductName"), registryText(L"EditionID"),
                                       info.dwMajorVersion, info.dwBuildNumber);
    }
    BOOL wow64 = FALSE;
    // A 32-bit program under WOW64 runs on a 64-bit system, so the pointer size alone would report
    // 32 there.
    facts.bitness =
        pointerBits() == 64 || (IsWow64Process(GetCurrentProcess(), &wow64) && wow64) ? 64 : 32;
    return facts;
}

std::uint64_t totalMemory() {
    MEMORYSTATUSEX status{};
    // GlobalMemoryStatusEx fails unless the structure's length is filled in first.
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

std::vector<std::string> cpuBrands() {
    // Reads the brand of processor 0 once; the list below repeats it for each processor, as
    // makeHardwareInfo takes the brand from the front and the count from the length. An unreadable
    // brand still leaves a correct count.
    const auto brand = [] {
        HKEY key;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
                          0, KEY_READ, &key) != ERROR_SUCCESS) {
            return std::string();
        }
        wchar_t buffer[256];
        DWORD size = sizeof buffer;
        std::string text;
        if (RegGetValueW(key, nullptr, L"ProcessorNameString", RRF_RT_REG_SZ, nullptr, buffer,
                         &size) == ERROR_SUCCESS) {
            text = utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(buffer),
                                                   wcsnlen(buffer, 256)));
        }
        RegCloseKey(key);
        return text;
    }();
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return std::vector<std::string>(info.dwNumberOfProcessors, brand);
}

std::optional<std::string> programPath() {
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return std::nullopt;
        // A result equal to the buffer size means the path was cut off, so the buffer doubles,
        // from 260 to 520 and on, until the path fits with room to spare.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return utf16ToUtf8(
        std::u16string_view(reinterpret_cast<const char16_t*>(path.data()), path.size()));
}

#else

std::optional<std::string> hostName() {
    // The zeroed buffer and the size less one keep a terminator in place even when the name fills
    // the space.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return std::nullopt;
    return shortHostName(name);
}

OsFacts osFacts() {
    // The pointer size is a first guess that the machine name below may replace.
    OsFacts facts{"Linux", std::nullopt, std::nullopt, std::nullopt, pointerBits()};
    utsname uts{};
    const bool haveUname = uname(&uts) == 0;
    if (const auto text = readText("/etc/os-release")) {
        const OsRelease release = parseOsRelease(*text);
        facts.type = release.name;
        facts.version = release.versionId;
        facts.codename = release.codename;
    } else if (haveUname) {
        // Without os-release the kernel release serves as the version and the type stays "Linux".
        facts.version = std::string(uts.release);
    }
    if (haveUname) {
        const std::string machine = uts.machine;
        // The kernel's machine name describes the system rather than this program: a 32-bit build
        // on "x86_64" reports 64. "i686" and "armv7l" give 32, and an unlisted name keeps the
        // pointer size.
        if (machine == "x86_64" || machine == "aarch64" || machine == "ppc64le" ||
            machine == "riscv64" || machine == "s390x") {
            facts.bitness = 64;
        } else if (machine.starts_with("i") || machine.starts_with("arm")) {
            facts.bitness = 32;
        }
    }
    return facts;
}

std::uint64_t totalMemory() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return 0;
    // totalram counts units of mem_unit bytes. The cast comes before the product so that it is
    // formed in 64 bits.
    return static_cast<std::uint64_t>(info.totalram) * info.mem_unit;
}

std::vector<std::string> cpuBrands() {
    if (const auto text = readText("/proc/cpuinfo")) {
        auto brands = parseCpuInfo(*text);
        if (!brands.empty())
            return brands;
    }
    // hardware_concurrency may return 0, which gives an empty list and so no processor count.
    return std::vector<std::string>(std::thread::hardware_concurrency(), std::string());
}

std::optional<std::string> programPath() {
    std::string path(PATH_MAX, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0)
        return std::nullopt;
    // readlink writes no terminator, so the length comes from its result.
    path.resize(static_cast<std::size_t>(n));
    return path;
}

#endif

}  // namespace

DeviceInfo probeDeviceInfo() {
    return makeDeviceInfo(hostName(), osFacts());
}
HardwareInfo probeHardwareInfo() {
    return makeHardwareInfo(totalMemory(), cpuBrands());
}
AppLocationStatus probeAppLocation() {
    return makeAppLocation(programPath());
}

HostCommandSet probeCommandSet(SecretBackend& secrets) {
    HostCommandSet set;
    set.deviceInfo = [] { return toJson(probeDeviceInfo()); };
    set.hardwareInfo = [] { return toJson(probeHardwareInfo()); };
    set.appLocation = [] { return toJson(probeAppLocation()); };
    // Stored as a pointer, so the backend must outlive the set and its copies.
    set.secrets = &secrets;
    return set;
}

}  // namespace tevro
