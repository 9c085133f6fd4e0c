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
//
// Beside the children's program runs the teachers' window (`lirabel --voices`),
// opened and closed now and then on the same pack and clock, with its own voices
// folder, microphone and player: its takes are saved and removed for real, and
// the rules check the files.

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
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
#include "core/voicefolder.h"
#include "help/help.h"
#include "players/playersdialog.h"
#include "recorder/voicerecorder.h"
#include "support/harness.h"
#include "topics/catalogue.h"
#include "topics/topicchooser.h"
#include "voices/questiontakes.h"
#include "voices/saidlist.h"
#include "voices/takestore.h"
#include "voices/voiceswindow.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {

// The page each activity shows (its row's); 0: none of pages 1 to 5.
int pageOf(Activity a) {
    return a == Activity::None ? 0 : pageIndex(activityTable()[std::size_t(activityIndex(a))].page);
}

QString activityName(Activity a) {
    return a == Activity::None ? QStringLiteral("None")
                               : QString::fromLatin1(activityTable()[std::size_t(activityIndex(a))].menuCaption);
}

struct NamedTimer {
    QString name;
    Timer *timer;
};

// What a folder holds below it, entry by entry: kind, size and time of last change;
// `skip` (a name directly in it) is left out with what is below it.
QMap<QString, QString> listing(const QString &folder, const QString &skip = {}) {
    QMap<QString, QString> out;
    const QDir top(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo f = it.fileInfo();
        const QString name = top.relativeFilePath(f.filePath());
        if (!skip.isEmpty() && (name == skip || name.startsWith(skip + QLatin1Char('/'))))
            continue;
        const QChar kind = f.isSymLink() ? QLatin1Char('l') : f.isDir() ? QLatin1Char('d') : QLatin1Char('f');
        out.insert(name, QStringLiteral("%1 %2 %3").arg(kind).arg(f.size()).arg(f.lastModified().toMSecsSinceEpoch()));
    }
    return out;
}

// What a save leaves while it runs: the journal, and a new and an old file beside
// each name.
bool isTakeTemporary(const QString &file) {
    return file == QLatin1String(TakeJournalName) || file.endsWith(QLatin1String(".take-new")) ||
           file.endsWith(QLatin1String(".take-old"));
}

// The first difference between two listings, or an empty string.
QString listingChange(const QMap<QString, QString> &before, const QMap<QString, QString> &after) {
    for (auto it = after.begin(); it != after.end(); ++it)
        if (before.value(it.key()) != it.value())
            return it.key() + (before.contains(it.key()) ? QStringLiteral(" changed") : QStringLiteral(" appeared"));
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!after.contains(it.key()))
            return it.key() + QStringLiteral(" went");
    return {};
}

class Monkey {
public:
    Monkey(const QString &pack, std::uint64_t seed) : seed_(seed), rng_(seed) {
        audio().inputs = {QStringLiteral("Microphone")};
        topUpRandom();
        m = &h.make(pack);
        soundsRoot_ = QDir(pack + QStringLiteral("/Sounds")).canonicalPath() + QLatin1Char('/');
        m->Main();
        form = &m->mainForm();
        TimerSet &t = form->timers();
        for (Timer *timer : t.all())
            timers_.push_back({t.nameOf(*timer), timer});
        timers_.push_back({QStringLiteral("welcomeMusic"), &form->welcomeMusic()});

        // The teachers' window's folders: the voices folder (the first take makes
        // it) and, beside it, what no take may touch.
        pack_ = pack;
        voicesRoot_ = teacherDir_.path() + QStringLiteral("/voices");
        const QDir place(teacherDir_.path());
        place.mkpath(QStringLiteral("beside/Pets"));
        place.mkpath(QStringLiteral("settings"));
        QFile keep(teacherDir_.path() + QStringLiteral("/beside/Pets/Pets0.wav"));
        if (keep.open(QIODevice::WriteOnly))
            keep.write("a file beside the voices folder");
        keep.close();
        // What the window lists: the word questions are made from her words.
        groups_ = itemsToRecord(readVoiceGroups(saidListsFolder(pack)));
        for (const VoiceGroup &g : groups_) {
            expected_.emplace_back(size_t(g.items.size()), char(0));
            for (const VoiceItem &it : g.items)
                for (const QString &n : it.names)
                    allNames_.insert(n);
        }
        teacherAudio_.inputs = {QStringLiteral("Microphone")};
        teacherAudio_.signal = [this](qint64 frame) { return microphone(frame); };
        besideBefore_ = listing(teacherDir_.path(), QStringLiteral("voices"));
        soundsBefore_ = listing(pack + QStringLiteral("/Sounds"));
    }

