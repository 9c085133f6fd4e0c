#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "app/continueprompt.h"
#include "help/help.h"
#include "platform/desktop.h"
#include "support/harness.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {
constexpr int Pets = 0;

struct Buttons {
    bool back, next, link;
};

Buttons buttonsOf(const Help &help) {
    return {help.ComBack->isEnabled(), help.ComNext->isEnabled(), !help.HyperLabel->isHidden()};
}

Module1 &petsQuiz(Harness &h) {
    for (int w = 0; w < 9; ++w)
        h.writeSound(QStringLiteral("Pets/Pets3%1.wav").arg(twoDigits(w)), 50 * 800);
    for (const char *s : {"gen110.wav", "FG001.wav"})
        h.writeSound(QString::fromLatin1(s), 1000);
    return h.startWithTopic(Pets, 9, 0, "0\r\n-1\r\n5\r\n7\r\n1500\r\n1\r\n0\r\n");
}
} // namespace

class TestHelp : public QObject {
    Q_OBJECT
private slots:
    void pagesAndButtons();
    void everyPageIsPrintable();
    void aPendingQuestionComesAfterClose();
    void thePromptDueBeforeHelpIsCancelled();
    void theLinkOpensTheGuideOnly();
};

void TestHelp::pagesAndButtons() {
    Harness h;
    Module1 &m = h.startWithTopic(Pets, 9);
    MainForm &f = m.mainForm();
    f.mnuHelp->trigger();
    Help &help = f.help();
    QVERIFY(help.isVisible() && help.isModal());
    h.clock.advance(20);
    QApplication::setActiveWindow(&help);
    QCOMPARE(help.HelpPage, 0);
    QVERIFY(help.ComNext->hasFocus());
    QCOMPARE(help.PageText->text(), helpPageText(0));
    QVERIFY(!buttonsOf(help).back && buttonsOf(help).next && !buttonsOf(help).link);

    for (int p = 1; p <= 5; ++p) {
        help.ComNext->click();
        QCOMPARE(help.HelpPage, p);
        QCOMPARE(help.PageText->text(), helpPageText(p));
    }
    QVERIFY(buttonsOf(help).back && !buttonsOf(help).next && buttonsOf(help).link);
    help.pageItems[1]->trigger();
    QCOMPARE(help.HelpPage, 1);
    QVERIFY(buttonsOf(help).back && buttonsOf(help).next && !buttonsOf(help).link);
    help.ComBack->click();
    QVERIFY(!buttonsOf(help).back && buttonsOf(help).next);
    help.pageItems[5]->trigger();
    QVERIFY(buttonsOf(help).back && !buttonsOf(help).next && buttonsOf(help).link);

    // Escape closes it; the next opening starts on the first page again.
    QTest::keyClick(&help, Qt::Key_Escape);
    QVERIFY(!help.isVisible());
    f.mnuHelp->trigger();
    h.clock.advance(20);
    QCOMPARE(help.HelpPage, 0);
    QVERIFY(!buttonsOf(help).back && !buttonsOf(help).link);
    help.ComClose->click();
    QVERIFY(!help.isVisible());
}

void TestHelp::everyPageIsPrintable() {
    const QStringList menu{"General", "Options", "Words/Quiz/Puzzle", "Memory/Snap", "Sentences", "About Lirabel"};
    Harness h;
    Module1 &m = h.startToChooser();
    Help &help = m.mainForm().help();
    for (int p = 0; p < HelpPageCount; ++p) {
        QCOMPARE(help.pageItems[p]->text(), menu[p]);
        const QStringList lines = helpPageText(p).split(QLatin1Char('\n'));
        QVERIFY(lines.size() > 5);
        QVERIFY2(lines.first().isEmpty(), "every page begins with an empty line");
        for (const QString &line : lines)
            QVERIFY2(line.size() <= 88, qPrintable(line));
        // Everything fits in the text's place above the buttons.
        help.choosePage(p);
        QVERIFY(help.PageText->sizeHint().height() <= help.ComNext->y());
    }
    QVERIFY(helpPageText(2).contains(QStringLiteral("\"Trouve un chat.\"")));
}

void TestHelp::aPendingQuestionComesAfterClose() {
    Harness h;
    Module1 &m = petsQuiz(h);
    MainForm &f = m.mainForm();
    h.scriptChoices({3, 0, 1, 2, 4, 5, 6, 7, 8}, 9);
    f.StartActivity(Activity::Quiz);
    h.clock.advance(400);
    QVERIFY(f.timers().TimerPause.enabled());
    f.mnuHelp->trigger();
    h.clock.advance(20);
    QCOMPARE(h.clock.armedCount(), 0);
    const int heard = h.sound.played.size();
    h.clock.advance(60000);
    QCOMPARE(h.sound.played.size(), heard);
    f.help().ComClose->click();
    QCOMPARE(h.msUntilHeard(QStringLiteral("Pets/Pets303.wav")), 750);
    h.untilReady();
    QVERIFY(m.InputReady);
}

void TestHelp::thePromptDueBeforeHelpIsCancelled() {
    Harness h;
    Module1 &m = petsQuiz(h);
    MainForm &f = m.mainForm();
    f.StartActivity(Activity::Quiz);
    f.StopAllTimers();
    f.endActivity(QStringLiteral("gen110.wav"), 3000);
    h.clock.advance(1000);
    f.mnuHelp->trigger();
    h.clock.advance(20);
    f.help().ComClose->click();
    h.clock.advance(60000);
    QVERIFY(h.sound.played.filter(QStringLiteral("FG001.wav")).isEmpty());
    QVERIFY(!f.continueBox().isVisible());
}

void TestHelp::theLinkOpensTheGuideOnly() {
    Harness h;
    Module1 &m = h.startToChooser();
    Help &help = m.mainForm().help();
    help.choosePage(5);
    const QColor blue = help.HyperLabel->palette().color(QPalette::WindowText);
    QTest::mouseClick(help.HyperLabel, Qt::LeftButton);
    QVERIFY(help.HyperLabel->palette().color(QPalette::WindowText) != blue);
    QCOMPARE(help.HyperLabel->cursor().shape(), Qt::WaitCursor);
    h.clock.advance(20);
    // The test's program folder has no guide: nothing is opened, the pointer
    // comes back all the same.
    QCOMPARE(help.openedLast, m.AppPath + QStringLiteral("README.md"));
    QVERIFY(!help.openedOk);
    QCOMPARE(help.HyperLabel->cursor().shape(), Qt::BitmapCursor);

    // Only web pages and files that are there are ever handed to the system.
    for (const char *refused : {"javascript:alert(1)", "ftp://example.org/x", "file:///no/such/guide.html",
                                "/no/such/guide.html", "mailto:a@b.c", "relative/README.md"})
        QVERIFY2(!openWebAddress(QString::fromLatin1(refused)), refused);
}

QTEST_MAIN(TestHelp)
#include "test_help.moc"
