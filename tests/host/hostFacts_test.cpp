// The probe records from fixed facts: memory, processors, the OS line,
// host names and paths, and the records' JSON.
#include <gtest/gtest.h>

#include "host/hostFacts.h"
#include "host/hostProbes.h"

namespace tevro {
namespace {

// Feeds fixed facts to the functions that build the hardware, device and location records, and
// compares the resulting fields, text lines and JSON. The parsers for os-release, cpuinfo and
// UTF-16 are tested on literal texts, so these results don't depend on the machine. Only the last
// test probes the real one.
TEST(HardwareInfo, MemoryIsWholeMebibytes) {
    // Sizes are divided by 1048576 and rounded down: 17179869184 gives 16384, and one byte short
    // of a mebibyte gives 0. Zero bytes means the size is unknown and becomes null, not 0.
    const std::vector<std::pair<std::uint64_t, std::optional<std::int64_t>>> cases = {
        {17179869184ull, 16384}, {1048575, 0}, {1048576, 1}, {0, std::nullopt}};
    for (const auto& [bytes, mb] : cases)
        EXPECT_EQ(makeHardwareInfo(bytes, {"cpu"}).totalMemoryMb, mb) << bytes;
}

// The brand comes from the first processor and the core count from the length of the list. With an
// empty list the count is null, not 0.
TEST(HardwareInfo, BrandIsTrimmedAndBlankIsNull) {
    EXPECT_EQ(makeHardwareInfo(1, {"  Intel(R) Core(TM) i7   ", "x"}).cpuBrand,
              "Intel(R) Core(TM) i7");
    EXPECT_EQ(makeHardwareInfo(1, {"     "}).cpuBrand, std::nullopt);
    EXPECT_EQ(makeHardwareInfo(1, {"a", "b", "c"}).cpuCores, 3);
    const HardwareInfo none = makeHardwareInfo(0, {});
    EXPECT_EQ(toJson(none).dump(), R"({"totalMemoryMb":null,"cpuBrand":null,"cpuCores":null})");
}

TEST(OsLine, FormsTheOneLineDescription) {
    struct Case {
        OsFacts facts;
        const char* line;
    };
    // For major version 10, build 22000 and up is named "Windows 11" followed by the edition id,
    // since the product name passed in still says Windows 10. Build 21999 and version 6 keep the
    // product name. Missing facts drop out of the line, except the bitness, which is then called
    // unknown.
    const std::vector<Case> cases = {
        {{"Windows", "10.0.19045", "Windows 10 Pro", std::nullopt, 64},
         "Windows 10.0.19045 (Windows 10 Pro) [64-bit]"},
        {{"Windows", "10.0.22631", windowsEdition("Windows 10 Pro", "Professional", 10, 22631),
          std::nullopt, 64},
         "Windows 10.0.22631 (Windows 11 Professional) [64-bit]"},
        {{"Windows", "10.0.22000", windowsEdition("Windows 10 Home", "Core", 10, 22000),
          std::nullopt, 64},
         "Windows 10.0.22000 (Windows 11 Core) [64-bit]"},
        {{"Windows", "10.0.21999", windowsEdition("Windows 10 Home", "Core", 10, 21999),
          std::nullopt, 32},
         "Windows 10.0.21999 (Windows 10 Home) [32-bit]"},
        {{"Windows", "6.1.7601", windowsEdition("Windows 7 Ultimate", "Ultimate", 6, 7601),
          std::nullopt, 64},
         "Windows 6.1.7601 (Windows 7 Ultimate) [64-bit]"},
        {{"Windows", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
         "Windows [unknown bitness]"},
        {{"Debian GNU/Linux", "12", std::nullopt, "bookworm", 64},
         "Debian GNU/Linux 12 (bookworm) [64-bit]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatOsLine(c.facts), c.line);
}

TEST(OsLine, ReadsOsRelease) {
    // Quotes around values are removed and the comment line is skipped. An empty file still yields
    // the name "Linux".
    const OsRelease release = parseOsRelease(
        "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
        "VERSION_ID=\"12\"\n# comment\nVERSION_CODENAME=bookworm\n");
    EXPECT_EQ(release.name, "Debian GNU/Linux");
    EXPECT_EQ(release.versionId, "12");
    EXPECT_EQ(release.codename, "bookworm");
    EXPECT_EQ(parseOsRelease("").name, "Linux");
}

TEST(CpuInfo, OneBrandPerListedProcessor) {
    const std::string text =
        "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Xeon(R)  \n\n"
        "processor\t: 1\nmodel name\t: Intel(R) Xeon(R)  \n\nprocessor\t: 2\nBogoMIPS\t: 100\n";
    const auto brands = parseCpuInfo(text);
    ASSERT_EQ(brands.size(), 3u);
    // The parser keeps trailing spaces; trimming is left to makeHardwareInfo.
    EXPECT_EQ(brands[0], "Intel(R) Xeon(R)  ");
    // A processor without a model name still gets an empty entry, so the number of entries stays
    // right as the core count.
    EXPECT_EQ(brands[2], "");
}

TEST(DeviceInfo, HostNamesAndTheVersion) {
    const OsFacts os{"Windows", "10.0.1", std::nullopt, std::nullopt, 64};
    EXPECT_EQ(makeDeviceInfo(std::nullopt, os).deviceName, "unknown");
    EXPECT_EQ(makeDeviceInfo("作業場-PC", os).deviceName, "作業場-PC");
    // Only the part before the first dot is kept.
    EXPECT_EQ(shortHostName("bench.example.org"), "bench");
    EXPECT_EQ(toJson(makeDeviceInfo("pc", os)).dump(),
              R"({"deviceName":"pc","osName":"Windows 10.0.1 [64-bit]","appVersion":"4.1.7"})");
}

TEST(Utf16, UnpairedSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(utf16ToUtf8(u"作業場"), "作業場");
    EXPECT_EQ(utf16ToUtf8(u"\U0001FAB5"), "\U0001FAB5");
    // 0xD800 is followed by a letter instead of a low surrogate, and 0xDC00 has no high one before
    // it.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00};
    // Each lone surrogate becomes the three bytes EF BF BD. The expected text is split because a b
    // right after \xBD would be read as another hex digit.
    EXPECT_EQ(utf16ToUtf8(std::u16string_view(lone, 4)),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
}

TEST(AppLocation, AlwaysOkWithThePathOrEmpty) {
    EXPECT_EQ(toJson(makeAppLocation(std::nullopt)).dump(),
              R"({"ok":true,"reason":null,"path":""})");
    EXPECT_EQ(makeAppLocation("/opt/棚/tevro4").path, "/opt/棚/tevro4");
}

// Needs a 64-bit system and a test program whose path ends in test_host.
TEST(Probes, ThisMachineAnswersEveryKey) {
    const Json device = toJson(probeDeviceInfo());
    EXPECT_FALSE(device["deviceName"].get<std::string>().empty());
    EXPECT_NE(device["osName"].get<std::string>().find("[64-bit]"), std::string::npos);
    const HardwareInfo hardware = probeHardwareInfo();
    EXPECT_GT(hardware.totalMemoryMb.value_or(0), 0);
    EXPECT_GT(hardware.cpuCores.value_or(0), 0);
    EXPECT_TRUE(probeAppLocation().path.ends_with("test_host"));
}

}  // namespace
}  // namespace tevro
