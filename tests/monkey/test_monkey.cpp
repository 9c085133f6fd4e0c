// The monkey run: the whole program in this process, on the manual clock and the
// generated content, under random clicks on every visible window, keys, menu
// commands, topic changes, clock advances and a sound device that comes and goes.
// After every event the rules that must always hold are checked; the first one
// broken stops the run with the seed and the event's number, so that it can be
// replayed:
//
//   SOAK_SEED=<seed> SOAK_EVENTS=<events> build/tests/monkey/test_monkey
//
// SOAK_TRACE=1 prints every event. Without SOAK_SEED the suite runs the fixed
// seeds below; `make soak` runs one long seed.

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <deque>
#include <random>
#include <set>

#include "activities/jigsawpieces.h"
#include "activities/memory.h"
#include "activities/puzzle.h"
#include "activities/questioncycle.h"
#include "activities/sentences.h"
#include "activities/snap.h"
#include "app/continueprompt.h"
#include "app/mainform.h"
#include "app/picturemenu.h"
#include "help/help.h"
#include "players/getnames.h"
#include "recorder/voicerecorder.h"
#include "support/harness.h"
#include "topics/catalogue.h"
#include "topics/getwords.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {

// The page each activity shows; 0: none of pages 1 to 5.
int pageOf(Activity a) {
    switch (a) {
    case Activity::None:
        return 0;
    case Activity::Words:
    case Activity::Quiz:
        return 1;
    case Activity::Puzzle:
        return 2;
    case Activity::Memory1:
    case Activity::Memory2:
        return 3;
    case Activity::Snap:
        return 4;
    case Activity::Sentences:
        return 5;
    }
    return -1;
}

bool usesQuestionCycle(Activity a) {
    return a == Activity::Quiz || a == Activity::Puzzle || a == Activity::Sentences;
}

QString activityName(Activity a) {
    static const char *names[] = {"Words", "Quiz", "Puzzle", "Memory1", "Memory2", "Snap", "Sentences"};
    return a == Activity::None ? QStringLiteral("None") : QString::fromLatin1(names[activityIndex(a)]);
}

struct NamedTimer {
    const char *name;
    Timer *timer;
};

class Monkey {
public:
    Monkey(const QString &pack, std::uint64_t seed) : seed_(seed), rng_(seed) {
        audio().inputs = {QStringLiteral("Microphone")};
        topUpRandom();
        m = &h.make(pack);
        soundsRoot_ = QDir(pack + QStringLiteral("/Sounds")).canonicalPath() + QLatin1Char('/');
        m->Main();
        form = &m->mainForm();
        FrameTimers &t = form->timers();
        timers_ = {{"TimerDelay1", &t.TimerDelay1}, {"TimerDelay2", &t.TimerDelay2},
                   {"TimerDelay3", &t.TimerDelay3}, {"TimerMenu", &t.TimerMenu},
                   {"TimerJigsaw", &t.TimerJigsaw}, {"TimerPause", &t.TimerPause},
                   {"TimerSnap", &t.TimerSnap},     {"TimerContinue", &t.TimerContinue},
                   {"TimerFlash", &t.TimerFlash},   {"TimerButtons", &t.TimerButtons},
                   {"SoundTimer1", &t.SoundTimer1}, {"SoundTimer2", &t.SoundTimer2},
                   {"SoundTimer3", &t.SoundTimer3}, {"Timer1", &t.Timer1},
                   {"Timer2", &t.Timer2},           {"Timer3", &t.Timer3},
                   {"Timer4", &t.Timer4},           {"Timer5", &t.Timer5},
                   {"Timer6", &t.Timer6},           {"TimerMusic", &t.TimerMusic}};
    }

    // Runs `events` events; returns the first rule broken, or an empty string.
    QString run(int events) {
        for (index_ = 0; index_ < events; ++index_) {
            topUpRandom();
            const QString what = step();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            remember(what);
            const QString broken = check();
            if (!broken.isEmpty())
                return broken;
            noteCoverage();
        }
        return {};
    }

    int eventIndex() const { return index_; }

    QString history() const {
        QString out = QStringLiteral("  windows open:");
        for (QWidget *w : visibleWindows())
            out += QLatin1Char(' ') + describe(w);
        out += QLatin1Char('\n');
        for (const QString &line : recent_)
            out += QStringLiteral("  ") + line + QLatin1Char('\n');
        return out;
    }

