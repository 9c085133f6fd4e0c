#pragma once
// The teachers' window (`lirabel --voices`): every spoken item of a topic with its
// text, the bundled voice and the teacher's own, and a key for each step, so a
// topic is recorded in a few minutes. A take goes through fitVoice and is saved
// under every name that says its text, in the voices folder the program looks in
// first.

#include <QWidget>
#include <memory>

#include "platform/audiodevice.h"
#include "platform/timer.h"
#include "recorder/recording.h"
#include "voices/saidlist.h"

class QApplication;
class QComboBox;
class QLabel;
class QListWidget;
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
    void say(const QString &text, bool bad);
    bool handleKey(int key);

    SharedState &m;
    QList<VoiceGroup> groups_;
    Recording take_;
    bool recording_ = false;
    int takeGroup_ = -1, takeItem_ = -1;
};

// Opens the teachers' window on the content beside the program (or in
// contentFolder) and runs it until it is closed.
int runVoicesWindow(QApplication &app, const QString &contentFolder = {});

} // namespace lirabel