    // Items the teachers' window offers; none when the said lists are missing.
    qsizetype voiceItems() const { return qsizetype(allNames_.size()); }

    // Runs `events` events; returns the first rule broken, or an empty string.
    QString run(int events) {
        for (index_ = 0; index_ < events; ++index_) {
            topUpRandom();
            const QString what = step();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            remember(what);
            QString broken = check();
            if (broken.isEmpty())
                broken = checkTeacher((index_ + 1) % 500 == 0 || index_ + 1 == events);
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
    // What the teachers' window went through.
    int teacherEvents = 0, windowsOpened = 0, takesStarted = 0, takesSaved = 0, takesRefused = 0, takesRemoved = 0,
        limitsReached = 0, failuresMidTake = 0;
    QByteArray fingerprint() const { return trace_.result().toHex().left(16); }

    Harness h;
    Program *m = nullptr;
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
        if (pick(6) == 0)
            return teacherEvent();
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
        QList<QWidget *> windows = visibleWindows();
        QWidget *modal = modalBox();
        // The teachers' window is another program, with events of its own: the
        // children's clicks go to the children's windows.
        windows.removeAll(teacher_.get());
        if (windows.isEmpty())
            return advanceClock();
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
        if (teacher_ && target == teacher_->windowHandle())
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
                // The keyboard's frame over the page.
                {Qt::Key_Left, "", {}},
                {Qt::Key_Right, "", {}},
                {Qt::Key_Up, "", {}},
                {Qt::Key_Down, "", {}},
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
        // A child who has heard the activity's name presses again to start it.
        QWidget *button = menu->Button[static_cast<std::size_t>(pick(8))];
        const QString what = clickOn(button);
        if (!button->isVisible() || !button->isEnabled())
            return what;
        return what + QStringLiteral("; ") + clickOn(button);
    }

    QString chooseTopic() {
        auto *chooser = visible<TopicChooser>();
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
            return what + QStringLiteral("; ") + clickOn(chooser->okButton);
        default:
            return what;
        }
    }

    // Names typed into the players dialog, keys too when it asks for them, then OK.
    QString answerPlayers() {
        auto *box = visible<PlayersDialog>();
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
            what += QStringLiteral("; ") + clickOn(box->okButton);
        return what;
    }