    // What the run reached.
    std::set<Activity> activitiesSeen;
    std::set<QString> topicsSeen;
    bool helpSeen = false, recorderSeen = false, continueSeen = false, snapPlayed = false;
    qint64 soundsHeard = 0;
    QByteArray fingerprint() const { return trace_.result().toHex().left(16); }

    Harness h;
    Module1 *m = nullptr;
    MainForm *form = nullptr;

private:
    ScriptedAudio &audio() { return h.audio; }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

    // The program's own draws come from the seed too.
    void topUpRandom() {
        while (h.random.script.size() < 256)
            h.random.push(std::uniform_real_distribution<double>(0, 1)(rng_));
    }

    static QList<QWidget *> visibleWindows() {
        QList<QWidget *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            // Tooltips come and go by the wall clock.
            if (w->isVisible() && w->windowHandle() && w->windowType() != Qt::ToolTip)
                out << w;
        // The order of topLevelWidgets() is a hash's: sorted, the run repeats.
        std::sort(out.begin(), out.end(), [](QWidget *a, QWidget *b) {
            const QString ka = QString::fromLatin1(a->metaObject()->className()) + a->windowTitle();
            const QString kb = QString::fromLatin1(b->metaObject()->className()) + b->windowTitle();
            if (ka != kb)
                return ka < kb;
            return a->geometry().topLeft().x() * 10000 + a->geometry().topLeft().y() <
                   b->geometry().topLeft().x() * 10000 + b->geometry().topLeft().y();
        });
        return out;
    }

    static QWidget *modalBox() {
        for (QWidget *w : visibleWindows())
            if (w->windowModality() == Qt::ApplicationModal)
                return w;
        return nullptr;
    }

    template <class T> static T *visible() {
        for (QWidget *w : visibleWindows())
            if (auto *t = qobject_cast<T *>(w))
                return t;
        return nullptr;
    }

    static QString describe(const QWidget *w) {
        if (!w)
            return QStringLiteral("-");
        QString d = QString::fromLatin1(w->metaObject()->className());
        if (auto *menu = qobject_cast<const QMenu *>(w))
            d += QStringLiteral(" '") + menu->title() + QLatin1Char('\'');
        else if (auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->text().isEmpty())
            d += QStringLiteral(" '") + b->text() + QLatin1Char('\'');
        else if (auto *l = qobject_cast<const QLabel *>(w); l && !l->text().isEmpty())
            d += QStringLiteral(" '") + l->text().left(20) + QLatin1Char('\'');
        return d;
    }

