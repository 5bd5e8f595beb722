// The main of every Qt test program: one QApplication, then GoogleTest.
#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "app/scene/playSfx.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Per-user folders go to a throw-away place, never the real profile.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // Sounds never reach the machine's audio device; the sound tests bring their own output.
    tevro::scene::sfxPlayer().setOutputFactory({});
    return RUN_ALL_TESTS();
}
