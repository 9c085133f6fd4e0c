// The voice recorder under a scripted sound device and the manual clock: its
// states, playback after the silent start, errors, the five-minute stop, and the
// main window's buttons and menu item around it.

#include <QtTest>

#include <QComboBox>
#include <QScreen>

#include "app/mainform.h"
#include "app/program.h"
#include "recorder/voicerecorder.h"
#include "support/harness.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {

constexpr int Pets = 0;
constexpr int Buffer = VoiceRecorder::BufferFrames;
constexpr qint64 BufferMs = 300;
// Shuffle, Captions, pieces, Snap pictures, Snap speed, scene, recorder off / on.
const QByteArray RecorderOff = "-1\r\n-1\r\n5\r\n7\r\n1500\r\n1\r\n0\r\n";
const QByteArray RecorderOn = "-1\r\n-1\r\n5\r\n7\r\n1500\r\n1\r\n-1\r\n";

// Started with a microphone (or none), Pets chosen, on the Words page.
Program &start(Harness &h, bool microphone = true, const QByteArray &settings = RecorderOff) {
    if (microphone)
        h.audio.inputs = {QStringLiteral("Built-in microphone")};
    return h.startWithTopic(Pets, 6, 2, settings);
}

VoiceRecorder &recorder(Program &m) {
    return *m.loadedRecorder();
}

// Record for `buffers` capture buffers, then Stop.
void record(Harness &h, VoiceRecorder &r, int buffers) {
    r.cmdRecording->click();
    h.clock.advance(buffers * BufferMs);
    r.cmdRecording->click();
}

QList<qint16> samples(const QByteArray &bytes) {
    QList<qint16> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.constData(), size_t(out.size()) * 2);
    return out;
}

// The settings file's last record: the recorder option.
int savedOption(const Harness &h) {
    return h.readSettings().trimmed().split('\n').last().trimmed().toInt();
}

bool idle(const VoiceRecorder &r) {
    return !r.tSound->isOpen() && !r.cmdRecording->isChecked() && !r.cmdPlayback->isChecked() &&
           r.cmdRecording->isEnabled() && r.cmdPlayback->isEnabled() && r.cboCaptureDevices->isEnabled();
}

} // namespace

class TestRecorder : public QObject {
    Q_OBJECT
private slots:
    void recordThenPlayAfterTheSilentStart();
    void playPressedAgainStopsAtOnce();
    void newRecordingReplacesTheOld();
    void stopKeepsTakingBuffersFor2000Ms();
    void playWithNothingRecordedStopsByItself();
    void failuresLeaveTheWindowUsable_data();
    void failuresLeaveTheWindowUsable();
    void aDeviceLostWhileRecording();
    void stopsByItselfAtFiveMinutes();
    void noInputDeviceOffersNothing();
    void buttonOpensItBesideTheWindow();
    void pageStartsFollowTheOption();
    void menuItemTogglesIt();
    void closingClearsTheOptionAndLosesTheRecording();
};

void TestRecorder::recordThenPlayAfterTheSilentStart() {
    Harness h;
    Program &m = start(h);
    VoiceRecorder &r = recorder(m);
    r.cmdRecording->click();
    QVERIFY(r.IsRecording && r.cmdRecording->isChecked());
    QVERIFY(!r.cmdPlayback->isEnabled() && !r.cboCaptureDevices->isEnabled());
    h.clock.advance(6 * BufferMs);
    r.cmdRecording->click();
    QCOMPARE(r.RecordedFrames(), 6 * Buffer);
    QVERIFY(r.cmdPlayback->isEnabled() && !r.cmdRecording->isChecked());
    for (qint64 f : {0LL, 1LL, 13229LL, 13230LL, 6LL * Buffer - 1}) {
        const auto [left, right] = h.audio.signal(f);
        QCOMPARE(r.RecordedSamples.sample(f, 0), left);
        QCOMPARE(r.RecordedSamples.sample(f, 1), right);
    }

    h.clock.advance(2000);
    r.cmdPlayback->click();
    QVERIFY(r.IsPlaying && r.cmdPlayback->isChecked() && !r.cmdRecording->isEnabled());
    // Four silent buffers go first; the last buffer with sound is played before
    // the button pops up: ten buffers in all.
    h.clock.advance(10 * BufferMs - 1);
    QVERIFY(r.cmdPlayback->isChecked());
    h.clock.advance(1);
    QVERIFY(idle(r));
    QVERIFY(!r.IsPlaying);

    const QList<qint16> played = samples(h.audio.played);
    QCOMPARE(played.size(), 10 * Buffer * 2);
    QVERIFY(std::all_of(played.begin(), played.begin() + 4 * Buffer * 2, [](qint16 s) { return s == 0; }));
    for (qint64 f = 0; f < 6 * Buffer; f += 997) {
        QCOMPARE(played[4 * Buffer * 2 + 2 * f], r.RecordedSamples.sample(f, 0));
        QCOMPARE(played[4 * Buffer * 2 + 2 * f + 1], r.RecordedSamples.sample(f, 1));
    }
    QCOMPARE(played.last(), r.RecordedSamples.sample(6 * Buffer - 1, 1));
}

