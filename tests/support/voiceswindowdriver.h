#pragma once
// Driving the teachers' window's file dialogs and questions as a teacher does:
// the file typed in and Save or Open clicked; a question answered by its button.

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "voices/voiceswindow.h"

namespace lirabel::test {

// Clicks button and picks path in the file dialog it opens.
inline void chooseFile(VoicesWindow &w, QPushButton *button, const QString &path) {
    button->click();
    QVERIFY(w.fileDialog);
    QVERIFY(w.fileDialog->isVisible());
    w.fileDialog->selectFile(path);
    auto *box = w.fileDialog->findChild<QDialogButtonBox *>();
    QVERIFY(box);
    QPushButton *go =
        box->button(QDialogButtonBox::Save) ? box->button(QDialogButtonBox::Save) : box->button(QDialogButtonBox::Open);
    QVERIFY(go && go->isEnabled());
    go->click();
    QTRY_VERIFY(!w.fileDialog);
}

// Answers the window's question with the button of that caption.
inline void answerQuestion(VoicesWindow &w, const QString &caption) {
    QVERIFY(w.question && w.question->isVisible());
    for (QAbstractButton *b : w.question->buttons())
        if (b->text().remove(QLatin1Char('&')) == caption) {
            b->click();
            QTRY_VERIFY(!w.question);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no button %1").arg(caption)));
}

} // namespace lirabel::test