    // A click through the window system, as a pupil's: a window a modal box
    // blocks does not get it.
    QString clickAt(QWidget *window, QPoint pos, bool twice = false) {
        pos.setX(std::clamp(pos.x(), 0, window->width() - 1));
        pos.setY(std::clamp(pos.y(), 0, window->height() - 1));
        const QString what =
            describe(window) + QStringLiteral(" (%1,%2) ").arg(pos.x()).arg(pos.y()) + describe(window->childAt(pos));
        if (window == form && onEnd(pos))
            return QStringLiteral("click on End skipped");
        // The desktop makes the window clicked the active one (Qt hands that on to
        // the modal box that blocks it): keys go there next.
        if (!qobject_cast<QMenu *>(window) && QGuiApplication::focusWindow() != window->windowHandle()) {
            window->activateWindow();
            QCoreApplication::processEvents();
        }
        if (twice)
            QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, pos);
        else
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, pos);
        return (twice ? QStringLiteral("double-click ") : QStringLiteral("click ")) + what;
    }

    QString clickOn(QWidget *child, bool twice = false) {
        QWidget *window = child->window();
        return clickAt(window, child->mapTo(window, child->rect().center()), twice);
    }

    // End closes the program: the run would be over.
    bool onEnd(QPoint pos) const {
        QMenuBar *bar = form->menuBar();
        const QPoint inBar = bar->mapFrom(form, pos);
        return bar->rect().contains(inBar) && bar->actionGeometry(form->mnuEnd).contains(inBar);
    }

    QString step() {
        // Now and then a stretch of play, long enough for a game to reach its
        // end: mostly the game itself and time passing, a stray click or key.
        if (playing_ > 0) {
            --playing_;
            const int r = pick(100);
            if (r < 55)
                return playAlong();
            if (r < 90)
                return advanceClock();
            return r < 95 ? randomClick() : randomKey();
        }
        if (pick(200) == 0)
            playing_ = 100 + pick(400);
        const int r = pick(100);
        if (r < 34)
            return randomClick();
        if (r < 48)
            return randomKey();
        if (r < 56)
            return menuCommand();
        if (r < 62)
            return pictureMenuButton();
        if (r < 69)
            return chooseTopic();
        if (r < 73)
            return answerPlayers();
        if (r < 81)
            return playAlong();
        if (r < 93)
            return advanceClock();
        if (r < 95)
            return recorderButton();
        if (r < 97)
            return soundDevice();
        if (r < 98)
            return windowState();
        return closeBox();
    }

    QString randomClick() {
        const QList<QWidget *> windows = visibleWindows();
        if (windows.isEmpty())
            return advanceClock();
        QWidget *modal = modalBox();
        QWidget *w = modal && chance(0.7) ? modal : windows[pick(static_cast<int>(windows.size()))];
        // Half the clicks land on a control, half anywhere.
        const QList<QWidget *> children = w->findChildren<QWidget *>();
        QList<QWidget *> shown;
        for (QWidget *c : children)
            if (c->isVisible() && c->width() > 0 && c->height() > 0)
                shown << c;
        if (!shown.isEmpty() && chance(0.5))
            return clickOn(shown[pick(static_cast<int>(shown.size()))], chance(0.1));
        return clickAt(w, QPoint(pick(w->width()), pick(w->height())), chance(0.1));
    }

    QString randomKey() {
        // Keys go to the active window, and to none while there is none.
        QWindow *target = QGuiApplication::focusWindow();
        if (!target || !target->isVisible())
            return randomClick();
        Qt::Key key;
        QString text;
        Qt::KeyboardModifiers mods;
        const int r = pick(20);
        if (r < 8 && (m->Player1Key || m->Player2Key)) {
            // The players' own keys, as Snap is played.
            const int k = pick(2) ? m->Player1Key : m->Player2Key;
            key = k ? static_cast<Qt::Key>(k) : Qt::Key_A;
            text = QString(QChar(k ? k : 'A')).toLower();
        } else if (r < 13) {
            const int letter = pick(26);
            key = static_cast<Qt::Key>(Qt::Key_A + letter);
            text = QString(QChar('a' + letter));
        } else {
            static const struct {
                Qt::Key key;
                const char *text;
                Qt::KeyboardModifiers mods;
            } others[] = {
                {Qt::Key_Escape, "\x1b", {}},
                {Qt::Key_Return, "\r", {}},
                {Qt::Key_Space, " ", {}},
                {Qt::Key_Tab, "\t", {}},
                {Qt::Key_P, "\x10", Qt::ControlModifier},
                {Qt::Key_3, "3", {}},
                {Qt::Key_Backspace, "\b", {}},
                {Qt::Key_Eacute, "\xe9", {}},
            };
            const auto &o = others[pick(static_cast<int>(std::size(others)))];
            key = o.key;
            text = QString::fromLatin1(o.text);
            mods = o.mods;
        }
        const QString what = QStringLiteral("key %1 to %2").arg(QKeySequence(key | mods).toString(), target->title());
        QTest::sendKeyEvent(QTest::Click, target, key, text, mods);
        return what;
    }

    // An item of a menu, chosen as a pupil would: the menu bar opens the menu,
    // the item is clicked in it.
    QString menuCommand() {
        if (!form->isVisible() || modalBox())
            return randomClick();
        QMenuBar *bar = form->menuBar();
        const QList<QAction *> top = {form->mnuTopic,   form->mnuActivity->menuAction(),
                                      form->mnuPlayers, form->mnuSettings->menuAction(),
                                      form->mnuStars,   form->mnuHelp};
        QAction *a = top[pick(static_cast<int>(top.size()))];
        const QString first = clickAt(form, bar->mapTo(form, bar->actionGeometry(a).center()));
        QMenu *menu = a->menu();
        if (!menu || !menu->isVisible())
            return first;
        const QList<QAction *> items = menu->actions();
        QAction *item = items[pick(static_cast<int>(items.size()))];
        const QPoint at = menu->actionGeometry(item).center();
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, at);
        return first + QStringLiteral(", then '") + item->text() + QLatin1Char('\'');
    }

    QString pictureMenuButton() {
        PictureMenu *menu = form->pictureMenu();
        if (!menu || !menu->isVisible())
            return randomClick();
        return clickOn(menu->Button[static_cast<std::size_t>(pick(8))]);
    }

    QString chooseTopic() {
        auto *chooser = visible<GetWords>();
        if (!chooser) {
            if (!form->isVisible() || modalBox())
                return randomClick();
            QMenuBar *bar = form->menuBar();
            return clickAt(form, bar->mapTo(form, bar->actionGeometry(form->mnuTopic).center()));
        }
        // Half the time a topic not loaded yet, so that a short run sees them all.
        std::vector<int> unseen;
        for (int u = 0; u < TopicCount; ++u)
            if (!topicsSeen.count(QString::fromLatin1(Topics[u].code)))
                unseen.push_back(u);
        const bool fresh = !unseen.empty() && chance(0.5);
        const int t =
            fresh ? unseen[static_cast<std::size_t>(pick(static_cast<int>(unseen.size())))] : pick(TopicCount);
        QString what = clickOn(chooser->FileTitle[static_cast<std::size_t>(t)]);
        if (!chooser->isVisible())
            return what;
        switch (fresh ? 0 : pick(3)) {
        case 0:
            return what + QStringLiteral("; ") + clickOn(chooser->FileTitle[static_cast<std::size_t>(t)], true);
        case 1:
            return what + QStringLiteral("; ") + clickOn(chooser->Command1);
        default:
            return what;
        }
    }

    // Names typed into the players dialog, keys too when it asks for them, then OK.
    QString answerPlayers() {
        auto *box = visible<GetNames>();
        if (!box)
            return randomClick();
        static const char *names[] = {"ana", "paul", "lea", "tom"};
        QString what = QStringLiteral("players:");
        for (int i = 0; i < 4; ++i) {
            QLineEdit *edit = box->TextBox[static_cast<std::size_t>(i)];
            if (!edit->isVisible() || !box->isVisible() || (!edit->text().isEmpty() && chance(0.7)))
                continue;
            clickOn(edit);
            const QString typed = i < 2 ? QString::fromLatin1(names[pick(4)]) : QString(QChar('a' + pick(26)));
            for (QChar c : typed) {
                if (!box->isVisible() || !QGuiApplication::focusWindow())
                    break;
                QTest::sendKeyEvent(QTest::Click, QGuiApplication::focusWindow(),
                                    static_cast<Qt::Key>(Qt::Key_A + (c.unicode() - 'a')), QString(c), {});
            }
            what += QLatin1Char(' ') + typed;
        }
        if (box->isVisible() && chance(0.8))
            what += QStringLiteral("; ") + clickOn(box->Command1);
        return what;
    }

    // A pupil who plays the game: the right picture, the next sentence, a pair,
    // Snap's start button and keys, an answer to the continue prompt.
    QString playAlong() {
        ContinueBox &prompt = form->continueBox();
        if (prompt.isVisible())
            return clickOn(pick(2) ? prompt.CommandYes : prompt.CommandNo);
        if (modalBox() || !form->isVisible())
            return randomClick();
        const int asked = form->cycle().askedItem();
        switch (m->CurrentActivity) {
        case Activity::Quiz:
            if (m->InputReady)
                return clickOn(form->words().Picture1[static_cast<std::size_t>(asked)]);
            break;
        case Activity::Puzzle:
            if (m->InputReady) {
                Puzzle &p = form->puzzle();
                for (int j = 0; j < PiecesPerBox; ++j)
                    if (PictureBox *c = p.Cover[static_cast<std::size_t>(asked * PiecesPerBox + j)]; c->isVisible())
                        return clickOn(c);
            }
            break;
        case Activity::Sentences: {
            Sentences &s = form->sentences();
            if (s.ComNext->isVisible() && s.ComNext->isEnabled())
                return clickOn(s.ComNext);
            if (m->InputReady)
                return clickOn(s.SentencePicture[static_cast<std::size_t>(asked)]);
            break;
        }
        case Activity::Memory1:
        case Activity::Memory2: {
            MemoryGame &g = form->memory();
            if (!m->InputReady)
                break;
            std::vector<int> open;
            for (int b = 0; b < 18; ++b)
                if (!g.BoxFound[static_cast<std::size_t>(b)] && b != g.FirstBox)
                    open.push_back(b);
            if (!open.empty())
                return clickOn(g.PictureFrame[static_cast<std::size_t>(open[pick(static_cast<int>(open.size()))])]);
            break;
        }
        case Activity::Snap: {
            Snap &s = form->snap();
            if (!s.SnapRunning && s.ComStartStop->isVisible())
                return clickOn(s.ComStartStop);
            QWindow *focus = QGuiApplication::focusWindow();
            if (s.SnapRunning && m->InputReady && s.LeftWord == s.RightWord && focus == form->windowHandle()) {
                const int key = pick(2) ? m->Player1Key : m->Player2Key;
                QTest::sendKeyEvent(QTest::Click, focus, static_cast<Qt::Key>(key), QString(QChar(key)).toLower(), {});
                return QStringLiteral("snap by key %1").arg(QChar(key));
            }
            break;
        }
        default:
            break;
        }
        return h.clock.advanceToNext(10'000) ? QStringLiteral("next timer") : QStringLiteral("no timer due");
    }

    QString advanceClock() {
        ManualClock &clock = h.clock;
        switch (pick(5)) {
        case 0: {
            const int ms = 1 + pick(50);
            clock.advance(ms);
            return QStringLiteral("advance %1 ms").arg(ms);
        }
        case 1: {
            const int ms = 100 + pick(900);
            clock.advance(ms);
            return QStringLiteral("advance %1 ms").arg(ms);
        }
        case 2: {
            const int ms = 1000 + pick(5000);
            clock.advance(ms);
            return QStringLiteral("advance %1 ms").arg(ms);
        }
        default:
            return clock.advanceToNext(10'000) ? QStringLiteral("next timer") : QStringLiteral("no timer due");
        }
    }

    QString recorderButton() {
        VoiceRecorder *r = m->loadedRecorder();
        if (!r || !r->isVisible())
            return randomClick();
        return clickOn(pick(2) ? r->cmdRecording : r->cmdPlayback);
    }

    // The sound device comes and goes: inputs appear and vanish, opening fails or
    // works, and an open device may stop working under the recorder.
    QString soundDevice() {
        ScriptedAudio &a = audio();
        switch (pick(4)) {
        case 0:
            a.inputs = a.inputs.isEmpty() ? QStringList{QStringLiteral("Microphone")} : QStringList{};
            return QStringLiteral("sound inputs: %1").arg(a.inputs.size());
        case 1:
            a.captureOpens = !a.captureOpens;
            a.playbackOpens = a.captureOpens;
            return QStringLiteral("sound device opens: %1").arg(a.captureOpens);
        case 2:
            if (a.live && a.live->IsUnavailable()) {
                a.live->failNow(AudioErrorDeviceLost);
                return QStringLiteral("sound device lost");
            }
            return QStringLiteral("sound device idle");
        default:
            a.captureError = a.captureError ? 0 : AudioErrorNoSuchDevice;
            return QStringLiteral("sound device error: %1").arg(a.captureError);
        }
    }

    QString windowState() {
        if (!form->isVisible())
            return advanceClock();
        if (form->isMaximized()) {
            form->showNormal();
            return QStringLiteral("window normal");
        }
        form->showMaximized();
        return QStringLiteral("window maximised");
    }

    // The close box of a window other than the main one (which ends the program).
    QString closeBox() {
        QList<QWidget *> windows = visibleWindows();
        windows.removeAll(form);
        if (windows.isEmpty())
            return randomClick();
        QWidget *w = windows[pick(static_cast<int>(windows.size()))];
        const QString what = QStringLiteral("close box of ") + describe(w);
        w->close();
        return what;
    }

    void remember(const QString &what) {
        QWidget *focus = QApplication::focusWidget();
        const QString line = QStringLiteral("#%1 t=%2 %3 [%4 %5 ready=%6 focus=%7]")
                                 .arg(index_)
                                 .arg(h.clock.nowMs())
                                 .arg(what, activityName(m->CurrentActivity), m->TopicCode)
                                 .arg(m->InputReady)
                                 .arg(describe(focus) + (focus && focus->parentWidget()
                                                             ? QStringLiteral(" in ") + describe(focus->parentWidget())
                                                             : QString()));
        recent_.push_back(line);
        if (recent_.size() > 40)
            recent_.pop_front();
        trace_.addData(line.toUtf8());
        if (qEnvironmentVariableIsSet("SOAK_TRACE"))
            qInfo("%s", qPrintable(line));
    }

    void noteCoverage() {
        if (m->CurrentActivity != Activity::None)
            activitiesSeen.insert(m->CurrentActivity);
        // A topic in force, not one only clicked in the chooser.
        if (!m->TopicCode.isEmpty() && m->CurrentActivity != Activity::None && !visible<GetWords>())
            topicsSeen.insert(m->TopicCode);
        if (visible<Help>())
            helpSeen = true;
        if (VoiceRecorder *r = m->loadedRecorder(); r && r->isVisible())
            recorderSeen = true;
        if (form->continueBox().isVisible())
            continueSeen = true;
        if (m->CurrentActivity == Activity::Snap && form->snap().SnapRunning)
            snapPlayed = true;
    }

    // The rules; the first one broken, or an empty string.
    QString check() {
        // No sound from outside the content folder.
        for (; heard_ < h.sound.played.size(); ++heard_) {
            const QString path = h.sound.played[heard_];
            const QString real = QFileInfo(path).canonicalFilePath();
            if (real.isEmpty() || !real.startsWith(soundsRoot_))
                return QStringLiteral("a sound outside the content folder was asked for: ") + path;
            ++soundsHeard;
        }
        if (h.sound.played.size() > 1000) {
            h.sound.played.clear();
            heard_ = 0;
        }

        const Activity a = m->CurrentActivity;
        // The visible page is the current activity's.
        const int expected = pageOf(a);
        for (int p = 1; p < PageCount; ++p) {
            const bool shown = !form->page(p)->isHidden();
            if (shown != (p == expected))
                return QStringLiteral("page %1 is %2 while the activity is %3")
                    .arg(p)
                    .arg(shown ? QStringLiteral("shown") : QStringLiteral("hidden"), activityName(a));
        }

        // No input while a modal box is up.
        if (QWidget *box = modalBox(); box && m->InputReady)
            return QStringLiteral("InputReady is true while %1 is open").arg(describe(box));

        // At most one step of the question cycle pending.
        FrameTimers &t = form->timers();
        if (usesQuestionCycle(a)) {
            QStringList pending;
            for (const NamedTimer &n : timers_)
                if (n.timer->enabled() && isCycleStep(n.timer, t))
                    pending << QString::fromLatin1(n.name);
            if (pending.size() > 1)
                return QStringLiteral("question cycle steps pending together: ") + pending.join(QStringLiteral(", "));
        }

        // No timer of an activity that is not running.
        for (const NamedTimer &n : timers_)
            if (n.timer->enabled() && !allowed(n.timer, a, t))
                return QStringLiteral("%1 is enabled while the activity is %2")
                    .arg(QString::fromLatin1(n.name), activityName(a));

        // Snap's points: 50 between the two players and the stake, once a game is on.
        if (a == Activity::Snap && !modalBox()) {
            const Snap &s = form->snap();
            if (m->Score1 + m->Score2 + s.PointsAtStake != 50)
                return QStringLiteral("Snap points: %1 + %2 + %3 at stake")
                    .arg(m->Score1)
                    .arg(m->Score2)
                    .arg(s.PointsAtStake);
        }
        return {};
    }

    static bool isCycleStep(const Timer *x, FrameTimers &t) {
        for (const Timer *s :
             {&t.TimerPause, &t.TimerDelay1, &t.SoundTimer1, &t.SoundTimer3, &t.TimerDelay2, &t.TimerJigsaw, &t.Timer3})
            if (x == s)
                return true;
        return false;
    }

    // Which timers may run while activity a is the current one: its own and the
    // frame's (the menus, the tune, the caption strip, the continue prompt).
    static bool allowed(const Timer *x, Activity a, FrameTimers &t) {
        std::vector<const Timer *> ok{&t.TimerMenu, &t.TimerMusic, &t.TimerFlash, &t.Timer3, &t.TimerContinue};
        const std::vector<const Timer *> cycle{&t.TimerPause, &t.TimerDelay1, &t.SoundTimer1, &t.SoundTimer3,
                                               &t.TimerDelay2};
        switch (a) {
        case Activity::None:
            break;
        case Activity::Words:
            ok.push_back(&t.TimerDelay1);
            break;
        case Activity::Quiz:
            ok.insert(ok.end(), cycle.begin(), cycle.end());
            break;
        case Activity::Puzzle:
            ok.insert(ok.end(), cycle.begin(), cycle.end());
            ok.push_back(&t.TimerJigsaw);
            break;
        case Activity::Sentences:
            ok.insert(ok.end(), cycle.begin(), cycle.end());
            ok.insert(ok.end(), {&t.SoundTimer2, &t.TimerDelay3, &t.TimerButtons});
            break;
        case Activity::Memory1:
        case Activity::Memory2:
            ok.insert(ok.end(), {&t.TimerDelay1, &t.Timer1, &t.Timer2, &t.Timer4, &t.Timer5, &t.Timer6});
            break;
        case Activity::Snap:
            ok.push_back(&t.TimerSnap);
            break;
        }
        return std::find(ok.begin(), ok.end(), x) != ok.end();
    }

    std::uint64_t seed_;
    std::mt19937_64 rng_;
    int index_ = 0;
    int playing_ = 0;
    QString soundsRoot_;
    qsizetype heard_ = 0;
    std::vector<NamedTimer> timers_;
    std::deque<QString> recent_;
    QCryptographicHash trace_{QCryptographicHash::Sha1};
};

std::uint64_t envNumber(const char *name, std::uint64_t otherwise) {
    bool ok = false;
    const std::uint64_t v = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? v : otherwise;
}

QtMessageHandler qtHandler = nullptr;

// The offscreen platform says, at every raise and grab, what it cannot do.
void quietPlatform(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (!text.startsWith(QLatin1String("This plugin does not support")))
        qtHandler(type, context, text);
}

} // namespace

