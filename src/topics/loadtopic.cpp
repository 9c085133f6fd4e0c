// Choosing a topic applies its rules; loading it reads its file and pictures into
// the pages.

#include <QRadioButton>

#include "activities/snapoptions.h"
#include "activities/words.h"
#include "app/mainform.h"
#include "app/module1.h"
#include "platform/desktop.h"
#include "topics/catalogue.h"
#include "topics/topicfile.h"

namespace lirabel {

void Module1::SelectTopic() {
    ShuffleOn = SavedShuffle;
    if (ShuffleOn && hasMainForm())
        mainForm().mnuShuffle->setChecked(true);
    SnapPictures = SavedSnapPictures;
    FeedbackVariant = 1;
    if (TopicIndex < 0 || TopicIndex >= TopicCount)
        return;
    const TopicEntry &t = Topics[TopicIndex];
    TopicCode = QString::fromLatin1(t.code);
    if (t.ordered) {
        SavedShuffle = ShuffleOn;
        ShuffleOn = false;
    }
    if (t.feedbackVariant == 2)
        FeedbackVariant = 2;
    if (t.snapCap > 0 && SnapPictures > t.snapCap)
        SnapPictures = static_cast<qint16>(t.snapCap);
}

bool Module1::LoadTopic() {
    // Read whole into temporaries first: a damaged file leaves the loaded topic as
    // it was, instead of half overwritten.
    const auto content = readTopicFile(findContentFile(DataPath + TopicCode + QStringLiteral(".txt")));
    if (!content) {
        TopicCode.clear();
        // No topic is in force any more: a later Cancel in the chooser must not
        // bring back the topic whose file failed.
        TopicIndex = -1;
        if (hasMainForm())
            mainForm().setWindowTitle(QStringLiteral("Lirabel"));
        return false;
    }

    WordCount = static_cast<qint16>(content->wordCount);
    SentenceCount = static_cast<qint16>(content->sentenceCount);
    DefiniteWords = content->definite;
    IndefiniteWords = content->indefinite;
    for (int s = 0; s < SentenceCount; ++s) {
        SentenceStatements[s] = content->statements[s];
        SentenceQuestions[s] = content->questions[s];
    }

    MainForm &f = mainForm();
    SnapOptions &snap = snapOptions();
    const bool memory = WordCount > 8;
    f.mnuMemory1->setEnabled(memory);
    f.mnuMemory2->setEnabled(memory);
    snap.Option1[4]->setEnabled(WordCount >= 8);
    snap.Option1[5]->setEnabled(memory);
    f.mnuSentences->setEnabled(SentenceCount > 0);

    int width = 0;
    int puzzleWidth = 0;
    if (WordCount >= 7 && WordCount <= 9) {
        puzzleWidth = 3750;
        width = TopicCode == QLatin1String("Time2") ? 2820 : 3750;
    } else if (WordCount == 10 || WordCount == 12) {
        width = puzzleWidth = 2820;
    } else if (WordCount > 0) {
        // No designed width: the one that lets the generic rows fit the page.
        width = puzzleWidth = genericPictureWidth(WordCount);
    }
    for (int i = 0; i < WordCount; ++i) {
        if (width)
            f.Picture1[i]->setWidthTwips(width);
        if (puzzleWidth)
            f.PictureBox_[i]->setWidthTwips(puzzleWidth);
        const QPixmap picture = LoadPicture(PicturesPath + TopicCode + QLatin1Char('/') + TopicCode +
                                            QString::number(i) + QStringLiteral(".bmp"));
        f.Picture1[i]->setPicture(picture);
        f.Picture1[i]->setBorder(false);
        f.PictureBox_[i]->setPicture(picture);
    }
    for (int i = WordCount; i < 12; ++i) {
        f.Picture1[i]->hide();
        f.PictureBox_[i]->hide();
    }
    for (int s = 0; s < SentenceCount; ++s)
        f.SentencePicture[s]->setPicture(LoadPicture(PicturesPath + TopicCode + QLatin1Char('/') + TopicCode +
                                                     QLatin1Char('2') + QString::number(s) + QStringLiteral(".bmp")));
    return true;
}

} // namespace lirabel
