#include "topics/loadtopic.h"

#include <cstdio>

#include "contentformat/topicfile.h"
#include "core/state.h"
#include "platform/desktop.h"
#include "topics/catalogue.h"

namespace lirabel {

void SelectTopic(SharedState &s) {
    s.ShuffleOn = s.SavedShuffle;
    s.SnapPictures = s.SavedSnapPictures;
    s.FeedbackVariant = 1;
    s.OrderForced = false;
    if (s.TopicIndex < 0 || s.TopicIndex >= TopicCount)
        return;
    const TopicEntry &t = Topics[s.TopicIndex];
    s.TopicCode = QString::fromLatin1(t.code);
    if (t.ordered) {
        s.SavedShuffle = s.ShuffleOn;
        s.ShuffleOn = false;
        s.OrderForced = true;
    }
    if (t.feedbackVariant == 2)
        s.FeedbackVariant = 2;
    if (t.snapCap > 0 && s.SnapPictures > t.snapCap)
        s.SnapPictures = static_cast<qint16>(t.snapCap);
}

bool LoadTopic(SharedState &s) {
    // Read whole into temporaries first: a damaged file leaves the loaded topic as
    // it was, instead of half overwritten.
    const QString name = names::topicData(s.TopicCode);
    QString why;
    const QString path = findContentFile(s.DataPath, name, &why);
    const auto content = path.isEmpty() ? std::nullopt : readTopicFile(path, &why);
    if (!content) {
        // The chooser says only that the file did not load; the teacher who
        // looks for why finds it here.
        std::fprintf(stderr, "lirabel: %s: %s\n", qPrintable(path.isEmpty() ? s.DataPath + name : path),
                     qPrintable(why));
        s.TopicCode.clear();
        // No topic is in force any more: a later Cancel in the chooser must not
        // bring back the topic whose file failed.
        s.TopicIndex = -1;
        return false;
    }
    s.WordCount = static_cast<qint16>(content->wordCount);
    s.SentenceCount = static_cast<qint16>(content->sentenceCount);
    s.DefiniteWords = content->definite;
    s.IndefiniteWords = content->indefinite;
    for (int i = 0; i < s.SentenceCount; ++i) {
        s.SentenceStatements[i] = content->statements[i];
        s.SentenceQuestions[i] = content->questions[i];
    }
    // The topic's voices are read again: one directory read, and recordings made
    // since the topic was last loaded are heard.
    s.Voices.forget(s.TopicCode);
    // The new topic's pictures have their own budget.
    s.TopicPictures.reset();
    return true;
}

} // namespace lirabel
