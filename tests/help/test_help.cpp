/*
 * Tests the Help window through the test harness, on a manual clock and generated content. It
 * covers paging with Next, Back and the page menu, the size of each page's text, and how opening
 * Help stops the quiz's timers and sound until it closes. It also checks the guide link, the
 * addresses the system opener refuses, and that the Snap page states the rule a played game keeps.
 * petsQuiz sets up sounds and a topic for the two slots that need a running quiz to pause. The
 * last slot reads the guide page from disk and checks its fonts against the machine's font
 * database.
 */
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include "activities/snap.h"
#include "app/continueprompt.h"
#include "help/help.h"
#include "platform/desktop.h"
#include "support/harness.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {
// Index of the topic passed to startWithTopic by every slot that starts one.
constexpr int Pets = 0;

// Whether Back and Next are enabled and whether the guide link is shown, read together so one
// check covers a page's whole button state.
struct Buttons {
    bool back, next, link;
};

Buttons buttonsOf(const Help &help) {
    return {help.ComBack->isEnabled(), help.ComNext->isEnabled(), !help.HyperLabel->isHidden()};
}

// Nine word sounds, Pets/Pets300.wav to Pets308.wav, so each of the quiz's nine words has
// something to say. gen110.wav and FG001.wav are there for the slot that ends an activity and
// waits for the prompt.
Program &petsQuiz(Harness &h) {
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
    void thePromptDueBeforeHelpComesAfterIt();
    void theLinkOpensTheGuideOnly();
    void snapsRuleAsTheGamePlaysIt();
    void guideMarksAreInThePagesFont();
};

void TestHelp::pagesAndButtons() {
    Harness h;
    Program &m = h.startWithTopic(Pets, 9);
    MainForm &f = m.mainForm();
    f.mnuHelp->trigger();
    Help &help = f.help();
    QVERIFY(help.isVisible() && help.isModal());
    h.clock.advance(20);
    // A widget reports focus only inside the active window, so the dialog is made active before
    // Next's focus is checked.
    QApplication::setActiveWindow(&help);
    QCOMPARE(help.shownPage, 0);
    QVERIFY(help.ComNext->hasFocus());
    QCOMPARE(help.PageText->text(), help.pageAt(0).text);
    QVERIFY(!buttonsOf(help).back && buttonsOf(help).next && !buttonsOf(help).link);

    const int last = help.pageCount() - 1;
    // Next steps through every page in turn. On the last page Next is disabled and the link
    // appears.
    for (int p = 1; p <= last; ++p) {
        help.ComNext->click();
        QCOMPARE(help.shownPage, p);
        QCOMPARE(help.PageText->text(), help.pageAt(p).text);
    }
    QVERIFY(buttonsOf(help).back && !buttonsOf(help).next && buttonsOf(help).link);
    // The page menu jumps straight to a page. From the last page to page 1, both buttons come on
    // and the link goes, so the link belongs to the last page only.
    help.pageItems[1]->trigger();
    QCOMPARE(help.shownPage, 1);
    QVERIFY(buttonsOf(help).back && buttonsOf(help).next && !buttonsOf(help).link);
    help.ComBack->click();
    QVERIFY(!buttonsOf(help).back && buttonsOf(help).next);
    help.pageItems[std::size_t(last)]->trigger();
    QVERIFY(buttonsOf(help).back && !buttonsOf(help).next && buttonsOf(help).link);

    // Escape closes it; the next opening starts on the first page again.
    QTest::keyClick(&help, Qt::Key_Escape);
    QVERIFY(!help.isVisible());
    f.mnuHelp->trigger();
    h.clock.advance(20);
    QCOMPARE(help.shownPage, 0);
    QVERIFY(!buttonsOf(help).back && !buttonsOf(help).link);
    help.ComClose->click();
    QVERIFY(!help.isVisible());
}

