// The system report's text, its memory and quality labels and the software-renderer markers.
#include <gtest/gtest.h>

#include "app/online/systemInfo.h"

namespace tevro {
namespace {

// Checks the system report's text and the labels that go into it. The fixture fills some facts and
// leaves others unset, so one report shows both real values and the word for unknown. The tests
// compare the whole text once, then vary single facts, and last call the label functions directly
// with edge values.
SystemInfo fixture() {
    SystemInfo info;
    info.appVersion = "4.1.7";
    info.osName = "Debian GNU/Linux 12 (bookworm)";
    info.gpu.renderer = "llvmpipe (LLVM 15.0.7, 256 bits)";
    info.gpu.vendor = "Mesa";
    // Derived from the renderer text rather than set by hand, so the warning line in the report
    // also depends on the marker check.
    info.gpu.isSoftwareRenderer = isSoftwareRendererText(*info.gpu.renderer);
    info.devicePixelRatio = 1.25;
    // Step 2 of the manual quality reads as 1.25; this is separate from the pixel ratio above,
    // which happens to have the same value.
    info.graphicsQuality = graphicsQualityLabel(GraphicsQuality::Manual, 2);
    info.cpuCores = 8;
    info.totalMemoryMb = 16384;
    info.screen = "1920 x 1080";
    info.language = "ja-JP";
    return info;
}

TEST(FormatSystemInfoText, MatchesTheGoldenReport) {
    // The facts the fixture leaves unset (WebGL, drawing resolution, FPS and CPU) keep their lines
    // and read 不明. The last line has no line break after it.
    const std::string golden = "--- Tevrona V4 システム情報 ---\n"
                               "アプリバージョン: 4.1.7\n"
                               "OS: Debian GNU/Linux 12 (bookworm)\n"
                               "GPU: llvmpipe (LLVM 15.0.7, 256 bits)\n"
                               "GPU ベンダー: Mesa\n"
                               "WebGL: 不明\n"
                               "※ GPU が使われていません (ソフトウェア描画)\n"
                               "描画品質: manual (1.25)\n"
                               "描画解像度: 不明\n"
                               "画面の拡大率: 1.25\n"
                               "画面解像度: 1920 x 1080\n"
                               "FPS: 不明\n"
                               "CPU: 不明\n"
                               "CPU コア数: 8\n"
                               "メモリ: 16.0 GB (16384 MB)\n"
                               "言語: ja-JP\n"
                               "------------------------------";
    EXPECT_EQ(formatSystemInfoText(fixture()), golden);
}

TEST(FormatSystemInfoText, AHardwareRendererHasNoSoftwareLineAndEmptyTextsAreUnknown) {
    SystemInfo info = fixture();
    // The vendor is present but empty, which must read as unknown just like a missing value.
    info.gpu = {std::string("NVIDIA GeForce RTX 3060"), std::string(""), std::string("4.6.0"), false};
    info.totalMemoryMb.reset();
    const std::string text = formatSystemInfoText(info);
    // In the full report this mark appears only on the software-drawing line, so its absence shows
    // that the line was left out.
    EXPECT_EQ(text.find("※"), std::string::npos);
    EXPECT_NE(text.find("GPU ベンダー: 不明\n"), std::string::npos);
    EXPECT_NE(text.find("メモリ: 不明\n"), std::string::npos);
}

TEST(SystemInfoLabels, MemoryQualityAndSoftwareMarkers) {
    EXPECT_EQ(memoryText(16384), "16.0 GB (16384 MB)");
    // A gigabyte counts as 1024 MB here: 1536 / 1024 = 1.5.
    EXPECT_EQ(memoryText(1536), "1.5 GB (1536 MB)");
    EXPECT_EQ(graphicsQualityLabel(GraphicsQuality::Manual, 2), "manual (1.25)");
    EXPECT_EQ(graphicsQualityLabel(GraphicsQuality::Manual, 1), "manual (1)");
    // A step outside the known ones gives a question mark instead of failing, and the automatic
    // mode ignores the step.
    EXPECT_EQ(graphicsQualityLabel(GraphicsQuality::Manual, 9), "manual (?)");
    EXPECT_EQ(graphicsQualityLabel(GraphicsQuality::Auto, 2), "auto");
    // Markers are found anywhere in the text and in any mix of cases.
    for (const char* software : {"Google SwIfTsHaDeR", "llvmpipe (LLVM 15.0.7, 256 bits)",
                                 "Microsoft Basic Render Driver", "Software Rasterizer"}) {
        EXPECT_TRUE(isSoftwareRendererText(software)) << software;
    }
    // "Mesa" alone is no marker, since hardware drivers carry it too; an empty text counts as
    // hardware.
    for (const char* hardware : {"", "AMD Radeon RX 6600", "Mesa Intel(R) UHD Graphics 620"}) {
        EXPECT_FALSE(isSoftwareRendererText(hardware)) << hardware;
    }
}

}  // namespace
}  // namespace tevro