void TestRecorder::playPressedAgainStopsAtOnce() {
    Harness h;
    Program &m = start(h);
    VoiceRecorder &r = recorder(m);
    record(h, r, 10);
    h.clock.advance(2000);
    r.cmdPlayback->click();
    h.clock.advance(6 * BufferMs);
    r.cmdPlayback->click();
    QVERIFY(idle(r));
    const qsizetype heard = h.audio.played.size();
    h.clock.advance(3000);
    QCOMPARE(h.audio.played.size(), heard);
    QCOMPARE(r.RecordedFrames(), 10 * Buffer);
}

void TestRecorder::newRecordingReplacesTheOld() {
    Harness h;
    Program &m = start(h);
    VoiceRecorder &r = recorder(m);
    record(h, r, 5);
    h.clock.advance(2000);
    record(h, r, 2);
    QCOMPARE(r.RecordedFrames(), 2 * Buffer);
    // The device's signal went on from where the first recording stopped.
    QCOMPARE(r.RecordedSamples.sample(0, 0), h.audio.signal(5 * Buffer).first);
}

void TestRecorder::stopKeepsTakingBuffersFor2000Ms() {
    Harness h;
    Program &m = start(h);
    VoiceRecorder &r = recorder(m);
    record(h, r, 3);
    QByteArray late(Buffer * 4, '\x01');
    h.clock.advance(1999);
    QVERIFY(r.IsRecording);
    // A buffer still on its way is kept; no device sends one after Stop, so it is
    // handed over as the device would.
    r.tSound->NewData(late.data(), int(late.size()));
    QCOMPARE(r.RecordedFrames(), 4 * Buffer);
    h.clock.advance(1);
    QVERIFY(!r.IsRecording);

    // Play pressed inside those 2000 ms ends them: the playback's buffers are not
    // taken for the recording, and the recording is heard.
    record(h, r, 2);
    h.clock.advance(500);
    r.cmdPlayback->click();
    QVERIFY(!r.IsRecording && r.IsPlaying);
    h.clock.advance(3000);
    QCOMPARE(r.RecordedFrames(), 2 * Buffer);
    QCOMPARE(samples(h.audio.played).at(4 * Buffer * 2), r.RecordedSamples.sample(0, 0));
}

void TestRecorder::playWithNothingRecordedStopsByItself() {
    Harness h;
    Program &m = start(h);
    VoiceRecorder &r = recorder(m);
    r.cmdPlayback->click();
    QVERIFY(r.cmdPlayback->isChecked());
    h.clock.advance(BufferMs);
    QVERIFY(idle(r));
    QCOMPARE(h.audio.played.size(), Buffer * 4);
}

void TestRecorder::failuresLeaveTheWindowUsable_data() {
    QTest::addColumn<bool>("playback");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    QTest::newRow("capture does not open")
        << false << false << 0 << "The microphone could not be opened. Nothing can be recorded.";
    QTest::newRow("capture refused") << false << true << 9 << "The microphone is not there any more.";
    QTest::newRow("playback does not open")
        << true << false << 0 << "The speakers could not be opened. The recording cannot be played.";
    QTest::newRow("playback refused") << true << true << 5
                                      << "The sound device cannot record or play in the form asked for.";
}

