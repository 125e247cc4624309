#pragma once
// Sends key presses to a widget as the keyboard would (press and release), for widget tests.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

inline void SendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

// Types the characters one by one (Latin-1 text: each character's key is its upper-case code).
inline void SendText(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        SendKey(widget, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}