class TestMonkey : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qtHandler = qInstallMessageHandler(quietPlatform); }
    void randomEventsKeepTheRules_data();
    void randomEventsKeepTheRules();
};

void TestMonkey::randomEventsKeepTheRules_data() {
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<int>("events");
    if (qEnvironmentVariableIsSet("SOAK_SEED") || qEnvironmentVariableIsSet("SOAK_EVENTS")) {
        const quint64 seed = envNumber("SOAK_SEED", 1);
        QTest::addRow("seed %llu", seed) << seed << static_cast<int>(envNumber("SOAK_EVENTS", 4000));
        return;
    }
    QTest::addRow("seed 1") << quint64(1) << 4000;
}

void TestMonkey::randomEventsKeepTheRules() {
    QFETCH(quint64, seed);
    QFETCH(int, events);
    const QString pack = qEnvironmentVariable("LIRABEL_PACK_DIR");
    QVERIFY2(QFileInfo::exists(pack + QStringLiteral("/Data/Pets.txt")),
             "the generated pack is missing: build the main tree first (make build)");

    QElapsedTimer took;
    took.start();
    Monkey monkey(pack, seed);
    const QString broken = monkey.run(events);
    if (!broken.isEmpty()) {
        const QString report =
            QStringLiteral("seed %1, event #%2: %3\nthe last events:\n%4replay: SOAK_SEED=%1 SOAK_EVENTS=%5 make soak")
                .arg(seed)
                .arg(monkey.eventIndex())
                .arg(broken, monkey.history())
                .arg(monkey.eventIndex() + 1);
        QFAIL(qPrintable(report));
    }
    QStringList activities;
    for (Activity a : monkey.activitiesSeen)
        activities << activityName(a);
    qInfo("monkey: seed %llu, %d events in %.1f s, %lld sounds, %zu topics, activities %s, trace %s", seed, events,
          took.elapsed() / 1000.0, monkey.soundsHeard, monkey.topicsSeen.size(), qPrintable(activities.join(',')),
          monkey.fingerprint().constData());

    // A run of the suite's length or more went everywhere, or its rules were
    // checked on too little; a shorter one is a replay.
    if (events < 4000)
        return;
    QCOMPARE(monkey.activitiesSeen.size(), std::size_t(ActivityCount));
    QCOMPARE(monkey.topicsSeen.size(), std::size_t(TopicCount));
    QVERIFY(monkey.helpSeen);
    QVERIFY(monkey.recorderSeen);
    QVERIFY(monkey.continueSeen);
    QVERIFY(monkey.snapPlayed);
}

QTEST_MAIN(TestMonkey)
#include "test_monkey.moc"