void TestRecorder::failuresLeaveTheWindowUsable() {
    QFETCH(bool, playback);
    QFETCH(bool, opens);
    QFETCH(int, error);
    QFETCH(QString, message);
    Harness h;
    Program &m = start(h);
    VoiceRecorder &r = recorder(m);
    record(h, r, 2);
    h.clock.advance(2000);
    (playback ? h.audio.playbackOpens : h.audio.captureOpens) = opens;
    (playback ? h.audio.playbackError : h.audio.captureError) = error;
    (playback ? r.cmdPlayback : r.cmdRecording)->click();
    QCOMPARE(visibleMessages(), QStringList{message});
    // Shown without waiting on it: the window is back to idle already.
    QVERIFY(idle(r));
    QCOMPARE(r.RecordedFrames(), 2 * Buffer);
    acceptMessages();

    h.audio.captureOpens = h.audio.playbackOpens = true;
    h.audio.captureError = h.audio.playbackError = 0;
    (playback ? r.cmdPlayback : r.cmdRecording)->click();
    QVERIFY(r.tSound->isOpen());
    QVERIFY(visibleMessages().isEmpty());
}

void TestRecorder::aDeviceLostWhileRecording() {
    Harness h;
    Program &m = start(h);
    VoiceRecorder &r = recorder(m);
    r.cmdRecording->click();
    h.clock.advance(3 * BufferMs);
    h.audio.live->failNow(AudioErrorDeviceLost);
    QCOMPARE(visibleMessages(),
             QStringList{QStringLiteral("The microphone or the sound server went away. The "
                                        "recording stopped; what was recorded until then is kept.")});
    QVERIFY(idle(r));
    QCOMPARE(r.RecordedFrames(), 3 * Buffer);
    acceptMessages();

    // The same during playback; the next press opens the device again.
    h.audio.live->failNow(AudioErrorDeviceLost);
    QVERIFY(visibleMessages().isEmpty());
    r.cmdPlayback->click();
    h.clock.advance(BufferMs);
    h.audio.live->failNow(AudioErrorDeviceLost);
    QCOMPARE(visibleMessages(), QStringList{QStringLiteral("The microphone or the sound server went away. The "
                                                           "playback stopped.")});
    QVERIFY(idle(r));
    acceptMessages();
    r.cmdRecording->click();
    QVERIFY(r.tSound->isOpen() && r.IsRecording);
}

void TestRecorder::stopsByItselfAtFiveMinutes() {
    Harness h;
    Program &m = start(h);
    VoiceRecorder &r = recorder(m);
    r.cmdRecording->click();
    h.clock.advance(5 * 60 * 1000 - 1);
    QVERIFY(r.cmdRecording->isChecked());
    h.clock.advance(1);
    // As a press of Record: the button up, Play usable, the tail running.
    QVERIFY(!r.cmdRecording->isChecked() && !r.tSound->isOpen() && r.cmdPlayback->isEnabled());
    QVERIFY(r.recordingTail.enabled());
    QCOMPARE(r.RecordedFrames(), VoiceRecorder::MaxFrames);
    r.tSound->NewData(QByteArray(Buffer * 4, '\0').data(), Buffer * 4);
    QCOMPARE(r.RecordedFrames(), VoiceRecorder::MaxFrames);
    // Its own size and less than a second besides.
    QVERIFY(r.RecordedSamples.bytesHeld() < VoiceRecorder::MaxFrames * 4 + 44100 * 4);
}

void TestRecorder::noInputDeviceOffersNothing() {
    Harness h;
    Program &m = start(h, false, RecorderOn);
    MainForm &f = m.mainForm();
    QVERIFY(!m.RecorderAvailable);
    QVERIFY(f.wordsRecorderButton->isHidden() && f.sentencesRecorderButton->isHidden());
    QVERIFY(recorder(m).isHidden());
    const bool mark = f.mnuRecorder->isChecked();
    f.mnuRecorder->trigger();
    QCOMPARE(f.mnuRecorder->isChecked(), mark);
    QVERIFY(recorder(m).isHidden());
    f.sentences().start();
    QVERIFY(f.sentencesRecorderButton->isHidden() && recorder(m).isHidden());
}

