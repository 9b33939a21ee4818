// The tests of this program see the clerk's smallest screen: 1024x768 pixels at 150%, which
// leaves the widgets 683x512 of the pixels they count in. Qt reads the screen when the
// application starts (tests/app/QtTestEnvironment.cpp makes it), so it is set here first,
// whatever the environment says.
#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            QByteArray("offscreen:configfile=") + LEDRIX_FIXTURES_DIR "/screen-1024x768.json");
    qputenv("QT_SCALE_FACTOR", "1.5");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_ENABLE_HIGHDPI_SCALING");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
