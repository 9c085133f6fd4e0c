#include "voices/voiceswindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "core/state.h"
#include "platform/desktop.h"
#include "platform/pulseaudiodevice.h"
#include "platform/random.h"
#include "platform/soundplayer.h"
#include "voices/takestore.h"
#include "voices/voicetake.h"

namespace lirabel {

namespace {

const QColor Back(224, 224, 224);
const QColor Teal(0, 192, 192);
const QColor Mine(0, 128, 0);

QFont comic(int points, bool bold = false) {
    QFont f(QStringLiteral("Comic Sans MS"));
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

QPushButton *button(const QString &caption, const QString &tip, QWidget *parent) {
    auto *b = new QPushButton(caption, parent);
    b->setFont(comic(12));
    b->setToolTip(tip);
    b->setMinimumHeight(36);
    // The keys work on the list: a button never takes the focus from it.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #606060; border-radius: "
                                    "4px; padding: 4px 14px; }"
                                    "QPushButton:pressed { background-color: #c0c0c0; }"
                                    "QPushButton:disabled { color: #909090; background-color: #d8d8d8; }")
                         .arg(Teal.name()));
    return b;
}

QString folderOf(const QString &name) {
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : name.left(slash);
}

} // namespace

VoicesWindow::VoicesWindow(SharedState &state, QList<VoiceGroup> groups, std::unique_ptr<AudioDevice> dev,
                           QWidget *parent)
    : QWidget(parent), device(std::move(dev)), m(state), groups_(std::move(groups)) {
    // A take a kill interrupted goes back to the one before it, whole, before the
    // list says what is in the teacher's voice.
    recoverInterruptedTake(m.Voices.root());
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
    for (QListWidget *l : {groupList, itemList}) {
        l->installEventFilter(this);
        l->setStyleSheet(QStringLiteral("QListWidget::item { padding: 3px; }"
                                        "QListWidget::item:selected { background: #1040c0; color: white; }"));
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

    inputs = new QComboBox(this);
    inputs->setFocusPolicy(Qt::NoFocus);
    inputs->setToolTip(QStringLiteral("The microphone"));
    if (device) {
        device->NewData = [this](char *data, int bytes) { newData(data, bytes); };
        device->Failed = [this](const QString &reason) { deviceFailed(reason); };
        inputs->addItems(device->CaptureDevices());
    }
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
    auto *right = new QVBoxLayout;
    right->addWidget(heading);
    right->addWidget(itemList, 1);
    right->addLayout(buttons);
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

    for (int g = 0; g < groups_.size(); ++g) {
        groupList->addItem(QString());
        refreshGroup(g);
    }
    connect(groupList, &QListWidget::currentRowChanged, this, [this](int g) {
        if (g < 0 || g >= groups_.size())
            return;
        const VoiceGroup &group = groups_[g];
        itemList->clear();
        for (int i = 0; i < group.items.size(); ++i) {
            itemList->addItem(QString());
            refreshItem(i);
        }
        refreshGroup(g);
        if (!group.items.isEmpty())
            itemList->setCurrentRow(0);
        refreshButtons();
    });
    connect(itemList, &QListWidget::currentRowChanged, this, [this] { refreshButtons(); });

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
    if (!groups_.isEmpty())
        groupList->setCurrentRow(0);
    itemList->setFocus();
}

VoicesWindow::~VoicesWindow() {
    if (device) {
        device->NewData = nullptr;
        device->Failed = nullptr;
        device->Uninitialize();
    }
}

int VoicesWindow::currentGroup() const {
    return groupList->currentRow();
}

int VoicesWindow::currentItem() const {
    return itemList->currentRow();
}

void VoicesWindow::selectGroup(int group) {
    if (!recording_ && group >= 0 && group < groups_.size())
        groupList->setCurrentRow(group);
}

void VoicesWindow::selectItem(int row) {
    if (!recording_ && row >= 0 && row < itemList->count())
        itemList->setCurrentRow(row);
}

const VoiceItem *VoicesWindow::item() const {
    const int g = currentGroup(), i = currentItem();
    if (g < 0 || g >= groups_.size() || i < 0 || i >= groups_[g].items.size())
        return nullptr;
    return &groups_[g].items[i];
}

bool VoicesWindow::hasMine(const VoiceItem &it) const {
    // Every file that says the item: with one missing, some page would still
    // speak in the bundled voice.
    return !it.names.isEmpty() && std::all_of(it.names.begin(), it.names.end(),
                                              [this](const QString &n) { return !m.Voices.findMine(n).isEmpty(); });
}

bool VoicesWindow::hasSchools(const VoiceItem &it) const {
    return !it.names.isEmpty() && !hasMine(it) &&
           std::all_of(it.names.begin(), it.names.end(), [this](const QString &n) {
               const QString found = m.Voices.find(n);
               return !found.isEmpty() && found != m.Voices.findMine(n);
           });
}

int VoicesWindow::mineCount(int group) const {
    const auto &items = groups_[group].items;
    return int(std::count_if(items.begin(), items.end(), [this](const VoiceItem &it) { return hasMine(it); }));
}

void VoicesWindow::refreshGroup(int g) {
    QListWidgetItem *row = groupList->item(g);
    if (!row)
        return;
    const int mine = mineCount(g), all = int(groups_[g].items.size());
    row->setText(QStringLiteral("%1   %2/%3").arg(groups_[g].title).arg(mine).arg(all));
    row->setForeground(mine > 0 ? Mine : QColor(Qt::black));
    if (g == currentGroup())
        heading->setText(QStringLiteral("%1: %2 of %3 in your voice").arg(groups_[g].title).arg(mine).arg(all));
}

void VoicesWindow::refreshItem(int i) {
    const int g = currentGroup();
    QListWidgetItem *row = itemList->item(i);
    if (!row || g < 0)
        return;
    const VoiceItem &it = groups_[g].items[i];
    // What the pupils hear: the teacher's voice, the school's, or the bundled one.
    const bool mine = hasMine(it), schools = !mine && hasSchools(it);
    row->setText(mine      ? QStringLiteral("\u25CF  ") + it.text
                 : schools ? QStringLiteral("\u25D0  ") + it.text + QStringLiteral("   (the school's voice)")
                           : QStringLiteral("\u25CB  ") + it.text);
    row->setForeground(mine ? Mine : QColor(Qt::black));
    QFont f = itemList->font();
    f.setBold(mine);
    row->setFont(f);
    row->setToolTip(it.names.join(QLatin1Char('\n')));
}

void VoicesWindow::refreshButtons() {
    const VoiceItem *it = item();
    const bool mine = it && hasMine(*it);
    playBundledButton->setEnabled(it && !recording_);
    playMineButton->setEnabled(mine && !recording_);
    removeButton->setEnabled(mine && !recording_);
    recordButton->setEnabled(it && (recording_ || inputs->count() > 0));
    recordButton->setText(recording_ ? QStringLiteral("Stop") : QStringLiteral("Record"));
    groupList->setEnabled(!recording_);
    inputs->setEnabled(!recording_);
    const bool anything =
        std::any_of(groups_.begin(), groups_.end(), [](const VoiceGroup &g) { return !g.items.isEmpty(); });
    exportButton->setEnabled(anything && !recording_);
    importButton->setEnabled(anything && !recording_);
}

void VoicesWindow::refreshAll() {
    m.Voices.forgetAll();
    for (int g = 0; g < groups_.size(); ++g)
        refreshGroup(g);
    for (int i = 0; i < itemList->count(); ++i)
        refreshItem(i);
    refreshButtons();
}

void VoicesWindow::openFileDialog(bool save) {
    if (recording_ || fileDialog)
        return;
    auto *d = new QFileDialog(this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowModality(Qt::WindowModal);
    d->setNameFilters({QStringLiteral("Lirabel voices (*.tar.gz)"), QStringLiteral("All files (*)")});
    d->setDirectory(QDir::homePath());
    if (save) {
        d->setWindowTitle(QStringLiteral("Export your recordings"));
        d->setAcceptMode(QFileDialog::AcceptSave);
        d->setFileMode(QFileDialog::AnyFile);
        d->setDefaultSuffix(QStringLiteral("tar.gz"));
        d->selectFile(QStringLiteral("lirabel-voices.tar.gz"));
        connect(d, &QFileDialog::fileSelected, this, [this](const QString &path) { exportTo(path); });
    } else {
        d->setWindowTitle(QStringLiteral("Import recordings"));
        d->setAcceptMode(QFileDialog::AcceptOpen);
        d->setFileMode(QFileDialog::ExistingFile);
        connect(d, &QFileDialog::fileSelected, this, [this](const QString &path) { importFrom(path); });
    }
    fileDialog = d;
    // Modal to the window, without a nested event loop: the answer comes through
    // fileSelected.
    d->open();
}

void VoicesWindow::exportVoices() {
    openFileDialog(true);
}

void VoicesWindow::importVoices() {
    openFileDialog(false);
}

void VoicesWindow::exportTo(const QString &path) {
    if (recording_ || path.isEmpty())
        return;
    ExportSummary summary;
    QString why;
    if (!lirabel::exportVoices(m.Voices.root(), groups_, fingerprint_, path, &summary, &why)) {
        say(QStringLiteral("Nothing was exported: %1.").arg(why), true);
        return;
    }
    QString text = QStringLiteral("Exported %1 to %2. Give this file to a colleague: Import in her window takes "
                                  "them in.")
                       .arg(summary.takes == 1 ? QStringLiteral("1 recording")
                                               : QStringLiteral("%1 recordings").arg(summary.takes),
                            path);
    if (summary.leftOut > 0)
        text +=
            QStringLiteral(" %1 of your voices folder %2 no item's recording that plays, and stayed out.")
                .arg(summary.leftOut == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(summary.leftOut),
                     summary.leftOut == 1 ? QStringLiteral("is") : QStringLiteral("are"));
    say(text, false);
}

void VoicesWindow::importFrom(const QString &path) {
    if (recording_ || path.isEmpty() || question)
        return;
    m.services.sound.stop();
    QString why;
    pending_ = planImport(path, groups_, fingerprint_, m.Voices.root(), &why);
    if (!pending_) {
        say(QStringLiteral("%1. Nothing was imported.").arg(why), true);
        return;
    }
    const int mine = pending_->count(ImportPlan::Mine);
    if (mine == 0) {
        finishImport(ExistingTakes::Keep);
        return;
    }
    // Hers are kept unless she says otherwise.
    auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Import recordings"),
                                QStringLiteral("%1 holds %2 that you have recorded yourself (%3). Keep your own "
                                               "recordings of them, or replace them with the file's?")
                                    .arg(pending_->archiveName,
                                         mine == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(mine),
                                         [&] {
                                             QStringList q;
                                             const QStringList texts = pending_->texts(ImportPlan::Mine);
                                             for (qsizetype i = 0; i < texts.size() && i < 3; ++i)
                                                 q << QStringLiteral("\u201C%1\u201D").arg(texts[i]);
                                             if (texts.size() > 3)
                                                 q << QStringLiteral("\u2026");
                                             return q.join(QStringLiteral(", "));
                                         }()),
                                QMessageBox::NoButton, this);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPushButton *keep = box->addButton(QStringLiteral("Keep mine"), QMessageBox::AcceptRole);
    QPushButton *replace = box->addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(keep);
    box->setEscapeButton(cancel);
    connect(box, &QMessageBox::finished, this, [this, box, keep, replace] {
        QAbstractButton *clicked = box->clickedButton();
        if (clicked == keep)
            finishImport(ExistingTakes::Keep);
        else if (clicked == replace)
            finishImport(ExistingTakes::Replace);
        else {
            pending_.reset();
            say(QStringLiteral("Nothing was imported."), false);
        }
    });
    question = box;
    box->open();
}

void VoicesWindow::finishImport(ExistingTakes existing) {
    if (!pending_)
        return;
    const ImportPlan plan = std::move(*pending_);
    pending_.reset();
    QString why;
    const bool done = applyImport(plan, existing, &why);
    refreshAll();
    if (!done) {
        say(QStringLiteral("Nothing was imported from %1: %2. Your recordings are as they were.")
                .arg(plan.archiveName, why),
            true);
        return;
    }
    say(describeImport(plan, existing), false);
}

void VoicesWindow::say(const QString &text, bool bad) {
    QPalette pal = status->palette();
    pal.setColor(QPalette::WindowText, bad ? QColor(192, 0, 0) : QColor(0, 96, 0));
    status->setPalette(pal);
    status->setText(text);
}

void VoicesWindow::playBundled() {
    const VoiceItem *it = item();
    if (!it || recording_)
        return;
    const QString path = findContentFile(m.SoundsPath, it->names.first());
    if (path.isEmpty()) {
        say(QStringLiteral("Lirabel has no bundled sound for this item."), true);
        return;
    }
    m.services.sound.play(path);
}

void VoicesWindow::playMine() {
    const VoiceItem *it = item();
    if (!it || recording_)
        return;
    for (const QString &n : it->names)
        if (const QString path = m.Voices.findMine(n); !path.isEmpty()) {
            m.services.sound.play(path);
            return;
        }
}

void VoicesWindow::playCurrent() {
    const VoiceItem *it = item();
    if (it && hasMine(*it))
        playMine();
    else if (it && hasSchools(*it) && !recording_)
        m.services.sound.play(m.Voices.find(it->names.first()));
    else
        playBundled();
}

void VoicesWindow::removeMine() {
    const VoiceItem *it = item();
    if (!it || recording_)
        return;
    m.services.sound.stop();
    // Every name, as written and under another case; a link is removed, never
    // followed.
    QString why;
    const bool removed = removeTake(m.Voices.root(), it->names, &why);
    m.Voices.forgetAll();
    refreshItem(currentItem());
    refreshGroup(currentGroup());
    refreshButtons();
    if (!removed) {
        say(QStringLiteral("\u201C%1\u201D could not be removed: %2.").arg(it->text, why), true);
        return;
    }
    say(hasSchools(*it) ? QStringLiteral("\u201C%1\u201D is back to the school's voice.").arg(it->text)
                        : QStringLiteral("\u201C%1\u201D is back to the bundled voice.").arg(it->text),
        false);
}

void VoicesWindow::recordOrStop() {
    if (recording_)
        stopTake();
    else
        startTake();
}

void VoicesWindow::startTake() {
    const VoiceItem *it = item();
    if (!it)
        return;
    if (!device || inputs->count() == 0) {
        say(QStringLiteral("No microphone was found."), true);
        return;
    }
    m.services.sound.stop();
    try {
        if (!device->InitCapture(Channels, SampleRate, BitsPerSample, BufferFrames, inputs->currentIndex(),
                                 BufferCount)) {
            say(device->WhyNotOpened() + QStringLiteral(" Nothing is recorded."), true);
            return;
        }
    } catch (const AudioDeviceError &e) {
        device->Uninitialize();
        say(audioErrorText(e.number) + QStringLiteral(" Nothing is recorded."), true);
        return;
    }
    take_.clear();
    recording_ = true;
    takeGroup_ = currentGroup();
    takeItem_ = currentItem();
    device->StartProcess();
    refreshButtons();
    // Red while the microphone is open, as on a recorder.
    say(QStringLiteral("\u25CF Recording \u201C%1\u201D: say it, then press Space.").arg(it->text), true);
}

void VoicesWindow::newData(char *data, int bytes) {
    if (!recording_)
        return;
    const qint64 room = MaxFrames - take_.frames();
    take_.append(data, std::min<qint64>(bytes / Recording::BytesPerFrame, room));
    // Not while the device hands on its last buffers: that is a stop already.
    if (take_.frames() >= MaxFrames && device->isOpen())
        stopTake();
}

void VoicesWindow::deviceFailed(const QString &reason) {
    // A take cut off by the device is not what the teacher meant to say: it
    // replaces no voice.
    recording_ = false;
    take_.clear();
    refreshButtons();
    say(reason + QStringLiteral(" Nothing was saved; press Space to try again."), true);
}

void VoicesWindow::stopTake() {
    // What was said up to the key press still comes to newData, then the device
    // closes.
    device->FinishCapture();
    recording_ = false;
    const qint64 frames = take_.frames();
    std::vector<qint16> samples(size_t(frames) * 2);
    if (frames > 0)
        take_.copyOut(0, reinterpret_cast<char *>(samples.data()), frames);
    take_.clear();
    const FittedVoice fitted = fitVoice(samples.data(), frames, SampleRate);
    const VoiceItem &it = groups_[takeGroup_].items[takeItem_];
    if (!fitted.refusal.isEmpty()) {
        refreshButtons();
        say(fitted.refusal, true);
        return;
    }
    // All the item's files or none of them.
    QString why;
    const bool saved = saveTake(m.Voices.root(), it.names, wavFile(fitted.samples), &why);
    for (const QString &n : it.names)
        m.Voices.forget(folderOf(n));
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
    const auto count = it.names.size();
    say(QStringLiteral("Saved: \u201C%1\u201D in your voice (%2 s)%3. Enter plays it.")
            .arg(it.text)
            .arg(double(fitted.samples.size()) / VoiceRate, 0, 'f', 1)
            .arg(count > 1 ? QStringLiteral(", for its %1 sounds").arg(count) : QString()),
        false);
}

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

bool VoicesWindow::handleKey(int key) {
    switch (key) {
    case Qt::Key_Space:
        recordOrStop();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!recording_)
            playCurrent();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!recording_)
            selectItem(currentItem() + (key == Qt::Key_Up ? -1 : 1));
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!recording_)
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
        if (k->modifiers() & ~(Qt::KeypadModifier))
            return QWidget::eventFilter(watched, event);
        if (handleKey(k->key()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void VoicesWindow::closeEvent(QCloseEvent *event) {
    if (device)
        device->Uninitialize();
    recording_ = false;
    m.services.sound.stop();
    event->accept();
}

int runVoicesWindow(QApplication &app, const QString &contentFolder) {
    QtClock clock;
    PcmSoundPlayer sound;
    StdRandom random;
    SharedState m({clock, sound, random},
                  contentFolder.isEmpty() ? QCoreApplication::applicationDirPath() : contentFolder, settingsFolder());
    m.Voices.setRoot(voicesFolder(), schoolVoicesFolders());
    QStringList refused;
    VoicesWindow w(m, readVoiceGroups(saidListsFolder(m.AppPath), &refused), std::make_unique<PulseAudioDevice>());
    w.reportRefused(refused);
    w.show();
    return app.exec();
}

} // namespace lirabel
