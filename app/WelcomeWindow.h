#pragma once
// The first-run language chooser TFWelcome: four buttons for the languages that carry a flag
// ("English", "Français", "Deutsch", "Español"; each enabled only when its language file is
// installed), a list of the other installed languages with an OK button, and a help button.
// It keeps its built-in captions: no language file is loaded yet when it runs.

#include <QDialog>
#include <QString>
#include <QStringList>

class QListWidget;
class QPushButton;
class QLabel;

// The four languages of the buttons, in button order.
QStringList WelcomeButtonLanguages();
// The languages the list offers: every name of languageNames other than the four.
QStringList WelcomeListLanguages(const QStringList& languageNames);
// The language chosen when the window closes: the language of the button pressed (1..4), else
// the selected list entry; empty when neither (the caller then takes the first language).
QString WelcomeChosenLanguage(int button, const QString& selectedEntry);

class TFWelcome : public QDialog {
    Q_OBJECT

public:
    explicit TFWelcome(const QStringList& languageNames, QWidget* parent = nullptr);

    // The language chosen (WelcomeChosenLanguage) once the window has closed.
    QString ChosenLanguage() const;
    int ChosenButton() const { return chosenButton_; }

    QPushButton* BitBtn[4] = {nullptr, nullptr, nullptr, nullptr};
    QListWidget* ListBox1 = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Aide = nullptr;
    QLabel* Label1 = nullptr;

private:
    void ButtonClick(int button);

    int chosenButton_ = 0;
};
