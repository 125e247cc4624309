// Test entry: a QApplication (offscreen platform under ctest) so widget and font code can run.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/AppDir.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitAppDir();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