void TestHelp::everyPageIsPrintable() {
    // The six menu captions in order. The page count must equal their number, and each pageItems
    // entry carries its caption.
    const QStringList menu{"General", "Options", "Words/Quiz/Puzzle", "Memory/Snap", "Sentences", "About Lirabel"};
    Harness h;
    Program &m = h.startToChooser();
    Help &help = m.mainForm().help();
    QCOMPARE(help.pageCount(), int(menu.size()));
    for (int p = 0; p < help.pageCount(); ++p) {
        QCOMPARE(help.pageItems[p]->text(), menu[p]);
        const QStringList lines = help.pageAt(p).text.split(QLatin1Char('\n'));
        QVERIFY(lines.size() > 5);
        QVERIFY2(lines.first().isEmpty(), "every page begins with an empty line");
        for (const QString &line : lines)
            QVERIFY2(line.size() <= 88, qPrintable(line));
        // Everything fits in the text's place above the buttons.
        help.choosePage(p);
        // The label's preferred height must stay above the top edge of Next, so no page runs under
        // the buttons.
        QVERIFY(help.PageText->sizeHint().height() <= help.ComNext->y());
    }
    QVERIFY(help.pageAt(2).text.contains(QStringLiteral("\"Trouve un chat.\"")));
    QVERIFY(
        help.pageAt(5).text.contains(QStringLiteral("GNU General Public License, version 3 or any\nlater version")));
}

void TestHelp::aPendingQuestionComesAfterClose() {
    Harness h;
    Program &m = petsQuiz(h);
    MainForm &f = m.mainForm();
    // The scripted choices put word 3 first, which is why Pets303.wav is the sound awaited once
    // Help closes.
    h.scriptChoices({3, 0, 1, 2, 4, 5, 6, 7, 8}, 9);
    f.StartActivity(Activity::Quiz);
    h.clock.advance(400);
    QVERIFY(f.timers().named(QStringLiteral("nextQuestion")).enabled());
    f.mnuHelp->trigger();
    h.clock.advance(20);
    // While Help is up no timer is armed on the manual clock, so the 60 s below must not play any
    // sound.
    QCOMPARE(h.clock.armedCount(), 0);
    const int heard = h.sound.played.size();
    h.clock.advance(60000);
    QCOMPARE(h.sound.played.size(), heard);
    f.help().ComClose->click();
    // Closing Help starts the pending question again, and its word is heard 750 ms later.
    QCOMPARE(h.msUntilHeard(QStringLiteral("Pets/Pets303.wav")), 750);
    h.untilReady();
    QVERIFY(m.InputReady);
}

void TestHelp::thePromptDueBeforeHelpComesAfterIt() {
    Harness h;
    Program &m = petsQuiz(h);
    MainForm &f = m.mainForm();
    f.StartActivity(Activity::Quiz);
    f.StopAllTimers();
    // Of the 3000 ms passed to endActivity, 1000 pass before Help opens. Neither FG001.wav nor the
    // continue box may appear during the 60 s under Help.
    f.endActivity(QStringLiteral("gen110.wav"), 3000);
    h.clock.advance(1000);
    f.mnuHelp->trigger();
    h.clock.advance(20);
    h.clock.advance(60000);
    QVERIFY(h.sound.played.filter(QStringLiteral("FG001.wav")).isEmpty());
    QVERIFY(!f.continueBox().isVisible());
    f.help().ComClose->click();
    // What was left of the wait runs after Help, and the pupil is asked.
    QVERIFY(h.msUntilHeard(QStringLiteral("FG001.wav")) > 0);
    QVERIFY(f.continueBox().isVisible());
}

void TestHelp::theLinkOpensTheGuideOnly() {
    Harness h;
    Program &m = h.startToChooser();
    Help &help = m.mainForm().help();
    help.choosePage(5);
    const QColor blue = help.HyperLabel->palette().color(QPalette::WindowText);
    // The click shows at once: the link changes colour and the pointer becomes a wait cursor. The
    // opening itself is handled 20 ms later on the manual clock.
    QTest::mouseClick(help.HyperLabel, Qt::LeftButton);
    QVERIFY(help.HyperLabel->palette().color(QPalette::WindowText) != blue);
    QCOMPARE(help.HyperLabel->cursor().shape(), Qt::WaitCursor);
    h.clock.advance(20);
    // The test's program folder has no guide: nothing is opened, the pointer
    // comes back all the same.
    QCOMPARE(help.openedLast, m.AppPath + QStringLiteral("README.md"));
    QVERIFY(!help.openedOk);
    // The pointer returns to the label's own bitmap cursor even though nothing was opened.
    QCOMPARE(help.HyperLabel->cursor().shape(), Qt::BitmapCursor);

    // Only web pages and files that are there are ever handed to the system.
    for (const char *refused : {"javascript:alert(1)", "ftp://example.org/x", "file:///no/such/guide.html",
                                "/no/such/guide.html", "mailto:a@b.c", "relative/README.md"})
        QVERIFY2(!openWebAddress(QString::fromLatin1(refused)), refused);
}

