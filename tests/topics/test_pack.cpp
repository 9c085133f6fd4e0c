#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "activities/activitytable.h"
#include "activities/memory.h"
#include "activities/sentences.h"
#include "activities/words.h"
#include "app/mainform.h"
#include "support/harness.h"
#include "topics/catalogue.h"
#include "topics/topicchooser.h"
#include "voices/saidlist.h"

using namespace lirabel;
using namespace lirabel::test;

class TestPack : public QObject {
    Q_OBJECT
private slots:
    void everyTopicLoadsWithItsPicturesAndVoices();
    void everyTopicIsSharpOnAFittedPage();
    void aCopiedFolderKeepsWhatTheVoicesSay();
};

void TestPack::everyTopicLoadsWithItsPicturesAndVoices() {
    const QString pack = qEnvironmentVariable("LIRABEL_PACK_DIR");
    QVERIFY2(QFileInfo::exists(pack + QStringLiteral("/Data/Pets.txt")), "the generated pack is missing");
    Harness h;
    Program &m = h.make(pack);
    ManualClock &clock = h.clock;
    RecordingSoundPlayer &sound = h.sound;
    m.Main();
    QVERIFY(!m.mainForm().page(Page::Title)->picture().isNull());
    clock.advance(2020);
    QCOMPARE(sound.played.size(), 1); // the tune
    clock.advance(3000);
    TopicChooser &chooser = m.topicChooser();
    for (int t = 0; t < TopicCount; ++t) {
        if (!chooser.isVisible()) {
            m.mainForm().mnuTopic->trigger();
            clock.advance(20);
        }
        sound.played.clear();
        chooser.FileTitle_Click(t);
        QVERIFY2(!chooser.DemoPicture->picture().isNull(), Topics[t].code);
        QCOMPARE(sound.played, QStringList{m.SoundsPath + QStringLiteral("Menu/Title%1.wav").arg(t)});
        chooser.FileTitle_DblClick(t);
        QVERIFY2(visibleMessages().isEmpty(), Topics[t].code);
        QCOMPARE(m.TopicCode, QString::fromLatin1(Topics[t].code));
        QVERIFY(m.WordCount >= 7);
        for (int i = 0; i < m.WordCount; ++i) {
            QVERIFY2(!m.mainForm().words().pictureBoxes[i]->picture().isNull(),
                     qPrintable(m.TopicCode + QString::number(i)));
            QVERIFY(!m.IndefiniteWords[i].isEmpty());
        }
        for (int s = 0; s < m.SentenceCount; ++s)
            QVERIFY2(!m.mainForm().sentences().SentencePicture[s]->picture().isNull(),
                     qPrintable(m.TopicCode + QString::number(s)));
        // The Words page says each word.
        sound.played.clear();
        m.mainForm().words().pictureClicked(0);
        QCOMPARE(sound.played.size(), 1);
        clock.advance(m.SoundDelay(m.TopicCode + QLatin1Char('/') + m.TopicCode + QStringLiteral("0.wav"), 45));
        QVERIFY(m.InputReady);
    }
    // The picture menu's buttons say the names the pack holds.
    for (const ActivityRow &row : activityTable())
        if (row.nameSound)
            QVERIFY2(QFileInfo(m.SoundsPath + QString::fromLatin1(row.nameSound)).isFile(), row.nameSound);
}

// On a page fitted to a large screen every picture of every topic is read from
// its sharp copy, each at the largest (twice its size), and a topic's pictures
// stay well inside their budget: words, sentences and a Memory deal.
void TestPack::everyTopicIsSharpOnAFittedPage() {
    const QString pack = qEnvironmentVariable("LIRABEL_PACK_DIR");
    Harness h;
    Program &m = h.make(pack);
    ManualClock &clock = h.clock;
    m.Main();
    clock.advance(5000);
    m.PageScale = 2; // as the fit view sets it on a large enough screen
    MainForm &f = m.mainForm();
    TopicChooser &chooser = m.topicChooser();
    qint64 most = 0;
    QString largest;
    auto sharp = [](const QPixmap &p) { return !p.isNull() && p.devicePixelRatio() == 2; };
    for (int t = 0; t < TopicCount; ++t) {
        if (!chooser.isVisible()) {
            f.mnuTopic->trigger();
            clock.advance(20);
        }
        chooser.FileTitle_Click(t);
        chooser.FileTitle_DblClick(t);
        QCOMPARE(m.TopicCode, QString::fromLatin1(Topics[t].code));
        for (int i = 0; i < m.WordCount; ++i)
            QVERIFY2(sharp(f.words().wordPicture(i)), qPrintable(m.TopicCode + QString::number(i)));
        for (int s = 0; s < m.SentenceCount; ++s)
            QVERIFY2(sharp(f.sentences().SentencePicture[s]->picture()), qPrintable(m.TopicCode + QString::number(s)));
        if (f.unit(Activity::Memory1).available()) {
            // Its nine pictures are read as it deals; the first box opened shows one.
            f.activityItem(Activity::Memory1)->trigger();
            MemoryGame &game = f.memory();
            QVERIFY(m.InputReady);
            game.boxClicked(0);
            QVERIFY2(sharp(game.boxes[0]->picture()), qPrintable(m.TopicCode));
        }
        const qint64 used = m.TopicPictures.size() - m.TopicPictures.left();
        if (used > most)
            most = used, largest = m.TopicCode;
    }
    qInfo("the most a topic's sharp pictures take: %.1f MB (%s) of %lld MB", double(most) / (1 << 20),
          qPrintable(largest), m.TopicPictures.size() >> 20);
    QVERIFY(most < m.TopicPictures.size() / 2);
}

// A content folder copied as the README lays it out (its four visible folders)
// gives the teachers' window every topic's items, each file inside the copy.
void TestPack::aCopiedFolderKeepsWhatTheVoicesSay() {
    const QString pack = qEnvironmentVariable("LIRABEL_PACK_DIR");
    QTemporaryDir copy;
    QStringList args{QStringLiteral("-r")};
    for (const char *folder : {"Data", "Pictures", "Sounds", "said"})
        args << pack + QLatin1Char('/') + QLatin1String(folder);
    QCOMPARE(QProcess::execute(QStringLiteral("cp"), args << copy.path()), 0);

    QStringList refused;
    const QList<VoiceGroup> groups = readVoiceGroups(saidListsFolder(copy.path()), &refused);
    QCOMPARE(refused, QStringList());
    QCOMPARE(groups.size(), qsizetype(TopicCount + 1));
    for (const VoiceGroup &g : groups) {
        QVERIFY2(g.items.size() >= 7, qPrintable(g.title));
        for (const VoiceItem &item : g.items)
            for (const QString &name : item.names)
                QVERIFY2(QFileInfo(copy.path() + QStringLiteral("/Sounds/") + name).isFile(), qPrintable(name));
    }
}

QTEST_MAIN(TestPack)
#include "test_pack.moc"
