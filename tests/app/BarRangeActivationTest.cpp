// The cut, copy and paste dialogs under a real change of the active window: what the user typed,
// the choices and the field being typed in survive working in another window and coming back.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/TFMesureColler.h"
#include "app/TFMesureCopier.h"
#include "app/TFMesureCouper.h"
#include "tests/common/WindowActivation.h"

// Each case opens a fresh dialog, activates it, types into it, then works in another window and
// returns; the check runs only after the dialog is active again.
TEST(BarRangeDialogActivation, TypedValuesAndTheFocusSurviveAnotherWindow)
{
    struct Case {
        const char* name;
        // Builds and presets the dialog and hands it back as a std::unique_ptr<QDialog>, so the
        // loop can treat all three dialogs the same way.
        std::function<std::unique_ptr<QDialog>()> make;
        // Types into the opened dialog and returns the field that keeps the focus.
        std::function<QLineEdit*(QDialog&)> type;
        // Runs inside LeaveAndComeBack, after the return to the dialog, and reports failures with
        // the case's name.
        std::function<void(QDialog&)> check;
    };
    // Shared by copy and cut. The dynamic_cast to a reference throws std::bad_cast if the dialog
    // does not derive from TBarRangeDialog. MesFin is returned because it is the field typed last.
    auto typeRange = [](QDialog& d) {
        auto& r = dynamic_cast<TBarRangeDialog&>(d);
        r.MesDeb->setText(QStringLiteral("4"));
        r.MesFin->setText(QStringLiteral("9"));
        return r.MesFin;
    };
    // After the return, both typed bounds must remain, MesDeb must hold no selection, and
    // CloseAllowed must be set. The name labels which case failed.
    auto rangeKept = [](QDialog& d, const char* name) {
        auto& r = dynamic_cast<TBarRangeDialog&>(d);
        EXPECT_EQ(r.MesDeb->text(), QStringLiteral("4")) << name;
        EXPECT_EQ(r.MesFin->text(), QStringLiteral("9")) << name;
        EXPECT_FALSE(r.MesDeb->hasSelectedText()) << name;
        EXPECT_TRUE(r.CloseAllowed) << name;
    };
    const Case cases[] = {
        {"copy",
         [] {
             auto d = std::make_unique<TFMesureCopier>();
             d->ApplyLanguage();
             // The typed 4 and 9 replace whatever this preset puts in the range fields.
             d->Preset(2, 12);
             return std::unique_ptr<QDialog>(std::move(d));
         },
         [&](QDialog& d) {
             // The ToutesPistes choice is made before typing, so the check also shows that a radio
             // choice survives.
             dynamic_cast<TFMesureCopier&>(d).ToutesPistes->click();
             return typeRange(d);
         },
         [&](QDialog& d) {
             rangeKept(d, "copy");
             EXPECT_TRUE(dynamic_cast<TFMesureCopier&>(d).ToutesPistes->isChecked());
         }},
        {"cut",
         [] {
             auto d = std::make_unique<TFMesureCouper>();
             d->Preset(2, 12);
             return std::unique_ptr<QDialog>(std::move(d));
         },
         typeRange, [&](QDialog& d) { rangeKept(d, "cut"); }},
        {"paste",
         [] {
             auto d = std::make_unique<TFMesureColler>();
             d->Preset(TPasteRequest{2, false, 12, 3});
             return std::unique_ptr<QDialog>(std::move(d));
         },
         [](QDialog& d) {
             auto& p = dynamic_cast<TFMesureColler&>(d);
             // The OpEnd choice and the NbPasting count are both checked after the return.
             p.OpEnd->click();
             p.NbPasting->setText(QStringLiteral("7"));
             return p.NbPasting;
         },
         [](QDialog& d) {
             auto& p = dynamic_cast<TFMesureColler&>(d);
             EXPECT_EQ(p.NbPasting->text(), QStringLiteral("7"));
             EXPECT_TRUE(p.OpEnd->isChecked());
             EXPECT_TRUE(p.CloseAllowed);
         }},
    };

    // One other window is shown before the loop and is used as the place to go in every case.
    QWidget other;
    other.setWindowTitle(QStringLiteral("another window"));
    other.resize(200, 100);
    other.show();
    for (const Case& c : cases) {
        std::unique_ptr<QDialog> dialog = c.make();
        dialog->show();
        // ASSERT stops the whole test, so a dialog that cannot be activated also skips the cases
        // after it.
        ASSERT_TRUE(Activate(*dialog)) << c.name;
        QLineEdit* typing = c.type(*dialog);
        LeaveAndComeBack(*dialog, typing, other, c.name, [&] { c.check(*dialog); });
    }
}
