// A teacher's own voices: where the program looks for them, and the teachers'
// window recording one on the scripted sound device.

#include <QtTest>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <cmath>
#include <sndfile.h>

#include "activities/words.h"
#include "app/mainform.h"
#include "platform/desktop.h"
#include "platform/loudness.h"
#include "support/harness.h"
#include "voices/questiontakes.h"
#include "voices/saidlist.h"
#include "voices/voiceswindow.h"
#include "voices/voicetake.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {

// Handed as the last argument to startWithTopic by every test that starts the program on a topic,
// so each run begins from these same bytes.
const QByteArray ShuffleOff = "0\r\n-1\r\n5\r\n7\r\n1500\r\n1\r\n0\r\n";
constexpr double Pi = 3.14159265358979;

// What the content generator lists for a small Pets topic and two phrases.
const QByteArray PetsList = "Sounds/Menu/Title0.wav\tLes animaux\n"
                            "Sounds/Pets/Pets0.wav\tun chat\n"
                            "Sounds/Pets/Pets100.wav\tun chat\n"
                            "Sounds/Pets/Pets300.wav\tTrouve un chat.\n"
                            "Sounds/Pets/Pets1.wav\tun chien\n"
                            "Sounds/Pets/Pets101.wav\tun chien\n"
                            "Sounds/Pets/Pets20.wav\tLe chat dort.\tLe cha dort.\n";
// Writes both said lists before any program or window reads them; a test that gives its own Pets
// list still gets this phrases list, so the Phrases group always holds Bravo and Encore.
void writeSaidLists(Harness &h, const QByteArray &pets = PetsList) {
    h.writeFile(QStringLiteral(".lirabel-content/said/topic-Pets.txt"), pets);
    h.writeFile(QStringLiteral(".lirabel-content/said/phrases.txt"), "Sounds/gen101.wav\tBravo !\n"
                                                                     "Sounds/FG001.wav\tEncore une fois ?\n");
}

// A sound the player can play: mono 16-bit at 22050 Hz, a tone of `seconds`.
QByteArray toneWav(double seconds) {
    // The sample count is seconds times VoiceRate, truncated: 0.9 s at 22050 Hz gives 19845
    // samples, 39690 bytes of data for wavFile to wrap.
    std::vector<qint16> s(size_t(seconds * VoiceRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = qint16(6000 * std::sin(2 * Pi * 300 * double(i) / VoiceRate));
    return wavFile(s);
}

// The name may hold a topic subfolder such as Pets/; the check fails the test when the save does
// not succeed.
void writeVoice(const QString &root, const QString &name, const QByteArray &bytes) {
    QVERIFY(saveFileAtomically(root + QLatin1Char('/') + name, bytes));
}

// What readWav found; all zero with no samples when the file cannot be opened, so comparisons
// against 22050 Hz or mono fail instead of passing.
struct WavInfo {
    int rate = 0, channels = 0, format = 0;
    std::vector<qint16> samples;
};

// Reads through libsndfile, which hands back interleaved 16-bit samples whatever sample format the
// file stores.
WavInfo readWav(const QString &path) {
    WavInfo w;
    SF_INFO info{};
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f)
        return w;
    w.rate = info.samplerate;
    w.channels = info.channels;
    w.format = info.format;
    // Frames times channels: a stereo frame holds two samples, so the buffer must take both.
    w.samples.resize(size_t(info.frames * info.channels));
    sf_readf_short(f, w.samples.data(), info.frames);
    sf_close(f);
    return w;
}

// The microphone of the scripted device: `from` to `to` seconds of a 440 Hz
// tone of `amplitude`, silence around it, and optionally a key's click (20 ms of
// full noise) at 0.1 s.
std::function<std::pair<qint16, qint16>(qint64)> tone(double from, double to, double amplitude, bool click = false) {
    // Captures by value, so the returned function outlives this call; the frame number counts from
    // the device's start at 44100 frames per second.
    return [=](qint64 frame) {
        const double t = double(frame) / 44100;
        double v = 0;
        if (t >= from && t < to)
            v = amplitude * std::sin(2 * Pi * 440 * t);
        // The click overrides the tone: frame % 7 - 3 runs from -3 to 3, so for 20 ms the samples
        // jump between -9000 and 9000.
        if (click && t >= 0.1 && t < 0.12)
            v = (frame % 7 - 3) * 3000.0;
        // Clamping turns samples past 16 bits into flat tops: in the clipped row an amplitude of
        // 40000 is held at 32767 at each peak instead of wrapping round.
        const auto s = qint16(std::clamp(v, -32768.0, 32767.0));
        // Both channels get the same value, so the device delivers one signal twice.
        return std::pair<qint16, qint16>{s, s};
    };
}

// One program on the Pets topic with a voices window over it; both share the harness's clock and
// scripted audio, so key presses and clock advances are what drive a take.
struct Teacher {
    Harness h;
    QTemporaryDir ownVoices;
    // Refers to ownVoices by default, or to another Teacher's folder so that two windows see the
    // same takes.
    QTemporaryDir &voices;
    Program *m = nullptr;
    std::unique_ptr<VoicesWindow> w;

    // Delegates with the member ownVoices, so voices refers to this Teacher's own temporary
    // folder.
    explicit Teacher(bool withInput = true) : Teacher(ownVoices, PetsList, withInput) {}
    // The content's Pets said list given, and the voices folder of another teacher's window.
    Teacher(QTemporaryDir &voicesFolder, const QByteArray &pets, bool withInput = true) : voices(voicesFolder) {
        // The lists are written first because readVoiceGroups reads them below when the window is
        // built; a later write would not be seen by it.
        writeSaidLists(h, pets);
        // Without an input name the window offers no recording, as keysMoveThroughItemsAndTopics
        // checks with Teacher(false).
        if (withInput)
            h.audio.inputs = {QStringLiteral("Microphone")};
        m = &h.startWithTopic(0, 9, 0, ShuffleOff);
        // The window is handed the program, so setting the root before building it means its first
        // look at the voices already uses this folder.
        m->Voices.setRoot(voices.path());
        w = std::make_unique<VoicesWindow>(*m, readVoiceGroups(saidListsFolder(h.appFolder())),
                                           std::make_unique<ScriptedAudioDevice>(h.clock, h.audio));
        w->show();
    }
    // Absolute path of a voices file, in the form h.sound.played lists it, for direct comparison.
    QString voice(const QString &name) const { return voices.path() + QLatin1Char('/') + name; }
    // Space, `ms` of the scripted microphone, Space.
    void record(int ms) {
        // Space starts the take and Space stops it; the clock advance between them is what gives
        // the device ms of microphone, e.g. 2500 covers a tone from 0.5 to 1.5 s and a second of
        // silence after it.
        QTest::keyClick(w->itemList, Qt::Key_Space);
        h.clock.advance(ms);
        QTest::keyClick(w->itemList, Qt::Key_Space);
    }
};

} // namespace

