/*
 * Builds and drives the teachers' recording window: topic groups on the left, the chosen group's
 * items on the right, and buttons and keys that play, record and remove the teacher's take of the
 * current item. Choosing a group row rebuilds the item list. After every change to the takes,
 * refreshItem, refreshGroup and refreshButtons bring the markers, counts and enabled buttons in
 * line with TeacherTakes. A take starts in startTake, which remembers its group and item rows, and
 * ends in stopTake, reached by Space or by the capture's Full callback. While recording() is true,
 * navigation and the other actions are refused, and the keys reach handleKey through the event
 * filter on both lists.
 */
#include "voices/voiceswindow.h"

#include "voices/questiontakes.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "core/state.h"
#include "mytopics/mytopicstore.h"
#include "platform/desktop.h"
#include "platform/ownpictures.h"
#include "voices/questiontakes.h"
#include "voices/topiceditor.h"
#include "voices/voicesstyle.h"
#include "voices/voicetake.h"

namespace lirabel {

using namespace voicesstyle;

// Members are set up in declaration order. allGroups_ receives the moved list first, so groups_
// can be computed from it with itemsToRecord, and capture_ takes ownership of the moved device.
VoicesWindow::VoicesWindow(SharedState &state, QList<VoiceGroup> groups, std::unique_ptr<AudioDevice> device,
                           QWidget *parent)
    : QWidget(parent), m(state), allGroups_(std::move(groups)), groups_(itemsToRecord(allGroups_)),
      takes_(state.Voices), capture_(std::move(device)) {
    // A take a kill interrupted goes back to the one before it, whole, before the
    // list says what is in the teacher's voice.
    takes_.recover();
    // A take plays, and counts, only where this content says what it says.
    m.Voices.setSaidTexts(saidTextsWithLead(allGroups_));
    // The fingerprint of the said lists is kept and later passed to exportVoices and planImport
    // along with the recordings.
    fingerprint_ = saidListsFingerprint(saidListsFolder(m.AppPath));
    setWindowTitle(QStringLiteral("Lirabel: record voices"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Back);
    setPalette(pal);
    resize(960, 640);

    groupList = new QListWidget(this);
    groupList->setFont(comic(12, true));
    groupList->setFixedWidth(300);
    itemList = new QListWidget(this);
    itemList->setFont(comic(14));
    itemList->setAlternatingRowColors(true);
    // Both lists use this window as their event filter, so Space, Enter and the arrow keys go to
    // handleKey whichever list has focus.
    for (QListWidget *l : {groupList, itemList}) {
        l->installEventFilter(this);
        styleList(l);
    }

    heading = new QLabel(this);
    heading->setFont(comic(16, true));
    heading->setTextFormat(Qt::PlainText);
    status = new QLabel(this);
    status->setFont(comic(12, true));
    status->setWordWrap(true);
    status->setTextFormat(Qt::PlainText);
    status->setMinimumHeight(52);

    playBundledButton =
        button(QStringLiteral("Play bundled"), QStringLiteral("The voice that comes with Lirabel"), this);
    playMineButton = button(QStringLiteral("Play mine"), QStringLiteral("Your recording (Enter)"), this);
    recordButton = button(QStringLiteral("Record"), QStringLiteral("Record this item, then stop (Space)"), this);
    removeButton = button(QStringLiteral("Remove"), QStringLiteral("Back to the bundled voice"), this);
    connect(playBundledButton, &QPushButton::clicked, this, [this] { playBundled(); });
    connect(playMineButton, &QPushButton::clicked, this, [this] { playMine(); });
    connect(recordButton, &QPushButton::clicked, this, [this] { recordOrStop(); });
    connect(removeButton, &QPushButton::clicked, this, [this] { removeMine(); });
    exportButton = button(QStringLiteral("Export\u2026"),
                          QStringLiteral("Save all your recordings in one file, to give to a colleague"), this);
    importButton = button(QStringLiteral("Import\u2026"),
                          QStringLiteral("Take in the recordings of a file a colleague exported"), this);
    connect(exportButton, &QPushButton::clicked, this, [this] { exportVoices(); });
    connect(importButton, &QPushButton::clicked, this, [this] { importVoices(); });
    topicsButton = button(QStringLiteral("My topics\u2026"),
                          QStringLiteral("Topics of your own: your words and your photos"), this);
    connect(topicsButton, &QPushButton::clicked, this, [this] { openTopics(); });
    exportTopicButton = button(QStringLiteral("Export topic\u2026"),
                               QStringLiteral("Save your topic with its pictures and your voice in one file"), this);
    importTopicButton =
        button(QStringLiteral("Import topic\u2026"), QStringLiteral("Take in a topic a colleague exported"), this);
    connect(exportTopicButton, &QPushButton::clicked, this, [this] { exportTopic(); });
    connect(importTopicButton, &QPushButton::clicked, this, [this] { importTopic(); });

    inputs = new QComboBox(this);
    inputs->setFocusPolicy(Qt::NoFocus);
    inputs->setToolTip(QStringLiteral("The microphone"));
    // The capture calls back into the window. Full ends the take just as Space would, and Failed
    // reports a reason. Both are set here, before any take can start.
    capture_.Full = [this] { stopTake(); };
    capture_.Failed = [this](const QString &reason) { takeFailed(reason); };
    // When no input is listed, refreshButtons disables Record and startTake refuses to start.
    inputs->addItems(capture_.inputs());
    auto *keys = new QLabel(QStringLiteral("Space: record and stop    Enter: play    \u2191 \u2193: item    "
                                           "\u2190 \u2192: topic"),
                            this);
    keys->setFont(comic(10));

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {playBundledButton, playMineButton, recordButton, removeButton})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(exportButton);
    buttons->addWidget(importButton);
    auto *topicButtons = new QHBoxLayout;
    topicButtons->addStretch();
    topicButtons->addWidget(topicsButton);
    topicButtons->addWidget(exportTopicButton);
    topicButtons->addWidget(importTopicButton);
    auto *right = new QVBoxLayout;
    right->addWidget(heading);
    right->addWidget(itemList, 1);
    right->addLayout(buttons);
    right->addLayout(topicButtons);
    right->addWidget(status);
    auto *bottom = new QHBoxLayout;
    auto *mic = new QLabel(QStringLiteral("Microphone:"), this);
    mic->setFont(comic(10));
    bottom->addWidget(mic);
    bottom->addWidget(inputs, 1);
    bottom->addStretch();
    bottom->addWidget(keys);
    auto *top = new QHBoxLayout;
    top->addWidget(groupList);
    top->addLayout(right, 1);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(bottom);

    // Each group row is added empty, and refreshGroup then fills it with the group's title and its
    // count of recorded items.
    for (int g = 0; g < groups_.size(); ++g) {
        groupList->addItem(QString());
        refreshGroup(g);
    }
    // Choosing a group rebuilds the item list from scratch and selects its first item. Rows
    // outside groups_, such as -1 while the list is being cleared, are ignored.
    connect(groupList, &QListWidget::currentRowChanged, this, [this](int g) {
        if (g < 0 || g >= groups_.size())
            return;
        const VoiceGroup &group = groups_[g];
        itemList->clear();
        for (int i = 0; i < group.items.size(); ++i) {
            itemList->addItem(QString());
            refreshItem(i);
        }
        // This call comes after the rows are added because refreshGroup writes the heading only
        // for the current group, and this group is now current.
        refreshGroup(g);
        if (!group.items.isEmpty())
            itemList->setCurrentRow(0);
        refreshButtons();
    });
    connect(itemList, &QListWidget::currentRowChanged, this, [this] { refreshButtons(); });

    // anything is false when no group has an item. That case is reported as missing said lists,
    // and it takes precedence over a missing microphone.
    const bool anything =
        std::any_of(groups_.begin(), groups_.end(), [](const VoiceGroup &g) { return !g.items.isEmpty(); });
    if (!anything)
        say(QStringLiteral("The list of what the voices say was not found beside the content, in %1: the folder "
                           "said/ is missing. Copy said/ with Data/, Pictures/ and Sounds/, or make the content "
                           "again (make).")
                .arg(m.AppPath),
            true);
    else if (inputs->count() == 0)
        say(QStringLiteral("No microphone was found: the voices can be played, not recorded."), true);
    else
        say(QStringLiteral("Choose an item, press Space and say it, then press Space again."), false);
    // Selecting row 0 fires the currentRowChanged handler connected above, which fills the item
    // list.
    if (!groups_.isEmpty())
        groupList->setCurrentRow(0);
    itemList->setFocus();
}

VoicesWindow::~VoicesWindow() {
    // openTopics creates the editor without a parent, so this window deletes it. The QPointer is
    // null if the editor is already gone, and deleting null does nothing.
    delete topicEditor.data();
}

void VoicesWindow::openTopics() {
    if (!topicEditor) {
        // The editor is created once and then reused; later calls only bring it to the front. Its
        // topicsChanged signal makes this window read its groups again.
        topicEditor = new TopicEditor(mytopics::ownTopicsFolder(), m.AppPath, ownPicturesBeside(m.Voices.root()));
        connect(topicEditor, &TopicEditor::topicsChanged, this, &VoicesWindow::reloadGroups);
    }
    topicEditor->show();
    topicEditor->raise();
    topicEditor->activateWindow();
}

void VoicesWindow::reloadGroups() {
    // A take under way keeps the list it was started from.
    if (recording())
        return;
    // The current group's code is kept so the same topic can be found again in the rebuilt list.
    // If the code is gone, again stays 0 and the first group is chosen.
    const int g = currentGroup();
    const QString code = g >= 0 && g < groups_.size() ? groups_[g].code : QString();
    allGroups_ = withOwnTopics(readVoiceGroups(saidListsFolder(m.AppPath)), mytopics::listAllTopics());
    groups_ = itemsToRecord(allGroups_);
    m.Voices.setSaidTexts(saidTextsWithLead(allGroups_));
    // Signals are blocked while the rows are rebuilt, so the row handler never runs against a
    // half-filled list.
    QSignalBlocker quiet(groupList);
    groupList->clear();
    int again = 0;
    for (int k = 0; k < groups_.size(); ++k) {
        groupList->addItem(QString());
        if (groups_[k].code == code)
            again = k;
    }
    // The row is set to -1 while blocked and to again after unblocking. This makes the second call
    // emit currentRowChanged even when again equals the old row, so the items are always rebuilt.
    groupList->setCurrentRow(-1);
    quiet.unblock();
    groupList->setCurrentRow(again);
    // The rebuilt group rows are still empty. refreshAll rereads the takes and writes their titles
    // and counts.
    refreshAll();
}

int VoicesWindow::currentGroup() const {
    return groupList->currentRow();
}

int VoicesWindow::currentItem() const {
    return itemList->currentRow();
}

// Navigation is refused during a take and past either end of the list, so the arrow keys stop at
// the ends instead of wrapping.
void VoicesWindow::selectGroup(int group) {
    if (!recording() && group >= 0 && group < groups_.size())
        groupList->setCurrentRow(group);
}

void VoicesWindow::selectItem(int row) {
    if (!recording() && row >= 0 && row < itemList->count())
        itemList->setCurrentRow(row);
}

// Returns null when no group or item is chosen, or when a row is out of range. Every caller checks
// for null before use.
const VoiceItem *VoicesWindow::item() const {
    const int g = currentGroup(), i = currentItem();
    if (g < 0 || g >= groups_.size() || i < 0 || i >= groups_[g].items.size())
        return nullptr;
    return &groups_[g].items[i];
}

bool VoicesWindow::hasMine(const VoiceItem &it) const {
    return takes_.has(it);
}

bool VoicesWindow::hasSchools(const VoiceItem &it) const {
    return takes_.hasSchools(it);
}

// group must be a valid index into groups_; it is not checked here.
int VoicesWindow::mineCount(int group) const {
    return takes_.count(groups_[group].items);
}

void VoicesWindow::refreshGroup(int g) {
    QListWidgetItem *row = groupList->item(g);
    if (!row)
        return;
    // For example, a group titled Animals with 3 of its 10 items recorded reads "Animals   3/10"
    // in the Mine colour. With none recorded, the text is black.
    const int mine = mineCount(g), all = int(groups_[g].items.size());
    row->setText(QStringLiteral("%1   %2/%3").arg(groups_[g].title).arg(mine).arg(all));
    row->setForeground(mine > 0 ? Mine : QColor(Qt::black));
    if (g == currentGroup())
        heading->setText(QStringLiteral("%1: %2 of %3 in your voice").arg(groups_[g].title).arg(mine).arg(all));
}

void VoicesWindow::refreshItem(int i) {
    // The item list always shows the current group, because the group row handler rebuilds it on
    // each change. Row i therefore indexes that group's items.
    const int g = currentGroup();
    QListWidgetItem *row = itemList->item(i);
    if (!row || g < 0)
        return;
    const VoiceItem &it = groups_[g].items[i];
    // What the pupils hear: the teacher's voice, the school's, or the bundled one.
    const bool mine = hasMine(it), schools = !mine && hasSchools(it);
    // A filled circle marks the teacher's take, a half circle the school's, and an empty circle
    // the bundled voice. The school's voice counts only when hers is absent.
    row->setText(mine      ? QStringLiteral("\u25CF  ") + it.text
                 : schools ? QStringLiteral("\u25D0  ") + it.text + QStringLiteral("   (the school's voice)")
                           : QStringLiteral("\u25CB  ") + it.text);
    row->setForeground(mine ? Mine : QColor(Qt::black));
    QFont f = itemList->font();
    f.setBold(mine);
    row->setFont(f);
    // The tooltip lists every sound name that plays this text, one per line.
    row->setToolTip(it.names.join(QLatin1Char('\n')));
}

void VoicesWindow::refreshButtons() {
    const VoiceItem *it = item();
    const bool mine = it && hasMine(*it);
    playBundledButton->setEnabled(it && !recording());
    playMineButton->setEnabled(mine && !recording());
    removeButton->setEnabled(mine && !recording());
    // Record stays enabled during a take so that it can serve as Stop; the microphone count is
    // checked only when no take is running.
    recordButton->setEnabled(it && (recording() || inputs->count() > 0));
    recordButton->setText(recording() ? QStringLiteral("Stop") : QStringLiteral("Record"));
    groupList->setEnabled(!recording());
    inputs->setEnabled(!recording());
    const bool anything =
        std::any_of(groups_.begin(), groups_.end(), [](const VoiceGroup &g) { return !g.items.isEmpty(); });
    // Export and Import need at least one item in some group. The topic export and import buttons
    // depend only on whether a take is running.
    exportButton->setEnabled(anything && !recording());
    importButton->setEnabled(anything && !recording());
    exportTopicButton->setEnabled(!recording());
    importTopicButton->setEnabled(!recording());
}

void VoicesWindow::refreshAll() {
    // The takes are reread first, so the counts and markers also reflect changes such as an
    // import.
    takes_.reread();
    for (int g = 0; g < groups_.size(); ++g)
        refreshGroup(g);
    for (int i = 0; i < itemList->count(); ++i)
        refreshItem(i);
    refreshButtons();
}

void VoicesWindow::say(const QString &text, bool bad) {
    QPalette pal = status->palette();
    // bad selects the Bad colour, and everything else is shown in Good.
    pal.setColor(QPalette::WindowText, bad ? Bad : Good);
    status->setPalette(pal);
    status->setText(text);
}

void VoicesWindow::playBundled() {
    const VoiceItem *it = item();
    if (!it || recording())
        return;
    // Only the item's first name is looked up in the sounds folder. An empty path means the
    // content has no bundled sound for the item.
    const QString path = findContentFile(m.SoundsPath, it->names.first());
    if (path.isEmpty()) {
        say(QStringLiteral("Lirabel has no bundled sound for this item."), true);
        return;
    }
    m.services.sound.play(path);
}

void VoicesWindow::playMine() {
    const VoiceItem *it = item();
    if (!it || recording())
        return;
    // An empty path, meaning she has no file for this item, plays nothing and shows no message.
    if (const QString path = takes_.mineFile(*it); !path.isEmpty())
        m.services.sound.play(path);
}

void VoicesWindow::playCurrent() {
    // The choice follows the order the pupils hear: hers, then the school's, then the bundled
    // voice. playMine and playBundled check recording() themselves, so during a take the school
    // branch is skipped and playBundled returns without playing.
    const VoiceItem *it = item();
    if (it && hasMine(*it))
        playMine();
    else if (it && hasSchools(*it) && !recording())
        m.services.sound.play(takes_.schoolsFile(*it));
    else
        playBundled();
}

bool VoicesWindow::questionsFollow(const QString &text, QString *why) {
    // An empty text or the question lead itself remakes every question (an empty list); any other
    // text limits makeQuestions to that word. The takes are reread whether or not making
    // succeeded.
    const bool lead = text.isEmpty() || text == QLatin1String(QuestionLead);
    const bool made = makeQuestions(takes_.root(), allGroups_, lead ? QStringList() : QStringList{text}, why);
    takes_.reread();
    return made;
}

void VoicesWindow::removeMine() {
    const VoiceItem *it = item();
    if (!it || recording())
        return;
    m.services.sound.stop();
    // Every name, as written and under another case; a link is removed, never
    // followed.
    QString why;
    // The && short-circuits, so questions are remade only after a successful removal, and why
    // holds the message of whichever step failed. The rows are refreshed in both cases.
    const bool removed = takes_.remove(*it, &why) && questionsFollow(it->text, &why);
    refreshItem(currentItem());
    refreshGroup(currentGroup());
    refreshButtons();
    if (!removed) {
        say(QStringLiteral("\u201C%1\u201D could not be removed: %2.").arg(it->text, why), true);
        return;
    }
    // After removal, the school's take plays if there is one, so the message names the voice that
    // is now heard.
    say(hasSchools(*it) ? QStringLiteral("\u201C%1\u201D is back to the school's voice.").arg(it->text)
                        : QStringLiteral("\u201C%1\u201D is back to the bundled voice.").arg(it->text),
        false);
}

void VoicesWindow::recordOrStop() {
    if (recording())
        stopTake();
    else
        startTake();
}

void VoicesWindow::startTake() {
    const VoiceItem *it = item();
    if (!it)
        return;
    if (!capture_.hasDevice() || inputs->count() == 0) {
        say(QStringLiteral("No microphone was found."), true);
        return;
    }
    m.services.sound.stop();
    // The rows are saved so that stopTake stores the take on the item it began on. Navigation and
    // reloadGroups are held while recording.
    takeGroup_ = currentGroup();
    takeItem_ = currentItem();
    QString why;
    // The combo box index selects the microphone. If starting fails, the buttons are left as they
    // were.
    if (!capture_.start(inputs->currentIndex(), &why)) {
        say(why + QStringLiteral(" Nothing is recorded."), true);
        return;
    }
    refreshButtons();
    // Red while the microphone is open, as on a recorder.
    say(QStringLiteral("\u25CF Recording \u201C%1\u201D: say it, then press Space.").arg(it->text), true);
}

void VoicesWindow::takeFailed(const QString &reason) {
    // This runs from the capture's Failed callback. The buttons follow recording(), so they show
    // Record again once the capture has stopped.
    refreshButtons();
    say(reason + QStringLiteral(" Nothing was saved; press Space to try again."), true);
}

void VoicesWindow::stopTake() {
    const std::vector<qint16> samples = capture_.stop();
    // The frame count passed to fitVoice is the sample count divided by TakeCapture::Channels.
    const FittedVoice fitted = fitVoice(samples.data(), qint64(samples.size()) / TakeCapture::Channels, SampleRate);
    const VoiceItem &it = groups_[takeGroup_].items[takeItem_];
    // A non-empty refusal means fitVoice rejected the take. Nothing is saved, and the reason is
    // shown.
    if (!fitted.refusal.isEmpty()) {
        refreshButtons();
        say(fitted.refusal, true);
        return;
    }
    // All the item's files or none of them.
    QString why;
    // The && short-circuits, so questions are remade only after a successful save.
    const bool saved = takes_.save(it, wavFile(fitted.samples), &why) && questionsFollow(it.text, &why);
    refreshItem(takeItem_);
    refreshGroup(takeGroup_);
    refreshButtons();
    if (!saved) {
        say(QStringLiteral("\u201C%1\u201D was not saved: %2. %3")
                .arg(it.text, why,
                     hasMine(it) ? QStringLiteral("Your recording from before is kept.")
                                 : QStringLiteral("It keeps the bundled voice.")),
            true);
        return;
    }
    // The length shown is the fitted sample count divided by VoiceRate, to one decimal. If
    // VoiceRate were 24000, 36000 samples would read "1.5 s". An item with three names adds ", for
    // its 3 sounds".
    const auto count = it.names.size();
    say(QStringLiteral("Saved: \u201C%1\u201D in your voice (%2 s)%3. Enter plays it.")
            .arg(it.text)
            .arg(double(fitted.samples.size()) / VoiceRate, 0, 'f', 1)
            .arg(count > 1 ? QStringLiteral(", for its %1 sounds").arg(count) : QString()),
        false);
}

// Each refused line goes to standard error, and the status line gives only their count. An empty
// list changes nothing, so any earlier message stays.
void VoicesWindow::reportRefused(const QStringList &refused) {
    if (refused.isEmpty())
        return;
    for (const QString &line : refused)
        std::fprintf(stderr, "lirabel: said list %s\n", qPrintable(line));
    say(QStringLiteral("%1 of the names in the lists of what the voices say were left out: they lead outside the "
                       "content folder or cannot be read. The terminal lists them.")
            .arg(refused.size()),
        true);
}

// Returns true for every key it handles, even when it did nothing. During a take, the arrows and
// Enter are therefore swallowed rather than moving the list selection.
bool VoicesWindow::handleKey(int key) {
    switch (key) {
    case Qt::Key_Space:
        recordOrStop();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!recording())
            playCurrent();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!recording())
            selectItem(currentItem() + (key == Qt::Key_Up ? -1 : 1));
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!recording())
            selectGroup(currentGroup() + (key == Qt::Key_Left ? -1 : 1));
        return true;
    default:
        return false;
    }
}

bool VoicesWindow::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Holding Space down must not stop the take it started.
        if (k->isAutoRepeat() && k->key() == Qt::Key_Space)
            return true;
        // A key with any modifier other than the keypad's is passed on untouched, so Ctrl+arrow or
        // Shift+Space keep their usual meaning. Keypad Enter and the keypad arrows still count.
        if (k->modifiers() & ~(Qt::KeypadModifier))
            return QWidget::eventFilter(watched, event);
        if (handleKey(k->key()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void VoicesWindow::closeEvent(QCloseEvent *event) {
    // The capture is closed and playback stopped before the close is accepted.
    capture_.close();
    m.services.sound.stop();
    event->accept();
}

} // namespace lirabel
