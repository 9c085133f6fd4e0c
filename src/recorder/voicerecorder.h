#pragma once
// The voice recorder: a small tool window beside the main window where a pupil
// records his or her own voice into memory and plays it back. It sees the sound
// hardware only through an AudioDevice, whose buffers come to NewData on this
// thread.

#include <QWidget>
#include <memory>
#include <optional>

#include "platform/audiodevice.h"
#include "platform/timer.h"
#include "recorder/recording.h"

class QComboBox;
class QPushButton;

namespace lirabel {

class SharedState;

class VoiceRecorder : public QWidget {
    Q_OBJECT
public:
    static constexpr int Channels = 2;
    static constexpr int SampleRate = 44100;
    static constexpr int BitsPerSample = 16;
    static constexpr int BufferFrames = 13230;
    static constexpr int BufferCount = 4;
    // A pupil who forgets to stop is stopped here, as a press of Record would.
    static constexpr qint64 MaxFrames = qint64(5) * 60 * SampleRate;

    // Loading: fills the device list and sets RecorderAvailable. Without a device
    // there is nothing to record from.
    VoiceRecorder(SharedState &m, std::unique_ptr<AudioDevice> device, QWidget *parent);
    ~VoiceRecorder() override;

    // From a page start or a recorder button the recorder goes 6195 twips below a
    // maximised window's pages, from the menu 5490. Beside a window of its own
    // size it goes 5490 below the window's top, pulled back onto the screen from a
    // page start and left where it falls from the menu.
    enum class Placing { Page, Menu };
    // For a main window that fills its screen (maximised or full screen): the
    // left of the recorder's frame in the side windows' column, and the least top
    // (below the picture menu), in global coordinates.
    struct Column {
        int left;
        int below;
    };
    // Beside the main window, in the picture menu's column, and topmost. page:
    // the title page, whose place all pages share. In a column the recorder is
    // kept wholly on the screen however it was placed; none is given for a
    // window of its own size.
    void PlaceRecorder(QWidget *mainWindow, const QWidget *page, std::optional<Column> column,
                       Placing how = Placing::Page);
    // How it was placed last.
    Placing placing() const { return placing_; }

    QPushButton *cmdRecording = nullptr;
    QPushButton *cmdPlayback = nullptr;
    QComboBox *cboCaptureDevices = nullptr;
    // Buffers still arriving after Stop belong to the recording for 2000 ms.
    Timer recordingTail;

    std::unique_ptr<AudioDevice> tSound;
    bool IsRecording = false;
    bool IsPlaying = false;
    Recording RecordedSamples;
    qint64 RecordedFrames() const { return RecordedSamples.frames(); }
    qint64 PlayPosition = 0;

signals:
    // The pupil closed the window; it is deleted once this returns.
    void closedByUser();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void cmdRecording_Click();
    void cmdPlayback_Click();
    void tSound_NewData(char *data, int bytes);
    void tSound_Failed(const QString &reason);
    void showRecordFace(bool recording);
    // After a failure: the device closed and both buttons up and usable.
    void backToIdle();
    // Stop pressed a moment ago: the buffers still due are no longer wanted.
    void endTail();
    void showMessage(const QString &text, bool errorIcon);

    SharedState &m;
    Placing placing_ = Placing::Page;
    // Playback: buffer requests still to come before the last buffer that carried
    // the recording has been played.
    int requestsUntilPlayed_ = 0;
};

} // namespace lirabel
