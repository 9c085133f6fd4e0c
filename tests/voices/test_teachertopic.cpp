// A teacher makes a topic of her own in the real teachers' window, from nine
// phone photos (one held upright, one progressive, one PNG) and nine typed words;
// the main window then finds it in the chooser and plays Quiz, Puzzle and Memory
// with her photos, upright, and the synthetic voice saying each caption.

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QtTest>

#include "activities/memory.h"
#include "mytopics/mytopicstore.h"
#include "platform/frenchvoice.h"
#include "support/harness.h"
#include "support/photofixtures.h"
#include "topics/catalogue.h"
#include "topics/topicchooser.h"
#include "voices/saidlist.h"
#include "voices/topiceditor.h"
#include "voices/voiceswindow.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {

const QStringList Nouns{QStringLiteral("vache"),  QStringLiteral("cochon"), QStringLiteral("mouton"),
                        QStringLiteral("chèvre"), QStringLiteral("cheval"), QStringLiteral("poule"),
                        QStringLiteral("coq"),    QStringLiteral("canard"), QStringLiteral("poussin")};
constexpr int Turned = 2, Progressive = 4, Png = 7;

QColor markOf(int word) {
    return QColor::fromHsv(word * 40, 255, 220);
}

bool near(QColor a, QColor b) {
    return qAbs(a.red() - b.red()) < 48 && qAbs(a.green() - b.green()) < 48 && qAbs(a.blue() - b.blue()) < 48;
}

// Where a word's mark shows in its picture: the top-left quarter of the photo as
// the eye sees it; the photo held upright shows its stored top-left at the top
// right once turned.
bool markWhereSeen(const QImage &picture, int word) {
    const int w = picture.width(), h = picture.height();
    const QPoint left(w / 8, h / 5), right(w * 7 / 8, h / 5);
    const QPoint marked = word == Turned ? right : left, plain = word == Turned ? left : right;
    return near(picture.pixelColor(marked), markOf(word)) && near(picture.pixelColor(plain), QColor(Qt::white));
}

// The file the synthetic voice says text with.
QString spoken(const QString &text) {
    return SpokenTexts(spokenTextsFolder()).fileFor(text);
}

} // namespace

class TestTeacherTopic : public QObject {
    Q_OBJECT