// Each private slot is one test case; QtTest runs them in declared order, and a slot with a _data
// twin runs once per row.
class TestVoices : public QObject {
    Q_OBJECT
private slots:
    void soundsAreLookedUpInTheVoicesFirst_data();
    void soundsAreLookedUpInTheVoicesFirst();
    void aVoicesFolderIsReadOncePerTopic();
    void saidListsGroupItemsByText();
    void aTakeIsTrimmedNormalisedAndPlayedByTheProgram();
    void removeGivesBackTheBundledVoice();
    void aTakePlaysOnlyWhereTheContentSaysItsText();
    void aQuestionIsMadeFromHerTrouveAndHerWord();
    void badTakesAreRefusedAndNothingIsWritten_data();
    void badTakesAreRefusedAndNothingIsWritten();
    void keysMoveThroughItemsAndTopics();
    void aReceivedFolderCannotReachOutside();
    void schoolFoldersComeFromTheDataDirs_data();
    void schoolFoldersComeFromTheDataDirs();
    void theSchoolsVoiceIsHeardWhereTheTeacherHasNone();
};

void TestVoices::soundsAreLookedUpInTheVoicesFirst_data() {
    QTest::addColumn<QString>("file");     // the voices file, "" for none
    QTest::addColumn<QByteArray>("bytes"); // what it holds
    QTest::addColumn<bool>("mine");        // whether it is played

    // 0.9 s of tone, a take the program accepts, reused by the rows that differ only in where or
    // how it is stored.
    const QByteArray good = toneWav(0.9);
    QTest::newRow("a teacher's voice") << "Pets/Pets4.wav" << good << true;
    QTest::newRow("named in another case") << "pets/PETS4.WAV" << good << true;
    QTest::newRow("none") << "" << QByteArray() << false;
    QTest::newRow("another item's voice") << "Pets/Pets5.wav" << good << false;
    // Only the first half of the file remains.
    QTest::newRow("cut off") << "Pets/Pets4.wav" << good.left(good.size() / 2) << false;
    // The first 44 bytes only, with no samples after them.
    QTest::newRow("header only") << "Pets/Pets4.wav" << good.left(44) << false;
    QTest::newRow("not a sound") << "Pets/Pets4.wav" << QByteArray(4000, 'x') << false;
    // What the voices window would never make: the page would wait for it.
    QTest::newRow("longer than a take") << "Pets/Pets4.wav" << toneWav(20.5) << false;
    // Just under the 20 s bound, so it is still played.
    QTest::newRow("a take at most 20 s") << "Pets/Pets4.wav" << toneWav(19.9) << true;
    // One second of flat samples stored at 44100 Hz: the wrong rate alone makes the program fall
    // back to the bundled sound.
    QTest::newRow("at 44.1 kHz") << "Pets/Pets4.wav" << wavFile(std::vector<qint16>(44100, 3000), 44100) << false;
}

void TestVoices::soundsAreLookedUpInTheVoicesFirst() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, mine);
    Harness h;
    // The bundled Pets4 of 45 × 800 = 36000 bytes gives an 800 ms wait, the wait used for every
    // row whose voice is not played.
    h.writeSound(QStringLiteral("Pets/Pets4.wav"), 45 * 800);
    Program &m = h.startWithTopic(0, 9, 0, ShuffleOff);
    QTemporaryDir voices;
    // The none row writes nothing, leaving the voices folder empty.
    if (!file.isEmpty())
        writeVoice(voices.path(), file, bytes);
    // The root is set after the program has started; the click below must still find the voice
    // written above.
    m.Voices.setRoot(voices.path());
    MainForm &f = m.mainForm();
    h.sound.played.clear();
    // Picture 4 says Pets4, so the click asks for Pets/Pets4.wav, whichever folder it then comes
    // from.
    QTest::mouseClick(f.words().pictureBoxes[4], Qt::LeftButton);
    QCOMPARE(h.sound.played.size(), 1);
    // The wait is bytes divided by 45, rounded: a 0.9 s voice has 39690 bytes of samples, 882 ms,
    // plus a little for the header.
    const int wait = mine ? int(std::lround(double(bytes.size()) / 45)) : 800;
    if (mine) {
        QVERIFY2(h.sound.played[0].startsWith(voices.path()), qPrintable(h.sound.played[0]));
        // Only the file name is compared, and it keeps the case found on disk, such as PETS4.WAV
        // in the second row.
        QCOMPARE(QFileInfo(h.sound.played[0]).fileName(), QFileInfo(file).fileName());
    } else {
        QCOMPARE(h.sound.played[0], h.soundPath(QStringLiteral("Pets/Pets4.wav")));
    }
    // The page waits for the sound that plays.
    h.clock.advance(wait - 1);
    QVERIFY(!m.InputReady);
    h.clock.advance(1);
    QVERIFY(m.InputReady);
}

