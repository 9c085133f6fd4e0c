/*
 * A small tool window that records from a chosen capture device into a Recording and plays it back
 * through the same audio device. The record and play buttons toggle: a click while the device is
 * open closes it, otherwise it opens the device in that mode. Device data arrives in
 * tSound_NewData, which appends while IsRecording and fills buffers while IsPlaying; tSound_Failed
 * returns everything to idle. After a stop, recordingTail keeps IsRecording on until its timer
 * fires, so the last buffers are still kept.
 */
#include "recorder/voicerecorder.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "core/artwork.h"
#include "core/state.h"
#include "core/widgets.h"
#include "platform/desktop.h"

namespace lirabel {

namespace {
constexpr int WidthTwips = 2970;
constexpr int HeightTwips = 1050;
} // namespace

VoiceRecorder::VoiceRecorder(SharedState &state, std::unique_ptr<AudioDevice> device, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      recordingTail(state.services.clock, 2000), tSound(std::move(device)), m(state) {
    setWindowTitle(QStringLiteral("Voice recorder"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twipsToPx(WidthTwips), twipsToPx(HeightTwips));

    auto toggle = [this](int left, Artwork::RecorderFace face, const QString &tip) {
        auto *b = new QPushButton(this);
        b->setGeometry(twipsRect(left, 240, 555, 555));
        b->setCheckable(true);
        b->setIcon(QIcon(Artwork::recorderFace(face)));
        b->setIconSize(QSize(28, 28));
        b->setToolTip(tip);
        b->setCursor(Artwork::handPointer());
        return b;
    };
    cmdRecording = toggle(600, Artwork::RecorderFace::Record, QStringLiteral(" Record "));
    cmdPlayback = toggle(1800, Artwork::RecorderFace::Play, QStringLiteral(" Play "));
    connect(cmdRecording, &QPushButton::clicked, this, [this] { cmdRecording_Click(); });
    connect(cmdPlayback, &QPushButton::clicked, this, [this] { cmdPlayback_Click(); });

    // Below the client area: never seen, so the first device stays chosen.
    cboCaptureDevices = new QComboBox(this);
    cboCaptureDevices->setGeometry(twipsRect(120, 1200, 3135, 315));

    // When the tail timer fires, it stops itself and ends recording, so any buffer delivered later
    // is ignored.
    recordingTail.setHandler([this] {
        recordingTail.setEnabled(false);
        IsRecording = false;
    });

    if (tSound) {
        tSound->NewData = [this](char *data, int bytes) { tSound_NewData(data, bytes); };
        tSound->Failed = [this](const QString &reason) { tSound_Failed(reason); };
        cboCaptureDevices->addItems(tSound->CaptureDevices());
    }
    // RecorderAvailable tells the shared state whether any capture device was listed; without a
    // device the list stays empty.
    if (cboCaptureDevices->count() == 0) {
        m.RecorderAvailable = false;
    } else {
        cboCaptureDevices->setCurrentIndex(0);
        m.RecorderAvailable = true;
    }
}

VoiceRecorder::~VoiceRecorder() {
    // The callbacks are cleared before the device closes, so nothing calls back into a recorder
    // being destroyed.
    if (tSound) {
        tSound->NewData = nullptr;
        tSound->Failed = nullptr;
        tSound->Uninitialize();
    }
}

void VoiceRecorder::PlaceRecorder(QWidget *mainWindow, const QWidget *page, std::optional<Column> column, Placing how) {
    placing_ = how;
    const QRect outer = mainWindow->frameGeometry();
    int left, top;
    // With a column, the recorder goes to the column's left, no higher than the page offset
    // allows. Without one, it goes to the right of the main window, and on Placing::Page it is
    // pulled back onto the screen: with the right edge at 1919 and a width of 300, left is at most
    // 1620.
    if (column) {
        left = column->left;
        top = std::max(column->below, outer.top() + page->y() + twipsToPx(how == Placing::Page ? 6195 : 5490));
    } else {
        left = outer.left() + outer.width() + twipsToPx(240);
        top = outer.top() + twipsToPx(5490);
        if (how == Placing::Page) {
            const QScreen *s = mainWindow->screen();
            // Before the first showing only width() is known; once the window is visible,
            // frameGeometry also counts its frame.
            const int ownWidth = isVisible() ? frameGeometry().width() : width();
            if (s && left > s->geometry().right() + 1 - ownWidth)
                left = s->geometry().right() + 1 - ownWidth;
        }
    }
    // Into the topmost band first: that re-creates the native window.
    SetTopmost(this, true);
    // A column position is kept on screen by moveOntoScreen; the other position is used as
    // computed.
    if (column)
        moveOntoScreen(this, QPoint(left, top), mainWindow);
    else
        move(left, top);
}

void VoiceRecorder::showRecordFace(bool recording) {
    cmdRecording->setIcon(
        QIcon(Artwork::recorderFace(recording ? Artwork::RecorderFace::Stop : Artwork::RecorderFace::Record)));
    cmdRecording->setChecked(recording);
}

void VoiceRecorder::cmdRecording_Click() {
    try {
        if (tSound && tSound->isOpen()) {
            // What was said up to the click still comes, then the device closes.
            tSound->FinishCapture();
            showRecordFace(false);
            cmdPlayback->setEnabled(true);
            cboCaptureDevices->setEnabled(true);
            // The tail timer, not this click, ends IsRecording, so buffers that still arrive after
            // FinishCapture are kept.
            recordingTail.setEnabled(true);
            return;
        }
        if (!tSound)
            throw AudioDeviceError{AudioErrorNoSuchDevice};
        // Any running tail is ended first, so the timer from an earlier stop cannot end this new
        // recording.
        endTail();
        if (!tSound->InitCapture(Channels, SampleRate, BitsPerSample, BufferFrames, cboCaptureDevices->currentIndex(),
                                 BufferCount)) {
            backToIdle();
            showMessage(tSound->WhyNotOpened() + QStringLiteral(" Nothing can be recorded."), true);
            return;
        }
        tSound->StartProcess();
        showRecordFace(true);
        cboCaptureDevices->setEnabled(false);
        cmdPlayback->setEnabled(false);
        IsRecording = true;
        // The old recording is emptied only once the device has started; a failed start keeps it.
        RecordedSamples.clear();
    } catch (const AudioDeviceError &e) {
        backToIdle();
        showMessage(audioErrorText(e.number), false);
    }
}

void VoiceRecorder::cmdPlayback_Click() {
    try {
        if (tSound && tSound->isOpen()) {
            // Stopping playback closes the device at once; there is nothing left to drain.
            tSound->Uninitialize();
            cmdPlayback->setChecked(false);
            cmdRecording->setEnabled(true);
            cboCaptureDevices->setEnabled(true);
            IsPlaying = false;
            return;
        }
        if (!tSound)
            throw AudioDeviceError{AudioErrorNoSuchDevice};
        endTail();
        if (!tSound->InitPlayback(Channels, SampleRate, BitsPerSample, BufferFrames, -1, BufferCount)) {
            backToIdle();
            showMessage(tSound->WhyNotOpened() + QStringLiteral(" The recording cannot be played."), true);
            return;
        }
        requestsUntilPlayed_ = 0;
        // The buffers asked for while starting stay silent: the recording is heard
        // after them.
        tSound->StartProcess();
        cmdPlayback->setChecked(true);
        cboCaptureDevices->setEnabled(false);
        cmdRecording->setEnabled(false);
        IsPlaying = true;
        PlayPosition = 0;
    } catch (const AudioDeviceError &e) {
        backToIdle();
        showMessage(audioErrorText(e.number), false);
    }
}

void VoiceRecorder::tSound_NewData(char *data, int bytes) {
    if (IsRecording) {
        // Recording stops growing at MaxFrames: a buffer is cut to the room left, so with 100
        // frames of room a 1024-byte buffer (256 frames) gives only 100.
        const qint64 room = MaxFrames - RecordedSamples.frames();
        if (room <= 0)
            return;
        RecordedSamples.append(data, std::min<qint64>(bytes / Recording::BytesPerFrame, room));
        // Reaching the limit stops recording as a Record click would; the checked-button test
        // keeps this from firing again once stopping has begun.
        if (RecordedSamples.frames() >= MaxFrames && tSound->isOpen() && cmdRecording->isChecked())
            cmdRecording_Click();
        return;
    }
    if (!IsPlaying)
        return;
    // This request gives back the oldest queued buffer.
    if (requestsUntilPlayed_ > 0)
        --requestsUntilPlayed_;
    // length is the recorded bytes left from PlayPosition, capped at the buffer size: 1000 frames
    // left and 4096 bytes asked gives 4000.
    const qint64 length = std::min<qint64>((RecordedSamples.frames() - PlayPosition) * Recording::BytesPerFrame, bytes);
    if (length <= 0) {
        // The buffers queued behind the last one with sound hold silence: the
        // recording is over once that one has been played.
        if (requestsUntilPlayed_ == 0)
            cmdPlayback_Click();
        return;
    }
    RecordedSamples.copyOut(PlayPosition, data, length / Recording::BytesPerFrame);
    // PlayPosition moves by the whole buffer and may pass the end; length then stays non-positive.
    PlayPosition += bytes / Recording::BytesPerFrame;
    // Each buffer with sound restarts the count, so playback ends only after BufferCount later
    // requests have found nothing.
    requestsUntilPlayed_ = BufferCount;
}

void VoiceRecorder::tSound_Failed(const QString &reason) {
    // IsRecording is read before backToIdle clears it, to pick the message.
    const bool recording = IsRecording;
    backToIdle();
    showMessage(reason + (recording ? QStringLiteral(" The recording stopped; what was recorded until then is kept.")
                                    : QStringLiteral(" The playback stopped.")),
                false);
}

// Closes the device if it is open, ends both modes and enables every control, whatever state a
// failure left behind.
void VoiceRecorder::backToIdle() {
    if (tSound && tSound->isOpen())
        tSound->Uninitialize();
    endTail();
    IsPlaying = false;
    showRecordFace(false);
    cmdPlayback->setChecked(false);
    cmdRecording->setEnabled(true);
    cmdPlayback->setEnabled(true);
    cboCaptureDevices->setEnabled(true);
}

void VoiceRecorder::endTail() {
    recordingTail.setEnabled(false);
    IsRecording = false;
}

void VoiceRecorder::showMessage(const QString &text, bool errorIcon) {
    // Not exec(): buffers and timers go on while the message is up.
    auto *box = new QMessageBox(errorIcon ? QMessageBox::Critical : QMessageBox::NoIcon, QString(), text,
                                QMessageBox::Ok, this);
    box->setTextFormat(Qt::PlainText);
    setBlankTitle(box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// A user close shuts the device, records that the recorder is hidden, saves the settings and emits
// closedByUser; WA_DeleteOnClose then deletes the window.
void VoiceRecorder::closeEvent(QCloseEvent *e) {
    if (tSound)
        tSound->Uninitialize();
    m.ShowRecorder = false;
    m.SaveSettings();
    e->accept();
    emit closedByUser();
}

} // namespace lirabel
