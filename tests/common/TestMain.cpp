// Test entry: a QApplication (offscreen platform under ctest) so widget and font code can run.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/AppDir.h"
#include "render/MusicFont.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitAppDir();
    RegisterMusicFont();   // the music font and the text-font substitutions, as the program does
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