    QTemporaryDir home_, photos_;

private slots:
    void initTestCase() {
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(QStringLiteral("data"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home_.filePath(QStringLiteral("cache"))));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(home_.filePath(QStringLiteral("school"))));
        for (int k = 0; k < 9; ++k) {
            const QImage photo = markedPhoto({4032, 3024}, markOf(k), Qt::white);
            QByteArray bytes = encodePhoto(photo, k == Png           ? PhotoFormat::Png
                                                  : k == Progressive ? PhotoFormat::Progressive
                                                                     : PhotoFormat::Baseline);
            if (k == Turned)
                bytes = withExifOrientation(bytes, 6);
            QFile f(photos_.filePath(QStringLiteral("IMG_%1.%2").arg(k).arg(k == Png ? "png" : "jpg")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
    }

    void madeInTheWindowPlayedInTheMainWindow() {
        Harness h;
        Program &m = h.make();
        VoicesWindow voices(m, readVoiceGroups(saidListsFolder(h.appFolder())),
                            std::make_unique<ScriptedAudioDevice>(h.clock, h.audio));
        voices.show();
        voices.topicsButton->click();
        QVERIFY(voices.topicEditor);
        TopicEditor &e = *voices.topicEditor;
        e.newButton->click();
        QVERIFY(e.form->isVisible());
        e.titleEdit->setText(QStringLiteral("Notre sortie à la ferme"));
        for (int k = 0; k < 9; ++k) {
            const QString article = k == 3 ? QStringLiteral("la ") : QStringLiteral("le ");
            e.wordTable->item(k, 0)->setText(article + Nouns[k]);
            e.wordTable->item(k, 1)->setText((k == 3 ? QStringLiteral("une ") : QStringLiteral("un ")) + Nouns[k]);
            e.wordTable->setCurrentCell(k, 2);
            e.pictureButton->click();
            QVERIFY(e.fileDialog);
            e.fileDialog->selectFile(
                photos_.filePath(QStringLiteral("IMG_%1.%2").arg(k).arg(k == Png ? "png" : "jpg")));
            static_cast<QDialog *>(e.fileDialog.data())->accept();
            QVERIFY2(!e.wordTable->item(k, 2)->icon().isNull(), qPrintable(e.status->text()));
        }
        // A word typed last and taken back: Undo.
        e.wordTable->item(9, 0)->setText(QStringLiteral("le tracteur"));
        e.undoButton->click();
        QCOMPARE(e.wordTable->item(9, 0)->text(), QString());
        e.saveButton->click();
        QVERIFY2(e.form->isHidden(), qPrintable(e.status->text()));
        QCOMPARE(e.topicList->count(), 1);

        // The main window: her topic after the 32, her title spoken.
        m.Main();
        h.clock.advance(2000 + 3000 + 20);
        TopicChooser &chooser = m.topicChooser();
        QVERIFY(chooser.isVisible());
        QCOMPARE(chooser.topicCount(), TopicCount + 1);
        QCOMPARE(chooser.title(TopicCount)->text(), QStringLiteral("Notre sortie à la ferme"));
        QVERIFY(!chooser.picture(TopicCount)->picture().isNull());
        chooser.FileTitle_Click(TopicCount);
        QCOMPARE(h.sound.played.last(), spoken(QStringLiteral("Notre sortie à la ferme")));
        chooser.FileTitle_DblClick(TopicCount);
        QCOMPARE(m.TopicCode, QStringLiteral("My1"));
        QCOMPARE(m.WordCount, 9);
        MainForm &f = m.mainForm();
        for (int k = 0; k < 9; ++k)
            QVERIFY2(markWhereSeen(f.words().pictureBoxes[k]->picture().toImage(), k), qPrintable(Nouns[k]));

        // Quiz and Puzzle: the voice says the caption shown.
        for (Activity a : {Activity::Quiz, Activity::Puzzle}) {
            f.StartActivity(a);
            h.clock.advance(750);
            h.untilReady();
            const QString caption = f.caption().Label->text().trimmed();
            const int asked = f.cycle().askedItem();
            const QString word = a == Activity::Quiz ? m.IndefiniteWords[asked] : m.DefiniteWords[asked];
            QCOMPARE(caption, wordQuestionCaption(word));
            QCOMPARE(h.sound.played.last(), spoken(caption));
        }

        // Memory: her cards, the turned one upright, each word said as it opens.
        f.StartActivity(Activity::Memory1);
        MemoryGame &g = f.memory();
        for (int b = 0; b < 18; ++b) {
            h.untilReady();
            if (g.board().found(b))
                continue;
            QTest::mouseClick(g.boxes[b], Qt::LeftButton);
            const int word = g.board().wordOf(b);
            QVERIFY2(markWhereSeen(g.boxes[b]->picture().toImage(), word), qPrintable(Nouns[word]));
            QCOMPARE(h.sound.played.last(), spoken(m.IndefiniteWords[word]));
            if (word == Turned)
                break;
        }
    }

    // Her photo for a word of a bundled topic: the page and the Memory card show
    // it, upright, until she goes back to the topic's own picture.
    void aBundledWordsPictureChanged() {
        Harness h;
        const int farm = topicIndexOfCode("Farm");
        h.writeTopic(QStringLiteral("Farm"), 9);
        Program &m = h.make();
        m.Voices.setRoot(home_.filePath(QStringLiteral("data/lirabel/voices")));
        VoicesWindow voices(m, readVoiceGroups(saidListsFolder(h.appFolder())),
                            std::make_unique<ScriptedAudioDevice>(h.clock, h.audio));
        voices.topicsButton->click();
        TopicEditor &e = *voices.topicEditor;
        e.pictureTopic->setCurrentIndex(farm);
        QCOMPARE(e.pictureWords->count(), 9);
        e.pictureWords->setCurrentRow(3);
        e.changePictureButton->click();
        QVERIFY(e.fileDialog);
        e.fileDialog->selectFile(photos_.filePath(QStringLiteral("IMG_%1.jpg").arg(Turned)));
        static_cast<QDialog *>(e.fileDialog.data())->accept();
        QVERIFY2(e.status->text().contains(QLatin1String("has your picture")), qPrintable(e.status->text()));

        m.Main();
        h.clock.advance(2000 + 3000 + 20);
        m.topicChooser().FileTitle_DblClick(farm);
        QCOMPARE(m.TopicCode, QStringLiteral("Farm"));
        MainForm &f = m.mainForm();
        QVERIFY(markWhereSeen(f.words().pictureBoxes[3]->picture().toImage(), Turned));
        QVERIFY(markWhereSeen(m.LoadPicture(m.topicPicturePath(QStringLiteral("3a"))).toImage(), Turned));
        QVERIFY(near(f.words().pictureBoxes[4]->picture().toImage().pixelColor(4, 4), Qt::red));

        e.originalPictureButton->click();
        QVERIFY(e.status->text().contains(QLatin1String("own picture again")));
        f.mnuTopic_Click();
        h.clock.advance(20);
        m.topicChooser().FileTitle_DblClick(farm);
        QVERIFY(near(f.words().pictureBoxes[3]->picture().toImage().pixelColor(4, 4), Qt::red));
    }
};

QTEST_MAIN(TestTeacherTopic)
#include "test_teachertopic.moc"