void TestRecorder::buttonOpensItBesideTheWindow() {
    Harness h;
    Program &m = start(h);
    MainForm &f = m.mainForm();
    QVERIFY(m.RecorderAvailable);
    QVERIFY(!f.wordsRecorderButton->isHidden());
    QVERIFY(recorder(m).isHidden());
    emit static_cast<PictureBox *>(f.wordsRecorderButton)->clicked();
    VoiceRecorder &r = recorder(m);
    QVERIFY(r.isVisible());
    QCOMPARE(r.windowTitle(), QStringLiteral("Voice recorder"));
    QVERIFY(r.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(f.wordsRecorderButton->isHidden() && f.sentencesRecorderButton->isHidden());
    QVERIFY(f.mnuRecorder->isChecked());
    QVERIFY(m.ShowRecorder);
    QCOMPARE(savedOption(h), -1);

    const QRect main = f.frameGeometry();
    QCOMPARE(r.y(), main.top() + 366);
    const int screenRight = f.screen()->geometry().right() + 1;
    const int beside = main.right() + 1 + 16;
    // Pulled back onto the screen where it would leave it (placed while hidden,
    // before its frame is known).
    QCOMPARE(r.x(), std::min(beside, screenRight - r.width()));
}

void TestRecorder::pageStartsFollowTheOption() {
    Harness h;
    Program &m = start(h, true, RecorderOn);
    MainForm &f = m.mainForm();
    VoiceRecorder &r = recorder(m);
    QVERIFY(r.isVisible());
    QVERIFY(f.wordsRecorderButton->isHidden());
    f.quiz().start();
    QVERIFY(r.isHidden() && f.wordsRecorderButton->isHidden());
    f.sentences().start();
    QVERIFY(r.isVisible() && f.sentencesRecorderButton->isHidden());
    f.mnuTopic_Click();
    QVERIFY(r.isHidden());
}

void TestRecorder::menuItemTogglesIt() {
    Harness h;
    Program &m = start(h);
    MainForm &f = m.mainForm();
    VoiceRecorder &r = recorder(m);
    f.mnuRecorder->trigger();
    QVERIFY(f.mnuRecorder->isChecked() && m.ShowRecorder && r.isVisible());
    QVERIFY(f.wordsRecorderButton->isHidden());
    // From the menu it is left where it falls, 5490 twips below the window's top.
    QCOMPARE(r.pos(), QPoint(f.frameGeometry().right() + 1 + 16, f.frameGeometry().top() + 366));

    f.mnuRecorder->trigger();
    QVERIFY(!m.ShowRecorder && r.isHidden());
    QCOMPARE(savedOption(h), 0);
    // No buttons until Words or Sentences starts again.
    QVERIFY(f.wordsRecorderButton->isHidden());
    f.words().start();
    QVERIFY(!f.wordsRecorderButton->isHidden() && r.isHidden());

    // On the Quiz page the option is taken, but nothing shows.
    f.quiz().start();
    f.mnuRecorder->trigger();
    QVERIFY(m.ShowRecorder && r.isHidden() && f.wordsRecorderButton->isHidden());
}

void TestRecorder::closingClearsTheOptionAndLosesTheRecording() {
    Harness h;
    Program &m = start(h, true, RecorderOn);
    MainForm &f = m.mainForm();
    QPointer<VoiceRecorder> r = &recorder(m);
    record(h, *r, 3);
    h.clock.advance(2000);
    QVERIFY(r->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(r.isNull());
    QVERIFY(!m.ShowRecorder && !f.mnuRecorder->isChecked());
    QCOMPARE(savedOption(h), 0);
    QVERIFY(!f.wordsRecorderButton->isHidden() && !f.sentencesRecorderButton->isHidden());

    // The next use loads it again, empty.
    emit static_cast<PictureBox *>(f.wordsRecorderButton)->clicked();
    QVERIFY(recorder(m).isVisible());
    QCOMPARE(recorder(m).RecordedFrames(), 0);
}

QTEST_MAIN(TestRecorder)
#include "test_recorder.moc"
