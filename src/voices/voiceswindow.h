#pragma once
// The teachers' window (`lirabel --voices`): every spoken item of a topic with its
// text, the bundled voice and the teacher's own, and a key for each step, so a
// topic is recorded in a few minutes. A take (TakeCapture) goes through fitVoice
// and is saved under every name that says its text, in the voices folder the
// program looks in first (TeacherTakes). The window holds the widgets and the
// keys; voiceswindowsharing.cpp is its Export and Import, voicesstartup.cpp what
// `lirabel --voices` starts it with.

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "platform/audiodevice.h"
#include "voices/saidlist.h"
#include "voices/takecapture.h"
#include "voices/teachertakes.h"
#include "voices/topicsharing.h"
#include "voices/voicesharing.h"

class QApplication;
class QComboBox;
class QFileDialog;
class QLabel;
class QListWidget;
class QMessageBox;
class QPushButton;

namespace lirabel {

class SharedState;
class TopicEditor;

class VoicesWindow : public QWidget {
    Q_OBJECT
public:
    // The rate of a take, and its length at most (TakeCapture's).
    static constexpr int SampleRate = TakeCapture::SampleRate;
    static constexpr qint64 MaxFrames = TakeCapture::MaxFrames;

    // m: the content (SoundsPath), the voices folder (m.Voices) and the sound
    // player. groups: readVoiceGroups' list.
    VoicesWindow(SharedState &m, QList<VoiceGroup> groups, std::unique_ptr<AudioDevice> device,
                 QWidget *parent = nullptr);
    ~VoicesWindow() override;

    // What she records: the content's items without the word questions, which are
    // made from her "Trouve" and her words (questiontakes.h).
    const QList<VoiceGroup> &groups() const { return groups_; }
    int currentGroup() const;
    int currentItem() const;
    void selectGroup(int group);
    void selectItem(int item);

    // Whether an item has the teacher's voice, and how many of a group's do.
    bool hasMine(const VoiceItem &item) const;
    // Whether the pupils hear the school's recording of the item (every file of it
    // in the school's voices folders, and not the teacher's own).
    bool hasSchools(const VoiceItem &item) const;
    int mineCount(int group) const;

    // The buttons' and keys' actions on the current item.
    void recordOrStop();
    void playBundled();
    void playMine();
    // Enter: what the pupils hear: the teacher's voice, the school's, or the bundled one.
    void playCurrent();
    void removeMine();
    // Export: asks for a file name (a save dialog, modal to the window without a
    // nested event loop), then writes every recording of the teacher's there.
    void exportVoices();
    void exportTo(const QString &path);
    // Import: asks for a file, checks it and matches it to the items; when it
    // holds items the teacher recorded herself, asks whether to keep hers or
    // replace them; then saves all of it, or nothing.
    void importVoices();
    void importFrom(const QString &path);
    // "My topics...": the teacher's own topics, in a window of their own.
    void openTopics();
    // The groups read again, with the teacher's own topics as they are now (after
    // one was made, changed, deleted or imported); the group chosen stays chosen.
    void reloadGroups();
    // Export topic: one of her own topics (the one chosen on the left, or her
    // only one) with its pictures and recordings, into one file.
    void exportTopic();
    void exportTopicTo(const QString &path);
    // Import topic: a colleague's topic file; one already there by code or title
    // comes in as a copy, or replaces hers when she says so.
    void importTopic();
    void importTopicFrom(const QString &path);

    // Said-list lines readVoiceGroups left out (names leading outside the content,
    // lists that cannot be read): each on standard error, and their count here.
    void reportRefused(const QStringList &refused);
    bool recording() const { return capture_.recording(); }
    // Frames of the take so far.
    qint64 takeFrames() const { return capture_.frames(); }

    QListWidget *groupList = nullptr;
    QListWidget *itemList = nullptr;
    QComboBox *inputs = nullptr;
    QPushButton *playBundledButton = nullptr;
    QPushButton *playMineButton = nullptr;
    QPushButton *recordButton = nullptr;
    QPushButton *removeButton = nullptr;
    QPushButton *exportButton = nullptr;
    QPushButton *importButton = nullptr;
    QPushButton *topicsButton = nullptr;
    QPointer<TopicEditor> topicEditor;
    QPushButton *exportTopicButton = nullptr;
    QPushButton *importTopicButton = nullptr;
    // The file dialog, and the keep-or-replace question ("Keep mine", "Replace",
    // "Cancel"), while one is up.
    QPointer<QFileDialog> fileDialog;
    QPointer<QMessageBox> question;
    QLabel *heading = nullptr;
    QLabel *status = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    const VoiceItem *item() const;
    void startTake();
    void stopTake();
    void takeFailed(const QString &reason);
    void refreshGroup(int group);
    void refreshItem(int row);
    void refreshButtons();
    void refreshAll();
    void finishImport(ExistingTakes existing);
    // The questions made from her takes follow a change of the word text (every
    // question for "Trouve" or an empty text).
    bool questionsFollow(const QString &text, QString *why);
    void openFileDialog(bool save, bool topic = false);
    void finishTopicImport(const TopicImportPlan &plan, TopicClash clash);
    void say(const QString &text, bool bad);
    bool handleKey(int key);

    SharedState &m;
    QList<VoiceGroup> allGroups_; // every item the content says
    QList<VoiceGroup> groups_;    // what she records: no question made from her words
    TeacherTakes takes_;
    TakeCapture capture_;
    int takeGroup_ = -1, takeItem_ = -1;
    QString fingerprint_; // of the content's said lists
    std::optional<ImportPlan> pending_;
    QString topicToExport_;
};

// Opens the teachers' window on the content beside the program (or in
// contentFolder), with the sound server's microphone and player, and runs it until
// it is closed (voicesstartup.cpp).
int runVoicesWindow(QApplication &app, const QString &contentFolder = {});

} // namespace lirabel
