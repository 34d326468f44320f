#pragma once
// Answers the real print dialog (Qt's, as the program shows it) from the event loop, as a user would:
// "Print to File (PDF)" chosen, the file name typed, then a mouse press on the accept button; or one
// on Cancel. Armed before the command that opens the dialog, it looks among the top-level windows
// until the dialog shows. The dialog is saved as a screenshot under its title (Screenshot.h).
#include "tests/support/DialogDriver.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTimer>

#include <memory>
#include <string>

struct SeenPrintDialog {
    bool shown = false;
    QString title;
    int minPage = 0;
    int maxPage = 0;
};

// An empty path cancels the dialog. Gives up after about five seconds, so a dialog that never shows
// fails the test instead of hanging it.
inline std::shared_ptr<SeenPrintDialog> AnswerNextPrintDialog(const std::string& pdfPath) {
    auto seen = std::make_shared<SeenPrintDialog>();
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, seen, tries, pdfPath] {
        QPrintDialog* dialog = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<QPrintDialog*>(top); candidate && candidate->isVisible())
                dialog = candidate;
        if (!dialog) {
            if (++*tries > 500)
                timer->deleteLater();
            return;
        }
        timer->stop();
        timer->deleteLater();
        seen->shown = true;
        seen->title = dialog->windowTitle();
        seen->minPage = dialog->minPage();
        seen->maxPage = dialog->maxPage();
        const auto press = [dialog](QDialogButtonBox::ButtonRole role, const char* what) {
            QAbstractButton* button = nullptr;
            if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
                for (QAbstractButton* candidate : buttons->buttons())
                    if (buttons->buttonRole(candidate) == role)
                        button = candidate;
            ASSERT_NE(button, nullptr) << "the print dialog has no " << what << " button";
            ui::ClickIn(dialog, button, button->rect().center(), std::string("the print dialog's ") + what);
        };
        if (pdfPath.empty()) {
            press(QDialogButtonBox::RejectRole, "Cancel");
            return;
        }
        // The file entry comes last in the printer list, after any system printers.
        if (auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers")))
            printers->setCurrentIndex(printers->count() - 1);
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
            name->setText(QString::fromStdString(pdfPath));
        ui::Screenshot(dialog,
                       "print-dialog-" + dialog->windowTitle().replace(' ', '-').toLower().toStdString());
        press(QDialogButtonBox::AcceptRole, "accept");
    });
    timer->start(10);
    return seen;
}
