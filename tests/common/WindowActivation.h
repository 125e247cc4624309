#pragma once
// A real change of the program's active window, as a user makes it by clicking another window
// and then the first one again.

#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

#include "tests/common/EventLoopWait.h"

// Makes the window the program's active window, as a click on it does, and waits for the
// platform to report it.
inline bool Activate(QWidget& window)
{
    window.raise();
    window.activateWindow();
    RunUntil([&] { return QApplication::activeWindow() == &window; }, 5000);
    return QApplication::activeWindow() == &window;
}

// The user types into `typing` of the shown dialog, works in `other` and comes back, twice;
// `check` runs after each return, and the focus must still be in the field typed into.
inline void LeaveAndComeBack(QWidget& dialog, QLineEdit* typing, QWidget& other, const char* name,
                             const std::function<void()>& check)
{
    ASSERT_TRUE(Activate(dialog)) << name;
    typing->setFocus();
    typing->deselect();
    typing->end(false);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(Activate(other)) << name;
        ASSERT_TRUE(Activate(dialog)) << name;
        check();
        EXPECT_EQ(dialog.focusWidget(), typing) << name;
    }
}