    // A pupil who plays the game: the right picture, the next sentence, a pair,
    // Snap's start button and keys, an answer to the continue prompt.
    QString playAlong() {
        ContinueBox &prompt = form->continueBox();
        if (prompt.isVisible())
            return clickOn(pick(2) ? prompt.yesButton : prompt.noButton);
        if (modalBox() || !form->isVisible())
            return randomClick();
        const int asked = form->cycle().askedItem();
        switch (m->CurrentActivity) {
        case Activity::Quiz:
            if (m->InputReady)
                return clickOn(form->words().pictureBoxes[static_cast<std::size_t>(asked)]);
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
                if (g.board().mayOpen(b))
                    open.push_back(b);
            if (!open.empty())
                return clickOn(g.boxes[static_cast<std::size_t>(open[pick(static_cast<int>(open.size()))])]);
            break;
        }
        case Activity::Snap: {
            Snap &s = form->snap();
            if (!s.running() && s.startStopButton->isVisible())
                return clickOn(s.startStopButton);
            QWindow *focus = QGuiApplication::focusWindow();
            if (s.running() && m->InputReady && s.rules().left == s.rules().right && focus == form->windowHandle()) {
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
            if (a.live && a.live->isOpen()) {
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
        // The teachers' window is closed by its own events.
        windows.removeAll(teacher_.get());
        if (windows.isEmpty())
            return randomClick();
        QWidget *w = windows[pick(static_cast<int>(windows.size()))];
        const QString what = QStringLiteral("close box of ") + describe(w);
        w->close();
        return what;
    }

    // ---- The teachers' window: another program than the children's, so the
    // children's modal boxes do not block it; its events go to its widgets.

    // The teacher's microphone: a second of voice every 2.5 s over a faint hiss,
    // the hiss alone, or a voice so loud that it clips. One period of each is
    // made once: a take of 20 s is 880,000 frames.
    std::pair<qint16, qint16> microphone(qint64 frame) {
        constexpr double Pi = 3.14159265358979;
        constexpr qint64 Period = qint64(VoicesWindow::SampleRate) * 5 / 2;
        std::vector<qint16> &period = mics_[size_t(mic_)];
        if (period.empty()) {
            period.resize(size_t(Period));
            for (qint64 at = 0; at < Period; ++at) {
                double v = double((quint64(at) * 2654435761u >> 13) % 64) - 32;
                if (mic_ != Mic::Quiet && at < VoicesWindow::SampleRate) {
                    const double t = double(at) / VoicesWindow::SampleRate;
                    const double voice = std::sin(2 * Pi * 220 * t) + 0.4 * std::sin(2 * Pi * 660 * t);
                    v += mic_ == Mic::Clipping ? (voice >= 0 ? 40000 : -40000) : 7000 * voice * std::sin(Pi * t);
                }
                period[size_t(at)] = static_cast<qint16>(std::clamp(v, -32768.0, 32767.0));
            }
        }
        const qint16 s = period[size_t(frame % Period)];
        return {s, s};
    }

    bool teacherShown() const { return teacher_ && teacher_->isVisible(); }

    QString teacherEvent() {
        ++teacherEvents;
        teacherUsed_ = true;
        if (!teacherShown())
            return openTeacher();
        VoicesWindow &w = *teacher_;
        // A take just made is now and then taken back.
        if (w.removeButton->isEnabled() && chance(0.15))
            return teacherClick(w.removeButton);
        const int r = pick(100);
        if (r < 16) {
            static const Qt::Key keys[] = {Qt::Key_Space, Qt::Key_Space, Qt::Key_Space, Qt::Key_Return,
                                           Qt::Key_Up,    Qt::Key_Down,  Qt::Key_Left,  Qt::Key_Right};
            return teacherKey(keys[pick(int(std::size(keys)))]);
        }
        if (r < 26)
            return clickRow(w.itemList);
        if (r < 31)
            return clickRow(w.groupList);
        if (r < 43)
            return teacherClick(w.recordButton);
        if (r < 49)
            return holdToLimit();
        if (r < 58) {
            // The teacher speaks, or waits.
            const int ms = 200 + pick(2800);
            h.clock.advance(ms);
            return QStringLiteral("teacher: %1 ms pass").arg(ms);
        }
        if (r < 63)
            return teacherClick(w.playMineButton);
        if (r < 66)
            return teacherClick(w.playBundledButton);
        if (r < 74)
            return teacherClick(w.removeButton);
        if (r < 80) {
            mic_ = pick(5) < 3 ? Mic::Speaking : pick(2) ? Mic::Quiet : Mic::Clipping;
            static const char *mics[] = {"speaking", "quiet", "clipping"};
            return QStringLiteral("teacher's microphone: %1").arg(QString::fromLatin1(mics[int(mic_)]));
        }
        if (r < 90)
            return teacherDevice();
        if (r < 95) {
            w.close();
            return QStringLiteral("close box of the teachers' window");
        }
        return openTeacher();
    }

    // `lirabel --voices` started again: a new program, with its own state, on
    // what the last one left in the voices folder.
    QString openTeacher() {
        teacher_.reset();
        teacherState_.reset();
        teacherState_ = std::make_unique<SharedState>(Services{h.clock, teacherSound_, teacherRandom_}, pack_,
                                                      teacherDir_.path() + QStringLiteral("/settings"));
        teacherState_->Voices.setRoot(voicesRoot_);
        teacher_ = std::make_unique<VoicesWindow>(*teacherState_, groups_,
                                                  std::make_unique<ScriptedAudioDevice>(h.clock, teacherAudio_));
        teacher_->show();
        status_ = teacher_->status->text();
        ++windowsOpened;
        return QStringLiteral("teachers' window opened, %1 inputs").arg(teacher_->inputs->count());
    }

    QString teacherKey(Qt::Key key) {
        QWidget *to = teacher_->focusWidget() ? teacher_->focusWidget() : teacher_->itemList;
        QTest::keyClick(to, key);
        return QStringLiteral("teacher: key %1 to %2").arg(QKeySequence(key).toString(), describe(to));
    }

    QString teacherClick(QPushButton *b) {
        const QString what = QStringLiteral("teacher: click %1%2").arg(describe(b), b->isEnabled() ? "" : " (greyed)");
        if (b->isEnabled())
            QTest::mouseClick(b, Qt::LeftButton);
        return what;
    }

    QString clickRow(QListWidget *list) {
        if (list->count() == 0 || !list->isEnabled())
            return QStringLiteral("teacher: click on %1 list (greyed)")
                .arg(list == teacher_->groupList ? QStringLiteral("the topic") : QStringLiteral("the item"));
        const int row = pick(list->count());
        // Scrolled to first, as with the wheel.
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        return QStringLiteral("teacher: click on %1 row %2")
            .arg(list == teacher_->groupList ? QStringLiteral("topic") : QStringLiteral("item"))
            .arg(row);
    }

    // Space, then the take left running until it stops by itself.
    QString holdToLimit() {
        VoicesWindow &w = *teacher_;
        QString what;
        if (!w.recording())
            what = teacherKey(Qt::Key_Space) + QStringLiteral("; ");
        if (!w.recording())
            return what + QStringLiteral("nothing to hold");
        if (!wasRecording_)
            ++takesStarted;
        wasRecording_ = true;
        const qint64 ms = (VoicesWindow::MaxFrames - w.takeFrames()) * 1000 / VoicesWindow::SampleRate + 150;
        h.clock.advance(ms);
        if (w.recording())
            heldPastLimit_ = true;
        else
            ++limitsReached;
        return what + QStringLiteral("teacher: the take held %1 ms more").arg(ms);
    }

    // The teacher's microphone comes and goes: plugged in again (one input or
    // two), gone from the list, refusing to open, not there any more when
    // opened, or lost under a take.
    QString teacherDevice() {
        ScriptedAudio &a = teacherAudio_;
        const int r = pick(10);
        if (r < 4) {
            a.inputs = {QStringLiteral("Microphone")};
            if (r == 3)
                a.inputs << QStringLiteral("Headset");
            a.captureOpens = a.playbackOpens = true;
            a.captureError = 0;
            return QStringLiteral("teacher's device works, %1 inputs").arg(a.inputs.size());
        }
        switch (r) {
        case 4:
            a.inputs.clear();
            return QStringLiteral("teacher's device: no inputs");
        case 5:
            a.captureOpens = a.playbackOpens = false;
            return QStringLiteral("teacher's device does not open");
        case 6:
            a.captureError = AudioErrorNoSuchDevice;
            return QStringLiteral("teacher's device is not there");
        case 7:
            if (teacher_->inputs->isEnabled() && teacher_->inputs->count() > 1) {
                teacher_->inputs->setCurrentIndex(pick(teacher_->inputs->count()));
                return QStringLiteral("teacher chooses input %1").arg(teacher_->inputs->currentIndex());
            }
            [[fallthrough]];
        default:
            if (a.live && a.live->isOpen()) {
                if (teacher_->recording())
                    ++failuresMidTake;
                a.live->failNow(AudioErrorDeviceLost);
                return QStringLiteral("teacher's device lost");
            }
            return QStringLiteral("teacher's device idle");
        }
    }

    // The item of the current topic whose text the window names, or -1.
    int itemNamed(const QString &status, const QString &before) const {
        const int g = teacher_->currentGroup();
        const qsizetype from = status.indexOf(before + QChar(0x201C));
        const qsizetype to = status.indexOf(QChar(0x201D), from + 1);
        if (g < 0 || from < 0 || to < 0)
            return -1;
        const QString text = status.mid(from + before.size() + 1, to - from - before.size() - 1);
        const auto &items = groups_[g].items;
        for (int i = 0; i < items.size(); ++i)
            if (items[i].text == text)
                return i;
        return -1;
    }

    // What the window said it did becomes what the voices folder must hold: a
    // take saved is all its files, one removed none; every other item as it was.
    QString followTeacher() {
        VoicesWindow &w = *teacher_;
        if (w.recording() != wasRecording_ && w.recording())
            ++takesStarted;
        wasRecording_ = w.recording();
        const QString now = w.status->text();
        if (now == status_)
            return {};
        status_ = now;
        statusChanged_ = true;
        const int g = w.currentGroup();
        if (now.startsWith(QStringLiteral("Saved: "))) {
            const int i = itemNamed(now, QStringLiteral("Saved: "));
            if (i < 0)
                return QStringLiteral("the window saved an item it does not list: ") + now;
            expected_[size_t(g)][size_t(i)] = 1;
            touched_.insert({g, i});
            ++takesSaved;
            // One take under every name.
            QByteArray first;
            for (const QString &n : groups_[g].items[i].names) {
                QFile f(voicesRoot_ + QLatin1Char('/') + n);
                const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                if (!bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
                    return QStringLiteral("the take saved as %1 is not a WAV file").arg(n);
                if (!first.isEmpty() && bytes != first)
                    return QStringLiteral("the files of one take differ: %1").arg(n);
                first = bytes;
            }
        } else if (now.endsWith(QStringLiteral(" is back to the bundled voice."))) {
            const int i = itemNamed(now, QString());
            if (i < 0)
                return QStringLiteral("the window removed an item it does not list: ") + now;
            expected_[size_t(g)][size_t(i)] = 0;
            touched_.insert({g, i});
            ++takesRemoved;
        } else if (now.endsWith(QStringLiteral(" Nothing was saved."))) {
            ++takesRefused; // clipped, silent or too short
        }
        return {};
    }

    // Whether an item's files are all in the voices folder (1), none (0), or
    // some (-1: half a take); -2 for a name that is there but not a file.
    int filesOf(const VoiceItem &it) const {
        int present = 0;
        for (const QString &n : it.names) {
            const QFileInfo f(voicesRoot_ + QLatin1Char('/') + n);
            if (f.isSymLink() || (f.exists() && !f.isFile()))
                return -2;
            present += f.exists();
        }
        return present == 0 ? 0 : present == it.names.size() ? 1 : -1;
    }

    QString checkItem(int g, int i) {
        const VoiceItem &it = groups_[g].items[i];
        const int files = filesOf(it);
        const bool expected = expected_[size_t(g)][size_t(i)];
        const QString which = QStringLiteral("\u201C%1\u201D (%2)").arg(it.text, groups_[g].title);
        if (files < 0)
            return QStringLiteral("%1: %2 in the voices folder")
                .arg(which, files == -1 ? QStringLiteral("some of its files only") : QStringLiteral("not a file"));
        if (files != int(expected))
            return QStringLiteral("%1: its files are %2 in the voices folder, though the window %3")
                .arg(which, files ? QStringLiteral("there") : QStringLiteral("not"),
                     expected ? QStringLiteral("saved it last") : QStringLiteral("never saved it, or removed it"));
        if (teacher_->hasMine(it) != bool(files))
            return QStringLiteral("%1: hasMine is %2 while its files are %3")
                .arg(which, teacher_->hasMine(it) ? QStringLiteral("true") : QStringLiteral("false"),
                     files ? QStringLiteral("there") : QStringLiteral("not"));
        return {};
    }

    static QString temporaryIn(const QString &folder) {
        for (const QString &f : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (isTakeTemporary(f))
                return folder + QLatin1Char('/') + f;
        return {};
    }

    // The teachers' window's rules; full: every item, the whole voices folder and
    // what lies beside it, not only what the last event could have changed.
    QString checkTeacher(bool full) {
        const QString voicesReal = QFileInfo(voicesRoot_).canonicalFilePath() + QLatin1Char('/');
        for (; teacherHeard_ < teacherSound_.played.size(); ++teacherHeard_) {
            const QString path = teacherSound_.played[teacherHeard_];
            const QString real = QFileInfo(path).canonicalFilePath();
            if (real.isEmpty() || !(real.startsWith(soundsRoot_) || real.startsWith(voicesReal)))
                return QStringLiteral("the teachers' window played a sound outside the content and the voices "
                                      "folder: ") +
                       path;
        }
        if (teacherSound_.played.size() > 1000) {
            teacherSound_.played.clear();
            teacherHeard_ = 0;
        }
        if (heldPastLimit_)
            return QStringLiteral("a take held past its 20 s limit is still recording");
        if (full) {
            if (const QString c = listingChange(besideBefore_, listing(teacherDir_.path(), QStringLiteral("voices")));
                !c.isEmpty())
                return QStringLiteral("beside the voices folder, ") + c;
            if (const QString c = listingChange(soundsBefore_, listing(pack_ + QStringLiteral("/Sounds")));
                !c.isEmpty())
                return QStringLiteral("in the pack's Sounds/, ") + c;
            QDirIterator it(voicesRoot_, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString name = QDir(voicesRoot_).relativeFilePath(it.next());
                if (isTakeTemporary(it.fileName()))
                    return QStringLiteral("a save's temporary is left in the voices folder: ") + name;
                // A take's text lies beside it under its name and ".txt".
                const QString take =
                    name.endsWith(QLatin1String(TakeTextSuffix)) ? name.chopped(int(qstrlen(TakeTextSuffix))) : name;
                if (!allNames_.count(take))
                    return QStringLiteral("a file the said lists do not name is in the voices folder: ") + name;
            }
        }
        if (!teacher_)
            return {};
        if (const QString broken = followTeacher(); !broken.isEmpty())
            return broken;
        VoicesWindow &w = *teacher_;
        const int g = w.currentGroup();

        // The files of the current topic, of what was saved or removed, or of all.
        // A save or a removal says so in the status line: with none, the current
        // topic's files are looked at again only when the window was used.
        const bool used = teacherUsed_ || statusChanged_ || w.recording();
        teacherUsed_ = statusChanged_ = false;
        std::set<QString> folders{voicesRoot_};
        for (int gi = 0; gi < int(groups_.size()); ++gi) {
            if (!full && (gi != g || !used))
                continue;
            for (int i = 0; i < int(groups_[gi].items.size()); ++i) {
                if (const QString broken = checkItem(gi, i); !broken.isEmpty())
                    return broken;
                if (gi == g)
                    for (const QString &n : groups_[gi].items[i].names)
                        folders.insert(QFileInfo(voicesRoot_ + QLatin1Char('/') + n).path());
            }
        }
        for (const auto &[gi, i] : touched_)
            if (const QString broken = checkItem(gi, i); !broken.isEmpty())
                return broken;
        // No save runs between events: nothing of one may be left.
        for (const QString &folder : folders)
            if (const QString t = temporaryIn(folder); !t.isEmpty())
                return QStringLiteral("a save's temporary is left in the voices folder: ") + t;

        if (!w.isVisible())
            return {};
        // The buttons say what the teacher can do.
        const bool recording = w.recording();
        if ((w.recordButton->text() == QStringLiteral("Stop")) != recording)
            return QStringLiteral("the record button reads %1 while the window is %2recording")
                .arg(w.recordButton->text(), recording ? QString() : QStringLiteral("not "));
        if (recording && !(teacherAudio_.live && teacherAudio_.live->isOpen()))
            return QStringLiteral("the window is recording with its microphone closed");
        if (recording && w.takeFrames() >= VoicesWindow::MaxFrames)
            return QStringLiteral("a take reached its 20 s limit and is still recording");
        const int i = w.currentItem();
        const bool valid = g >= 0 && g < int(groups_.size()) && i >= 0 && i < int(groups_[g].items.size());
        const bool mine = valid && expected_[size_t(g)][size_t(i)];
        const struct {
            QWidget *widget;
            bool enabled;
        } buttons[] = {{w.playMineButton, mine && !recording},
                       {w.removeButton, mine && !recording},
                       {w.playBundledButton, valid && !recording},
                       {w.recordButton, valid && (recording || w.inputs->count() > 0)},
                       {w.groupList, !recording}};
        for (const auto &b : buttons)
            if (b.widget->isEnabled() != b.enabled)
                return QStringLiteral("%1 is %2 (item %3 %4, %5)")
                    .arg(describe(b.widget), b.enabled ? QStringLiteral("greyed") : QStringLiteral("enabled"))
                    .arg(i)
                    .arg(mine ? QStringLiteral("in the teacher's voice") : QStringLiteral("bundled"),
                         recording ? QStringLiteral("recording") : QStringLiteral("not recording"));
        // The list and the heading say which items are in the teacher's voice.
        if (g >= 0) {
            const auto &items = groups_[g].items;
            if (w.itemList->count() != items.size())
                return QStringLiteral("the item list shows %1 rows for %2 items")
                    .arg(w.itemList->count())
                    .arg(items.size());
            int count = 0;
            for (int r = 0; r < items.size(); ++r) {
                const bool shownMine = w.itemList->item(r)->text().startsWith(QChar(0x25CF));
                count += expected_[size_t(g)][size_t(r)];
                if (shownMine != bool(expected_[size_t(g)][size_t(r)]))
                    return QStringLiteral("row %1 (\u201C%2\u201D) shows %3")
                        .arg(r)
                        .arg(items[r].text,
                             shownMine ? QStringLiteral("the teacher's voice") : QStringLiteral("the bundled voice"));
            }
            const QString heading = QStringLiteral(": %1 of %2 in your voice").arg(count).arg(items.size());
            if (!w.heading->text().endsWith(heading))
                return QStringLiteral("the heading reads \u201C%1\u201D, not \u2026%2").arg(w.heading->text(), heading);
        }
        return {};
    }

    void remember(const QString &what) {
        QWidget *focus = QApplication::focusWidget();
        QString teacher;
        if (teacherShown()) {
            teacher = QStringLiteral(" teacher=%1/%2%3")
                          .arg(teacher_->currentGroup())
                          .arg(teacher_->currentItem())
                          .arg(teacher_->recording() ? QStringLiteral(" recording") : QString());
            if (teacher_->status->text() != said_)
                teacher += QStringLiteral(" says \u201C%1\u201D").arg(said_ = teacher_->status->text());
        }
        const QString line = QStringLiteral("#%1 t=%2 %3 [%4 %5 ready=%6 focus=%7%8]")
                                 .arg(index_)
                                 .arg(h.clock.nowMs())
                                 .arg(what, activityName(m->CurrentActivity), m->TopicCode)
                                 .arg(m->InputReady)
                                 .arg(describe(focus) + (focus && focus->parentWidget()
                                                             ? QStringLiteral(" in ") + describe(focus->parentWidget())
                                                             : QString()),
                                      teacher);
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
        if (!m->TopicCode.isEmpty() && m->CurrentActivity != Activity::None && !visible<TopicChooser>())
            topicsSeen.insert(m->TopicCode);
        if (visible<Help>())
            helpSeen = true;
        if (VoiceRecorder *r = m->loadedRecorder(); r && r->isVisible())
            recorderSeen = true;
        if (form->continueBox().isVisible())
            continueSeen = true;
        if (m->CurrentActivity == Activity::Snap && form->snap().running())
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
            const bool shown = !form->page(pageAt(p))->isHidden();
            if (shown != (p == expected))
                return QStringLiteral("page %1 is %2 while the activity is %3")
                    .arg(p)
                    .arg(shown ? QStringLiteral("shown") : QStringLiteral("hidden"), activityName(a));
        }

        // No input while a modal box is up.
        if (QWidget *box = modalBox(); box && m->InputReady)
            return QStringLiteral("InputReady is true while %1 is open").arg(describe(box));

        // At most one step of the question cycle pending.
        TimerSet &t = form->timers();
        if (a != Activity::None && form->unit(a).drives(&form->cycle())) {
            QStringList pending;
            for (const NamedTimer &n : timers_)
                if (n.timer->enabled() && isCycleStep(n.timer, t))
                    pending << n.name;
            if (pending.size() > 1)
                return QStringLiteral("question cycle steps pending together: ") + pending.join(QStringLiteral(", "));
        }

        // No timer of an activity that is not running.
        for (const NamedTimer &n : timers_)
            if (n.timer->enabled() && !allowed(n.timer, a, t))
                return QStringLiteral("%1 is enabled while the activity is %2").arg(n.name, activityName(a));

        // Snap's points: 50 between the two players and the stake, once a game is on.
        if (a == Activity::Snap && !modalBox()) {
            const Snap &s = form->snap();
            if (m->Score1 + m->Score2 + s.rules().stake != 50)
                return QStringLiteral("Snap points: %1 + %2 + %3 at stake")
                    .arg(m->Score1)
                    .arg(m->Score2)
                    .arg(s.rules().stake);
        }
        return {};
    }

    static bool isCycleStep(const Timer *x, TimerSet &t) {
        for (const Timer *s : {&t.named(QStringLiteral("nextQuestion")), &t.named(QStringLiteral("inputDelay")),
                               &t.named(QStringLiteral("wrongWord")), &t.named(QStringLiteral("statementAnswer")),
                               &t.named(QStringLiteral("afterFeedback")), &t.named(QStringLiteral("pieceReveal")),
                               &t.named(QStringLiteral("continueAsking"))})
            if (x == s)
                return true;
        return false;
    }

    // Which timers may run while activity a is the current one: the frame's
    // (the menus, the tune, the caption strip, the continue prompt, the input
    // delay), and those of the current unit and the parts it drives; never those
    // of another activity.
    bool allowed(const Timer *x, Activity a, TimerSet &t) const {
        const void *owner = t.ownerOf(*x);
        const auto &units = form->units();
        const bool anActivitys =
            owner && std::any_of(units.begin(), units.end(), [&](const ActivityUnit *u) { return u->drives(owner); });
        return !anActivitys || (a != Activity::None && form->unit(a).drives(owner));
    }

    std::uint64_t seed_;
    std::mt19937_64 rng_;

    // The teachers' window and what it must keep.
    enum class Mic { Speaking, Quiet, Clipping };
    Mic mic_ = Mic::Speaking;
    std::vector<qint16> mics_[3];
    QString pack_;
    QTemporaryDir teacherDir_;
    QString voicesRoot_;
    RecordingSoundPlayer teacherSound_;
    ScriptedRandom teacherRandom_;
    ScriptedAudio teacherAudio_;
    QList<VoiceGroup> groups_;
    std::set<QString> allNames_;
    // Per topic and item: whether its take is in the voices folder.
    std::vector<std::vector<char>> expected_;
    std::set<std::pair<int, int>> touched_;
    QMap<QString, QString> besideBefore_, soundsBefore_;
    qsizetype teacherHeard_ = 0;
    QString status_, said_;
    bool wasRecording_ = false;
    bool heldPastLimit_ = false;
    bool teacherUsed_ = false, statusChanged_ = false;
    std::unique_ptr<SharedState> teacherState_;
    std::unique_ptr<VoicesWindow> teacher_;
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

// Long enough for one seed to reach every topic, activity and window.
constexpr int SuiteEvents = 8000;

void TestMonkey::randomEventsKeepTheRules_data() {
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<int>("events");
    if (qEnvironmentVariableIsSet("SOAK_SEED") || qEnvironmentVariableIsSet("SOAK_EVENTS")) {
        const quint64 seed = envNumber("SOAK_SEED", 1);
        QTest::addRow("seed %llu", seed) << seed << static_cast<int>(envNumber("SOAK_EVENTS", SuiteEvents));
        return;
    }
    QTest::addRow("seed 1") << quint64(1) << SuiteEvents;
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
    QVERIFY2(monkey.voiceItems() > 0, "the pack's said lists are missing: the teachers' window has nothing to record");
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
    qInfo("monkey: teachers' window: %d events, opened %d times, %d takes started, %d saved, %d refused, %d removed, "
          "%d at the 20 s limit, %d device failures mid-take",
          monkey.teacherEvents, monkey.windowsOpened, monkey.takesStarted, monkey.takesSaved, monkey.takesRefused,
          monkey.takesRemoved, monkey.limitsReached, monkey.failuresMidTake);

    // A run of the suite's length or more went everywhere, or its rules were
    // checked on too little; a shorter one is a replay.
    if (events < SuiteEvents)
        return;
    QVERIFY2(monkey.takesSaved > 0, "no take was saved in the teachers' window");
    QVERIFY2(monkey.takesRemoved > 0, "no take was removed in the teachers' window");
    QVERIFY2(monkey.limitsReached > 0, "no take reached its 20 s limit");
    QCOMPARE(monkey.activitiesSeen.size(), activityTable().size());
    QCOMPARE(monkey.topicsSeen.size(), std::size_t(TopicCount));
    QVERIFY(monkey.helpSeen);
    QVERIFY(monkey.recorderSeen);
    QVERIFY(monkey.continueSeen);
    QVERIFY(monkey.snapPlayed);
}

QTEST_MAIN(TestMonkey)
#include "test_monkey.moc"