void TestVoices::aVoicesFolderIsReadOncePerTopic() {
    // Runs once with no voices folder and once with Pets0 to Pets8 in it, so the bound on reads
    // must hold either way.
    for (const bool present : {false, true}) {
        Harness h;
        QTemporaryDir voices;
        if (present) {
            for (int i = 0; i < 9; ++i)
                writeVoice(voices.path(), QStringLiteral("Pets/Pets%1.wav").arg(i), toneWav(0.5));
        }
        Program &m = h.make();
        // When absent, the root names a folder that does not exist inside the temporary one.
        m.Voices.setRoot(present ? voices.path() : voices.path() + QStringLiteral("/absent"));
        m.Main();
        h.clock.advance(2000 + 3000 + 20);
        QVERIFY(m.Voices.directoryReads() <= 2); // the top and Menu/, for the tune and the chooser
        // Reads from here on are counted apart from those of the start.
        const int before = m.Voices.directoryReads();
        // Pets is loaded twice, so a topic loaded again may be read again; four loads give the
        // bound of 4 + 1 = 5 below.
        const QList<int> topics{0, 1, 2, 0};
        for (int t : topics) {
            h.writeTopic(QString::fromLatin1(Topics[t].code), 9);
            m.TopicIndex = qint16(t);
            m.SelectTopic();
            QVERIFY(m.LoadTopic());
            // Three rounds of nine plays and waits per topic, 27 lookups each, all of which must
            // be answered without reading the folder again.
            for (int round = 0; round < 3; ++round)
                for (int i = 0; i < 9; ++i) {
                    m.PlaySoundFile(m.topicSound(QString::number(i)));
                    m.SoundDelay(m.topicSound(QString::number(i)), 45);
                }
        }
        // One read of each topic's folder as it is loaded, and one of the top's
        // folders in the whole run (for a folder named in another case).
        const int reads = m.Voices.directoryReads() - before;
        QVERIFY2(reads <= topics.size() + 1, qPrintable(QStringLiteral("%1 reads").arg(reads)));
        // Pets3 comes from the voices folder only when the folder is present, showing that lookups
        // still find files once the reads have stopped.
        QCOMPARE(h.sound.played.contains(voices.path() + QStringLiteral("/Pets/Pets3.wav")), present);
    }
}

void TestVoices::saidListsGroupItemsByText() {
    Harness h;
    writeSaidLists(h);
    const QList<VoiceGroup> groups = readVoiceGroups(saidListsFolder(h.appFolder()));
    // One group per topic plus a last one for phrases, even for topics with no list at all, as the
    // empty groups[1] shows.
    QCOMPARE(groups.size(), TopicCount + 1);
    QCOMPARE(groups[0].code, QStringLiteral("Pets"));
    QCOMPARE(groups[0].title, QString::fromUtf8(Topics[0].caption));
    const QList<VoiceItem> &pets = groups[0].items;
    // Seven lines become four items: lines with the same text share one item, and the Title0 line
    // goes to Phrases.
    QCOMPARE(pets.size(), 4);
    QCOMPARE(pets[0].text, QStringLiteral("un chat"));
    // Names lose their leading Sounds/ and keep the order of their lines.
    QCOMPARE(pets[0].names, (QStringList{QStringLiteral("Pets/Pets0.wav"), QStringLiteral("Pets/Pets100.wav")}));
    QCOMPARE(pets[1].names, QStringList{QStringLiteral("Pets/Pets300.wav")});
    // The text is the second column only; the third column of the Pets20 line does not become part
    // of it.
    QCOMPARE(pets[3].text, QStringLiteral("Le chat dort."));
    QVERIFY(groups[1].items.isEmpty());
    const VoiceGroup &phrases = groups.last();
    QCOMPARE(phrases.title, QStringLiteral("Phrases"));
    QStringList texts;
    for (const VoiceItem &i : phrases.items)
        texts << i.text;
    // The topic's menu title follows the phrases list's own lines in the Phrases group.
    QCOMPARE(texts, (QStringList{QStringLiteral("Bravo !"), QStringLiteral("Encore une fois ?"),
                                 QStringLiteral("Les animaux")}));
    QCOMPARE(phrases.items.last().names, QStringList{QStringLiteral("Menu/Title0.wav")});
    // Built program: beside the pack; installed: said/ beside the content.
    QTemporaryDir installed;
    QVERIFY(QDir(installed.path()).mkpath(QStringLiteral("said")));
    // An existing said/ under the given folder is returned; a folder with none gives an empty
    // string.
    QCOMPARE(saidListsFolder(installed.path()), installed.path() + QStringLiteral("/said"));
    QVERIFY(saidListsFolder(installed.path() + QStringLiteral("/none")).isEmpty());
}