// The Memory/Snap page tells the rule a game shows: each picture change puts a
// point into the stake, and a key pressed on two different pictures gives the
// stake to the other player.
void TestHelp::snapsRuleAsTheGamePlaysIt() {
    Harness h;
    Program &m = h.startWithTopic(Pets, 9);
    m.Player1Name = QStringLiteral("Anne");
    m.Player2Name = QStringLiteral("Paul");
    m.Player1Key = 'Q';
    m.Player2Key = 'M';
    MainForm &f = m.mainForm();
    Snap &s = f.snap();
    f.activityItem(Activity::Snap)->trigger();
    s.startStopButton->click();
    QCOMPARE(s.rules().stake, 1);
    // Each snapTurn interval adds one point to the stake. The loop stops at the first tick where
    // right is non-negative and differs from left, after at most 40 ticks.
    for (int tick = 0; tick < 40 && (s.rules().right < 0 || s.rules().left == s.rules().right); ++tick) {
        const int stake = s.rules().stake;
        h.clock.advance(f.timers().named(QStringLiteral("snapTurn")).interval());
        QCOMPARE(s.rules().stake, stake + 1);
    }
    QVERIFY(s.rules().right >= 0 && s.rules().left != s.rules().right);
    const int stake = s.rules().stake, score1 = m.Score1, score2 = m.Score2;
    // Snap's 50 points are always split among the two scores and the stake.
    QCOMPARE(score1 + score2 + stake, 50);
    // A key pressed on two different pictures hands the whole stake to the other player, Paul, and
    // leaves the stake at 0.
    f.Form_KeyPress('q');
    QCOMPARE(m.Score1, score1);
    QCOMPARE(m.Score2, score2 + stake);
    QCOMPARE(s.rules().stake, 0);

    // Newlines become spaces, so sentences the page wraps across lines still match.
    const QString page = QString(f.help().pageAt(3).text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QVERIFY(page.contains(QStringLiteral("each change puts one point into the stake")));
    QVERIFY(page.contains(QStringLiteral("A key pressed when the pictures do not match gives the stake to the "
                                         "other player.")));
    QVERIFY(page.contains(QStringLiteral("if the stake reaches all 50, no-one wins.")));
}

// The guide as a browser shows it: every font it names first is one the machine
// has, and that font draws every character of the text set in it but the emoji
// (the colour emoji font draws those wherever they stand).
void TestHelp::guideMarksAreInThePagesFont() {
    QFile page(QStringLiteral(LIRABEL_GUIDE_PAGE));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    const QStringList installed = QFontDatabase::families();
    // Takes the first single-quoted family after each font-family. Every one of them must be
    // installed, and at least one must be named.
    static const QRegularExpression named(QStringLiteral("font-family:\\s*'([^']+)'"));
    int names = 0;
    for (const QRegularExpressionMatch &match : named.globalMatch(html)) {
        ++names;
        QVERIFY2(installed.contains(match.captured(1)), qPrintable(match.captured(1)));
    }
    QVERIFY(names > 0);

    QTextDocument doc;
    doc.setHtml(html);
    int marks = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Each fragment is checked against the first family its format names, which is the
            // font a browser tries first.
            const QStringList families = fragment.charFormat().fontFamilies().toStringList();
            QVERIFY(!families.isEmpty());
            QFont font;
            font.setFamily(families.first());
            const QFontMetrics metrics(font);
            for (const char32_t c : fragment.text().toUcs4()) {
                // ASCII is skipped, and so is everything from U+1F000 up and the emoji variation
                // selector U+FE0F, since the colour emoji font draws those.
                if (c < 0x80 || c >= 0x1F000 || c == 0xFE0F)
                    continue;
                marks += c == 0x25D0;
                // inFontUcs4 asks the font itself, not a fallback, whether it has the character.
                QVERIFY2(metrics.inFontUcs4(c), qPrintable(QStringLiteral("U+%1 in %2: %3")
                                                               .arg(uint(c), 4, 16, QLatin1Char('0'))
                                                               .arg(families.first(), fragment.text())));
            }
        }
    }
    // The school's voice mark is among them.
    QVERIFY(marks > 0);
}

// QTEST_MAIN, not the GUI-less form, because the dialog, menus and labels need a widget
// application.
QTEST_MAIN(TestHelp)
#include "test_help.moc"
