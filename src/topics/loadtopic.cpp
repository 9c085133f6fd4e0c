#include "topics/loadtopic.h"

#include <QDir>
#include <cstdio>

#include "contentformat/safefile.h"
#include "contentformat/topicfile.h"
#include "core/state.h"
#include "platform/desktop.h"
#include "topics/catalogue.h"

namespace lirabel {

namespace {

// A said list is a few kilobytes.
constexpr qint64 MaxSaidBytes = 1 << 20;

// What a teacher topic's sounds say, from the said list beside its Data/ folder
// ("Sounds/<name><TAB><text>[<TAB><spelling>]" a line): the spelling, when
// there is one, is what the synthetic voice is given.
QHash<QString, QString> readSpokenTexts(const QString &dataFolder, const QString &code) {
    QHash<QString, QString> texts;
    const QString folder = QDir::cleanPath(dataFolder + QStringLiteral("/.."));
    const QString path = findContentFile(folder, QStringLiteral("said/topic-") + code + QStringLiteral(".txt"));
    const auto bytes = path.isEmpty() ? std::nullopt : readRegularFile(path, MaxSaidBytes);
    if (!bytes)
        return texts;
    const QString sounds = QStringLiteral("Sounds/");
    for (const QString &line : QString::fromUtf8(*bytes).split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() >= 2 && parts[0].startsWith(sounds) && !parts[1].isEmpty())
            texts.insert(parts[0].mid(sounds.size()), parts.value(2, parts[1]));
    }
    return texts;
}

} // namespace

void SelectTopic(SharedState &s) {
    s.ShuffleOn = s.SavedShuffle;
    s.SnapPictures = s.SavedSnapPictures;
    s.FeedbackVariant = 1;
    s.OrderForced = false;
    s.TopicDataPath = s.DataPath;
    s.TopicPicturesPath = s.PicturesPath;
    if (s.TopicIndex >= TopicCount && s.TopicIndex < TopicCount + s.OwnTopics.size()) {
        // A teacher's own topic brings no rule of its own.
        const SharedState::OwnTopic &own = s.OwnTopics[s.TopicIndex - TopicCount];
        s.TopicCode = own.code;
        s.TopicDataPath = own.folder + QStringLiteral("Data/");
        s.TopicPicturesPath = own.folder + QStringLiteral("Pictures/");
        return;
    }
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
    const QString data = s.TopicDataPath.isEmpty() ? s.DataPath : s.TopicDataPath;
    const QString path = findContentFile(data, name, &why);
    const auto content = path.isEmpty() ? std::nullopt : readTopicFile(path, &why);
    if (!content) {
        // The chooser says only that the file did not load; the teacher who
        // looks for why finds it here.
        std::fprintf(stderr, "lirabel: %s: %s\n", qPrintable(path.isEmpty() ? data + name : path), qPrintable(why));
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
    s.SpokenTopicTexts = data == s.DataPath ? QHash<QString, QString>() : readSpokenTexts(data, s.TopicCode);
    return true;
}

} // namespace lirabel