void TestVoices::aTakeIsTrimmedNormalisedAndPlayedByTheProgram() {
    Teacher t;
    // A second of tone from 0.5 s with the click at 0.1 s, so the trim must drop both the click
    // and the silence around the tone.
    t.h.audio.signal = tone(0.5, 1.5, 4000, true);
    VoicesWindow &w = *t.w;
    QCOMPARE(w.currentGroup(), 0);
    QCOMPARE(w.currentItem(), 0);
    // None of the 3 items the window shows for Pets are in her voice before the take.
    QVERIFY(w.groupList->item(0)->text().endsWith(QLatin1String("0/3")));
    // 2500 ms takes the signal to 2.5 s, a full second past the end of the tone.
    t.record(2500);
    QVERIFY(!w.recording());
    QVERIFY2(w.status->text().startsWith(QLatin1String("Saved")), qPrintable(w.status->text()));

    // One take for both files that say "un chat", and for nothing else.
    const QByteArray saved = [&] {
        QFile f(t.voice(QStringLiteral("Pets/Pets0.wav")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QFile other(t.voice(QStringLiteral("Pets/Pets100.wav")));
    QVERIFY(other.open(QIODevice::ReadOnly));
    // Byte-equal contents: one take is written under every name the item holds.
    QCOMPARE(other.readAll(), saved);
    QVERIFY(!QFile::exists(t.voice(QStringLiteral("Pets/Pets300.wav"))));
    // Each beside the text it says.
    QCOMPARE(QDir(t.voices.path() + QStringLiteral("/Pets")).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"Pets0.wav", "Pets0.wav.txt", "Pets100.wav", "Pets100.wav.txt"}));
    QCOMPARE(fileContents(t.voice(QStringLiteral("Pets/Pets100.wav.txt"))), QByteArray("un chat\n"));

    const WavInfo wav = readWav(t.voice(QStringLiteral("Pets/Pets0.wav")));
    // Whatever rate the device records at, the saved take is 22050 Hz mono 16-bit PCM.
    QCOMPARE(wav.rate, 22050);
    QCOMPARE(wav.channels, 1);
    QCOMPARE(wav.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // The second of tone with 80 ms before and 120 ms after; the click and the
    // rest of the silence are gone.
    const double seconds = double(wav.samples.size()) / 22050;
    // 1.0 s of tone + 0.08 s + 0.12 s = 1.2 s, allowed to be off by up to 30 ms.
    QVERIFY2(std::abs(seconds - 1.2) < 0.03, qPrintable(QString::number(seconds)));
    const auto lufs = integratedLoudness(wav.samples, 22050);
    QVERIFY(lufs);
    // Within half a unit of VoiceLoudness; integratedLoudness gives no value when it cannot
    // measure, and the check before fails on that.
    QVERIFY2(std::abs(*lufs - VoiceLoudness) < 0.5, qPrintable(QString::number(*lufs)));

    QVERIFY(w.hasMine(w.groups()[0].items[0]));
    // The group list's count moves to 1/3 and the heading to 1 of 3.
    QVERIFY(w.groupList->item(0)->text().endsWith(QLatin1String("1/3")));
    QVERIFY(w.heading->text().contains(QLatin1String("1 of 3")));
    QVERIFY(w.playMineButton->isEnabled() && w.removeButton->isEnabled());

    // Enter plays it; the program's Words page plays it for the first picture and
    // waits for it by its size.
    t.h.sound.played.clear();
    // Return plays the current item, now her file rather than the bundled one.
    QTest::keyClick(w.itemList, Qt::Key_Return);
    QCOMPARE(t.h.sound.played, QStringList{t.voice(QStringLiteral("Pets/Pets0.wav"))});
    t.h.sound.played.clear();
    // The topic is loaded again before the Words page is clicked, after the take exists.
    t.m->LoadTopic();
    QTest::mouseClick(t.m->mainForm().words().pictureBoxes[0], Qt::LeftButton);
    QCOMPARE(t.h.sound.played, QStringList{t.voice(QStringLiteral("Pets/Pets0.wav"))});
    // Her take is waited for by its own size, with the same bytes-per-45 rule as a bundled sound.
    const int wait = int(std::lround(double(saved.size()) / 45));
    t.h.clock.advance(wait - 1);
    QVERIFY(!t.m->InputReady);
    t.h.clock.advance(1);
    QVERIFY(t.m->InputReady);
    // The Quiz's wrong-answer form says the same and is the same take.
    t.h.sound.played.clear();
    // Asking for topic sound 100 reaches the copy saved under Pets100.
    t.m->PlaySoundFile(t.m->topicSound(QStringLiteral("100")));
    QCOMPARE(t.h.sound.played, QStringList{t.voice(QStringLiteral("Pets/Pets100.wav"))});
}

void TestVoices::aTakePlaysOnlyWhereTheContentSaysItsText() {
    // One voices folder shared by both windows, so the second sees what the first saved.
    QTemporaryDir voices;
    // Her own copy of the content: the first picture of Pets is her donkey.
    const QByteArray herPets = "Sounds/Pets/Pets0.wav\tun \xC3\xA2ne\n"
                               "Sounds/Pets/Pets100.wav\tun \xC3\xA2ne\n"
                               "Sounds/Pets/Pets1.wav\tun chien\n";
    {
        // Her content names Pets0 and Pets100 un âne, so her first item is un âne and the take is
        // saved with that text.
        Teacher hers(voices, herPets);
        hers.h.audio.signal = tone(0.5, 1.5, 4000);
        hers.record(2500);
        QVERIFY2(hers.w->status->text().startsWith(QLatin1String("Saved")), qPrintable(hers.w->status->text()));
        hers.h.sound.played.clear();
        // Her own program plays it, since her content says un âne there.
        hers.m->PlaySoundFile(QStringLiteral("Pets/Pets0.wav"));
        QCOMPARE(hers.h.sound.played, QStringList{hers.voice(QStringLiteral("Pets/Pets0.wav"))});
    }
    // "un chien" recorded before takes kept their text (a take alone), and
    // "Trouve un chat." with its text in another Unicode form and spacing.
    writeVoice(voices.path(), QStringLiteral("Pets/Pets1.wav"), toneWav(1));
    writeVoice(voices.path(), QStringLiteral("Pets/Pets101.wav"), toneWav(1));
    writeVoice(voices.path(), QStringLiteral("Pets/Pets300.wav"), toneWav(1));
    // Extra spaces before, between and after the words; the test expects this still to match
    // Trouve un chat.
    writeVoice(voices.path(), QStringLiteral("Pets/Pets300.wav.txt"), "  Trouve  un chat. \n");

    // The bundled content says "un chat" under the donkey's names: hers is
    // neither played nor counted there, and Remove is not offered for it.
    Teacher bundled(voices, PetsList);
    const QList<VoiceItem> &items = bundled.w->groups()[0].items;
    QCOMPARE(items[0].text, QStringLiteral("un chat"));
    QVERIFY(!bundled.w->hasMine(items[0]));
    // items[1] is un chien: the window's Pets group holds un chat, un chien and Le chat dort.,
    // without the question.
    QVERIFY(bundled.w->hasMine(items[1]));
    QVERIFY2(bundled.w->groupList->item(0)->text().endsWith(QLatin1String("1/3")),
             qPrintable(bundled.w->groupList->item(0)->text()));
    const struct {
        const char *name;
        bool hers;
    } cases[] = {
        {"Pets/Pets0.wav", false}, {"Pets/Pets100.wav", false}, {"Pets/Pets1.wav", true}, {"Pets/Pets300.wav", true}};
    for (const auto &c : cases) {
        // A bundled file of 44100 bytes for each name, so there is always a bundled path to fall
        // back to.
        bundled.h.writeSound(QString::fromLatin1(c.name), 44100);
        bundled.h.sound.played.clear();
        bundled.m->PlaySoundFile(QString::fromLatin1(c.name));
        QCOMPARE(bundled.h.sound.played, QStringList{c.hers ? bundled.voice(QString::fromLatin1(c.name))
                                                            : bundled.h.soundPath(QString::fromLatin1(c.name))});
    }
    bundled.m->LoadTopic();
    bundled.h.sound.played.clear();
    // The Words page, too, plays the bundled Pets0 rather than her un âne.
    QTest::mouseClick(bundled.m->mainForm().words().pictureBoxes[0], Qt::LeftButton);
    QCOMPARE(bundled.h.sound.played, QStringList{bundled.h.soundPath(QStringLiteral("Pets/Pets0.wav"))});
}

void TestVoices::aQuestionIsMadeFromHerTrouveAndHerWord() {
    Teacher t;
    VoicesWindow &w = *t.w;
    // The texts of a group as the window shows them, in its order.
    const auto texts = [&](int group) {
        QStringList out;
        for (const VoiceItem &i : w.groups()[group].items)
            out << i.text;
        return out;
    };
    // She records words and "Trouve"; the question is not an item of its own.
    QCOMPARE(texts(0), (QStringList{"un chat", "un chien", "Le chat dort."}));
    // Trouve is added as the last Phrases item, after the phrases list and the menu title.
    QCOMPARE(texts(TopicCount).last(), QStringLiteral("Trouve"));
    const auto recordItem = [&](int group, const QString &text, double seconds) {
        w.selectGroup(group);
        // Selects by text, so the index follows the window's own order.
        w.selectItem(int(texts(group).indexOf(text)));
        // The device counts frames across takes: each take's tone from its own start.
        auto first = std::make_shared<qint64>(-1);
        const auto speech = tone(0.5, 0.5 + seconds, 4000);
        // The first frame the device asks for in each take becomes that take's zero, so the tone
        // starts 0.5 s into every take.
        t.h.audio.signal = [first, speech](qint64 frame) {
            if (*first < 0)
                *first = frame;
            return speech(frame - *first);
        };
        // The take lasts 1.5 s more than the tone: 0.5 s before it and a second after it, e.g.
        // 2500 ms for a 1.0 s word.
        t.record(int(seconds * 1000) + 1500);
        QVERIFY2(w.status->text().startsWith(QLatin1String("Saved")), qPrintable(w.status->text()));
    };
    const QString question = QStringLiteral("Pets/Pets300.wav");
    // A bundled question of 44100 bytes to fall back to.
    t.h.writeSound(question, 44100);
    const auto played = [&] {
        t.h.sound.played.clear();
        t.m->PlaySoundFile(question);
        // value(0) gives an empty string when nothing was played, so the comparisons fail instead
        // of reading past the list's end.
        return t.h.sound.played.value(0);
    };

    // The word alone: the question keeps the bundled voice, which says all of it.
    recordItem(0, QStringLiteral("un chat"), 1.0);
    // Her word alone makes no question file while she has no Trouve.
    QVERIFY(!QFile::exists(t.voice(question)));
    QCOMPARE(played(), t.h.soundPath(question));

    // With "Trouve": her "Trouve", a short pause, her word; under its own text.
    recordItem(TopicCount, QStringLiteral("Trouve"), 0.4);
    const auto checkMade = [&] {
        const WavInfo lead = readWav(t.voice(QStringLiteral("Trouve.wav")));
        const WavInfo word = readWav(t.voice(QStringLiteral("Pets/Pets0.wav")));
        const WavInfo made = readWav(t.voice(question));
        QCOMPARE(made.rate, VoiceRate);
        // QuestionPauseMs of silence counted in samples at VoiceRate; at 22050 Hz, 200 ms would be
        // 4410 samples.
        const size_t pause = size_t(VoiceRate * QuestionPauseMs / 1000);
        // Exactly lead + pause + word samples, so nothing is trimmed or padded when they are
        // joined.
        QCOMPARE(made.samples.size(), lead.samples.size() + pause + word.samples.size());
        QVERIFY(std::equal(lead.samples.begin(), lead.samples.end(), made.samples.begin()));
        // The made file begins with her Trouve sample for sample and ends with her word, leaving
        // only the pause between them.
        QVERIFY(std::equal(word.samples.begin(), word.samples.end(), made.samples.end() - long(word.samples.size())));
        // Its text is the question's, written beside it as its .txt.
        QVERIFY(fileContents(t.voice(question + QStringLiteral(".txt"))).startsWith("Trouve un chat.\n"));
        QCOMPARE(played(), t.voice(question));
    };
    checkMade();
    // The word said again: the question follows.
    recordItem(0, QStringLiteral("un chat"), 1.4);
    checkMade();
    // The word back to the bundled voice: so is the question.
    w.selectItem(0);
    // Removing the word removes the question made from it.
    w.removeMine();
    QVERIFY(!QFile::exists(t.voice(question)));
    QCOMPARE(played(), t.h.soundPath(question));

    // A question she recorded whole herself is hers: never made over.
    writeVoice(t.voices.path(), question, toneWav(2));
    recordItem(0, QStringLiteral("un chat"), 1.0);
    // Recording the word again leaves her whole question unchanged, byte for byte.
    QCOMPARE(fileContents(t.voice(question)), toneWav(2));
}

void TestVoices::removeGivesBackTheBundledVoice() {
    Teacher t;
    // Bundled files for both names, so after Remove there is something to fall back to.
    t.h.writeSound(QStringLiteral("Pets/Pets0.wav"), 9000);
    t.h.writeSound(QStringLiteral("Pets/Pets100.wav"), 9000);
    writeVoice(t.voices.path(), QStringLiteral("Pets/Pets0.wav"), toneWav(0.8));
    // Named in another case: played, so it counts, and goes with Remove.
    writeVoice(t.voices.path(), QStringLiteral("Pets/PETS100.WAV"), toneWav(0.8));
    // The voices were written outside the window and program; forgetAll makes the program look for
    // them again.
    t.m->Voices.forgetAll();
    VoicesWindow &w = *t.w;
    // Switching to another group and back makes the window read the folder again, as the comment
    // below says.
    w.selectGroup(1);
    w.selectGroup(0); // read again
    QVERIFY(w.hasMine(w.groups()[0].items[0]));
    // One click removes every file of the item, whatever case its name has on disk.
    w.removeButton->click();
    QVERIFY(!QFile::exists(t.voice(QStringLiteral("Pets/Pets0.wav"))));
    QVERIFY(!QFile::exists(t.voice(QStringLiteral("Pets/PETS100.WAV"))));
    QVERIFY(!w.hasMine(w.groups()[0].items[0]));
    QVERIFY(!w.removeButton->isEnabled() && !w.playMineButton->isEnabled());
    // The count goes back to 0/3.
    QVERIFY(w.groupList->item(0)->text().endsWith(QLatin1String("0/3")));
    t.h.sound.played.clear();
    t.m->PlaySoundFile(QStringLiteral("Pets/Pets0.wav"));
    t.m->PlaySoundFile(QStringLiteral("Pets/Pets100.wav"));
    QCOMPARE(t.h.sound.played, (QStringList{t.h.soundPath(QStringLiteral("Pets/Pets0.wav")),
                                            t.h.soundPath(QStringLiteral("Pets/Pets100.wav"))}));
    // Enter now plays the bundled voice.
    t.h.sound.played.clear();
    QTest::keyClick(w.itemList, Qt::Key_Return);
    QCOMPARE(t.h.sound.played, QStringList{t.h.soundPath(QStringLiteral("Pets/Pets0.wav"))});
}

void TestVoices::badTakesAreRefusedAndNothingIsWritten_data() {
    using Signal = std::function<std::pair<qint16, qint16>(qint64)>;
    QTest::addColumn<Signal>("signal");
    QTest::addColumn<QString>("message");
    // 0.25 s of tone: heard, but shorter than a take may be.
    QTest::newRow("too short") << Signal(tone(0.6, 0.85, 4000)) << "too short";
    // Only the 20 ms click, loud but too brief to be a take.
    QTest::newRow("a click only") << Signal(tone(0, 0, 0, true)) << "Nothing was heard";
    QTest::newRow("silence") << Signal(tone(0, 0, 0)) << "Nothing was heard";
    // Values between -40 and 41, far too quiet to count as anything heard.
    QTest::newRow("the room's hiss") << Signal([](qint64 frame) {
        const auto v = qint16(QRandomGenerator::global()->bounded(-40, 41) + (frame % 2));
        return std::pair<qint16, qint16>{v, v};
    }) << "Nothing was heard";
    // Amplitude 40000 is clamped to 32767, so the peaks are flat.
    QTest::newRow("clipped") << Signal(tone(0.5, 1.5, 40000)) << "too loud";
}

void TestVoices::badTakesAreRefusedAndNothingIsWritten() {
    using Signal = std::function<std::pair<qint16, qint16>(qint64)>;
    QFETCH(Signal, signal);
    QFETCH(QString, message);
    Teacher t;
    // An earlier take that a refused take must leave as it was.
    writeVoice(t.voices.path(), QStringLiteral("Pets/Pets0.wav"), toneWav(0.8));
    t.m->Voices.forgetAll();
    const QByteArray before = [&] {
        QFile f(t.voice(QStringLiteral("Pets/Pets0.wav")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    t.h.audio.signal = signal;
    // 2000 ms covers every row's signal.
    t.record(2000);
    QVERIFY2(t.w->status->text().contains(message), qPrintable(t.w->status->text()));
    // Every refusal ends with the same sentence, whatever its reason.
    QVERIFY(t.w->status->text().endsWith(QLatin1String("Nothing was saved.")));
    // The take is dropped: the earlier recording stays as it was, no other is made.
    QFile f(t.voice(QStringLiteral("Pets/Pets0.wav")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // Pets100 shares un chat with Pets0, so a saved take would have created it too.
    QVERIFY(!QFile::exists(t.voice(QStringLiteral("Pets/Pets100.wav"))));
    // The window is ready for another take: not recording, with the button back to Record.
    QVERIFY(!t.w->recording() && t.w->recordButton->text() == QLatin1String("Record"));
}

void TestVoices::keysMoveThroughItemsAndTopics() {
    Teacher t;
    VoicesWindow &w = *t.w;
    // Items start at 0, so two Downs land on 2 and one Up on 1.
    QTest::keyClick(w.itemList, Qt::Key_Down);
    QTest::keyClick(w.itemList, Qt::Key_Down);
    QCOMPARE(w.currentItem(), 2);
    QTest::keyClick(w.itemList, Qt::Key_Up);
    QCOMPARE(w.currentItem(), 1);
    // Space starts a take and the button turns to Stop.
    QTest::keyClick(w.itemList, Qt::Key_Space);
    QVERIFY(w.recording());
    QCOMPARE(w.recordButton->text(), QStringLiteral("Stop"));
    // While a take runs only Space counts.
    QTest::keyClick(w.itemList, Qt::Key_Down);
    QTest::keyClick(w.itemList, Qt::Key_Right);
    QCOMPARE(w.currentItem(), 1);
    QCOMPARE(w.currentGroup(), 0);
    // A second of recording before Space stops it.
    t.h.clock.advance(1000);
    QTest::keyClick(w.itemList, Qt::Key_Space);
    QVERIFY(!w.recording());
    // Left on the first group stays there; the groups do not wrap round.
    QTest::keyClick(w.itemList, Qt::Key_Left);
    QCOMPARE(w.currentGroup(), 0);
    QTest::keyClick(w.itemList, Qt::Key_Right);
    QCOMPARE(w.currentGroup(), 1);
    // Group 1 has no said list, so its item list is empty.
    QCOMPARE(w.itemList->count(), 0);
    // TopicCount - 1 more Rights reach the last group, Phrases, at index TopicCount.
    for (int g = 1; g < TopicCount; ++g)
        QTest::keyClick(w.itemList, Qt::Key_Right);
    QCOMPARE(w.currentGroup(), TopicCount);
    QCOMPARE(w.heading->text(), QStringLiteral("Phrases: 0 of 4 in your voice")); // with "Trouve"
    // The ○ before the text marks an item with no voice of hers.
    QCOMPARE(w.itemList->item(0)->text(), QStringLiteral("\u25CB  Bravo !"));

    // Without a microphone the voices still play; Record says why it cannot.
    Teacher none(false);
    // The window is still built; only Record is off, and the status says why.
    QVERIFY(!none.w->recordButton->isEnabled());
    QVERIFY(none.w->status->text().contains(QLatin1String("No microphone")));
    QTest::keyClick(none.w->itemList, Qt::Key_Space);
    QVERIFY(!none.w->recording());
    // Space does not even open a capture, so capturesOpened stays 0.
    QCOMPARE(none.h.audio.capturesOpened, 0);
}

// A content folder from a colleague whose said list names files outside the voices
// folder, and a voices folder whose topic folder is a link leading out: recording
// and removing the item touch nothing outside, and the window says what it left out.
void TestVoices::aReceivedFolderCannotReachOutside() {
    // outer holds the voices root, an elsewhere folder and two notes, all of which must look the
    // same at the end.
    QTemporaryDir outer;
    const QString root = outer.path() + QStringLiteral("/voices");
    QVERIFY(QDir().mkpath(root));
    QVERIFY(QDir().mkpath(outer.path() + QStringLiteral("/elsewhere")));
    // Writes a file of known bytes in outer, beside the voices root rather than in it.
    auto writeOutside = [&](const QString &name) {
        QFile f(outer.path() + QLatin1Char('/') + name);
        return f.open(QIODevice::WriteOnly) && f.write("the teacher's notes") > 0;
    };
    QVERIFY(writeOutside(QStringLiteral("notes.txt")) && writeOutside(QStringLiteral("absolute.txt")) &&
            writeOutside(QStringLiteral("elsewhere/Pets0.wav")));
    // The Pets topic folder in the voices root is a symbolic link to elsewhere, which already
    // holds a Pets0.wav.
    QVERIFY(QFile::link(outer.path() + QStringLiteral("/elsewhere"), root + QStringLiteral("/Pets")));

    Harness h;
    // Three names for un chat: a plain one, one climbing out with ../.., and one with an absolute
    // path after Sounds/.
    h.writeFile(QStringLiteral(".lirabel-content/said/topic-Pets.txt"), "Sounds/Pets/Pets0.wav\tun chat\n"
                                                                        "Sounds/Pets/../../notes.txt\tun chat\n"
                                                                        "Sounds/" +
                                                                            QFile::encodeName(outer.path()) +
                                                                            "/absolute.txt\tun chat\n");
    h.audio.inputs = {QStringLiteral("Microphone")};
    h.audio.signal = tone(0.5, 1.5, 4000, true);
    Program &m = h.startWithTopic(0, 9, 0, ShuffleOff);
    m.Voices.setRoot(root);
    QStringList refused;
    // readVoiceGroups lists the names it left out in refused; reportRefused puts their count in
    // the status.
    VoicesWindow w(m, readVoiceGroups(saidListsFolder(h.appFolder()), &refused),
                   std::make_unique<ScriptedAudioDevice>(h.clock, h.audio));
    w.reportRefused(refused);
    w.show();
    QCOMPARE(refused.size(), 2);
    QVERIFY2(w.status->text().startsWith(QLatin1String("2 of the names")), qPrintable(w.status->text()));
    // Only the plain name remains in the item.
    QCOMPARE(w.groups()[0].items[0].names, QStringList{QStringLiteral("Pets/Pets0.wav")});

    QTest::keyClick(w.itemList, Qt::Key_Space);
    h.clock.advance(2500);
    QTest::keyClick(w.itemList, Qt::Key_Space);
    // The take is not saved through the link, so the item has no voice of hers.
    QVERIFY(!w.hasMine(w.groups()[0].items[0]));
    // Remove is called even with nothing of hers, to check that it too stays inside.
    w.removeMine();

    QDir elsewhere(outer.path() + QStringLiteral("/elsewhere"));
    // elsewhere still holds only its Pets0.wav; no take or .txt was added through the link.
    QCOMPARE(elsewhere.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("Pets0.wav")});
    for (const QString &name :
         {QStringLiteral("notes.txt"), QStringLiteral("absolute.txt"), QStringLiteral("elsewhere/Pets0.wav")}) {
        QFile f(outer.path() + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("the teacher's notes"));
    }
    // No new entry appears beside the voices root either.
    QCOMPARE(QDir(outer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{QStringLiteral("absolute.txt"), QStringLiteral("elsewhere"), QStringLiteral("notes.txt"),
                          QStringLiteral("voices")}));
    // The link itself is still there and led nowhere new; nothing else was made.
    QVERIFY(QFileInfo(root + QStringLiteral("/Pets")).isSymLink());
    // Files only: the link is a directory entry and is not listed, while anything written at the
    // root would be.
    QCOMPARE(QDir(root).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestVoices::schoolFoldersComeFromTheDataDirs_data() {
    QTest::addColumn<QString>("dirs");
    QTest::addColumn<QStringList>("folders");
    // With the variable empty, the XDG Base Directory defaults /usr/local/share and /usr/share are
    // used, each with lirabel/voices added.
    QTest::newRow("unset: the XDG defaults")
        << ""
        << QStringList{QStringLiteral("/usr/local/share/lirabel/voices"), QStringLiteral("/usr/share/lirabel/voices")};
    // Entries keep their order, and a trailing slash is dropped before joining.
    QTest::newRow("in order, trailing slash")
        << "/opt/school/:/usr/share"
        << QStringList{QStringLiteral("/opt/school/lirabel/voices"), QStringLiteral("/usr/share/lirabel/voices")};
    // Relative and empty entries are skipped, not resolved.
    QTest::newRow("relative and empty entries skipped")
        << "share::/srv/x" << QStringList{QStringLiteral("/srv/x/lirabel/voices")};
    // Two spellings of one folder give a single entry.
    QTest::newRow("the same folder once") << "/srv/x:/srv/x/" << QStringList{QStringLiteral("/srv/x/lirabel/voices")};
}

void TestVoices::schoolFoldersComeFromTheDataDirs() {
    QFETCH(QString, dirs);
    QFETCH(QStringList, folders);
    QCOMPARE(schoolVoicesFolders(dirs), folders);
}

// An administrator's recording for every account is heard where the teacher has
// none of her own; the window shows whose voice the pupils hear; her own take
// comes first, and Remove takes away only hers.
void TestVoices::theSchoolsVoiceIsHeardWhereTheTeacherHasNone() {
    QTemporaryDir mine, school;
    // The school's take, kept to compare against after Remove.
    const QByteArray schools = toneWav(0.6);
    writeVoice(school.path(), QStringLiteral("Pets/Pets4.wav"), schools);
    Harness h;
    // A bundled Pets4 exists too, so the order checked is hers, then the school's, then the
    // bundled one.
    h.writeSound(QStringLiteral("Pets/Pets4.wav"), 45 * 800);
    // A one-line said list, so the window's first item is Pets4's text.
    h.writeFile(QStringLiteral("said/topic-Pets.txt"), "Sounds/Pets/Pets4.wav\tun cochon d'Inde\n");
    h.audio.inputs = {QStringLiteral("Microphone")};
    h.audio.signal = tone(0.5, 1.5, 4000, true);
    Program &m = h.startWithTopic(0, 9, 0, ShuffleOff);
    // The second argument names the school folders, which are looked in after her own.
    m.Voices.setRoot(mine.path(), {school.path()});
    const QString schoolFile = school.path() + QStringLiteral("/Pets/Pets4.wav");
    // Advances the clock, plays Pets4 as a page would, and returns the path played, or an empty
    // string.
    const auto heardOnThePage = [&] {
        h.sound.played.clear();
        h.clock.advance(3000);
        m.PlaySoundFile(QStringLiteral("Pets/Pets4.wav"));
        return h.sound.played.value(0);
    };
    // She has no take yet, so the school's file is played.
    QCOMPARE(heardOnThePage(), schoolFile);

    VoicesWindow w(m, readVoiceGroups(saidListsFolder(h.appFolder())),
                   std::make_unique<ScriptedAudioDevice>(h.clock, h.audio));
    w.show();
    // ◐ marks an item heard in the school's voice, and the item says so.
    QVERIFY2(w.itemList->item(0)->text().startsWith(QStringLiteral("\u25D0  un cochon d'Inde")),
             qPrintable(w.itemList->item(0)->text()));
    QVERIFY(w.itemList->item(0)->text().contains(QLatin1String("the school's voice")));
    // Neither Remove nor Play mine is on, since the voice is not hers.
    QVERIFY(!w.removeButton->isEnabled());
    QVERIFY(!w.playMineButton->isEnabled());
    h.sound.played.clear();
    // playCurrent plays what pupils hear, here the school's file.
    w.playCurrent();
    QCOMPARE(h.sound.played, QStringList{schoolFile});

    QTest::keyClick(w.itemList, Qt::Key_Space);
    h.clock.advance(2500);
    QTest::keyClick(w.itemList, Qt::Key_Space);
    // ● once her take is saved; from then on hers comes before the school's.
    QVERIFY2(w.itemList->item(0)->text().startsWith(QStringLiteral("\u25CF  ")), qPrintable(w.status->text()));
    QVERIFY(heardOnThePage().startsWith(mine.path()));

    // Remove takes only her take, and the status names the item and the school's voice.
    w.removeMine();
    QCOMPARE(w.status->text(), QStringLiteral("\u201Cun cochon d'Inde\u201D is back to the school's voice."));
    QVERIFY(w.itemList->item(0)->text().startsWith(QStringLiteral("\u25D0  ")));
    QCOMPARE(heardOnThePage(), schoolFile);
    QFile kept(schoolFile);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The school's file is untouched, byte for byte.
    QCOMPARE(kept.readAll(), schools);
}

// Builds the application object and runs every slot of TestVoices.
QTEST_MAIN(TestVoices)
#include "test_voices.moc"
