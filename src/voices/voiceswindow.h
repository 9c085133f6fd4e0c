#pragma once
// The teachers' window (`lirabel --voices`): every spoken item of a topic with its
// text, the bundled voice and the teacher's own, and a key for each step, so a
// topic is recorded in a few minutes. A take goes through fitVoice and is saved
// under every name that says its text, in the voices folder the program looks in
// first.

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "platform/audiodevice.h"
#include "platform/timer.h"
#include "recorder/recording.h"
#include "voices/saidlist.h"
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

class VoicesWindow : public QWidget {
    Q_OBJECT
public:
    // The capture format of the voice recorder, in shorter buffers: a tenth of a
    // second at most is lost when Stop is pressed.
    static constexpr int Channels = 2;
    static constexpr int SampleRate = 44100;
    static constexpr int BitsPerSample = 16;
    static constexpr int BufferFrames = 4410;
    static constexpr int BufferCount = 4;
    // A take left running stops by itself.
    static constexpr qint64 MaxFrames = qint64(20) * SampleRate;

    // m: the content (SoundsPath), the voices folder (m.Voices) and the sound
    // player. groups: readVoiceGroups' list.
    VoicesWindow(SharedState &m, QList<VoiceGroup> groups, std::unique_ptr<AudioDevice> device,
                 QWidget *parent = nullptr);
    ~VoicesWindow() override;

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

    // Said-list lines readVoiceGroups left out (names leading outside the content,
    // lists that cannot be read): each on standard error, and their count here.
    void reportRefused(const QStringList &refused);
    bool recording() const { return recording_; }
    // Frames of the take so far.
    qint64 takeFrames() const { return take_.frames(); }

    QListWidget *groupList = nullptr;
    QListWidget *itemList = nullptr;
    QComboBox *inputs = nullptr;
    QPushButton *playBundledButton = nullptr;
    QPushButton *playMineButton = nullptr;
    QPushButton *recordButton = nullptr;
    QPushButton *removeButton = nullptr;
    QPushButton *exportButton = nullptr;
    QPushButton *importButton = nullptr;
    // The file dialog, and the keep-or-replace question ("Keep mine", "Replace",
    // "Cancel"), while one is up.
    QPointer<QFileDialog> fileDialog;
    QPointer<QMessageBox> question;
    QLabel *heading = nullptr;
    QLabel *status = nullptr;

    std::unique_ptr<AudioDevice> device;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    const VoiceItem *item() const;
    void startTake();
    void stopTake();
    void newData(char *data, int bytes);
    void deviceFailed(const QString &reason);
    void refreshGroup(int group);
    void refreshItem(int row);
    void refreshButtons();
    void refreshAll();
    void finishImport(ExistingTakes existing);
    void openFileDialog(bool save);
    void say(const QString &text, bool bad);
    bool handleKey(int key);

    SharedState &m;
    QList<VoiceGroup> groups_;
    Recording take_;
    bool recording_ = false;
    int takeGroup_ = -1, takeItem_ = -1;
    QString fingerprint_; // of the content's said lists
    std::optional<ImportPlan> pending_;
};

// Opens the teachers' window on the content beside the program (or in
// contentFolder) and runs it until it is closed.
int runVoicesWindow(QApplication &app, const QString &contentFolder = {});

} // namespace lirabel
