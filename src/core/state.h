#pragma once
// The program's shared state and the file helpers every window uses: one object,
// alive for the whole run. The program makes one (as part of Program); each test
// makes its own, with its own folders, clock, sound and random generator.

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QString>
#include <array>
#include <functional>

#include "classroom/classroom.h"
#include "contentformat/names.h"
#include "core/picturesizes.h"
#include "core/voicefolder.h"
#include "platform/picturefile.h"
#include "platform/random.h"
#include "platform/soundplayer.h"
#include "platform/timer.h"

namespace lirabel {

struct Services {
    Clock &clock;
    SoundPlayer &sound;
    RandomSource &random;
};

// The activities, by the numbers the design stores: -1 before the first one.
enum class Activity : qint16 { None = -1, Words = 0, Quiz, Puzzle, Memory1, Memory2, Snap, Sentences };
constexpr int activityIndex(Activity a) {
    return static_cast<int>(a);
}
constexpr Activity activityAt(int index) {
    return static_cast<Activity>(index);
}

class SharedState {
public:
    // appFolder: the folder of the program (content lives beside it);
    // windowsFolder: the folder of the settings file.
    SharedState(Services services, const QString &appFolder, const QString &windowsFolder);
    SharedState(const SharedState &) = delete;
    SharedState &operator=(const SharedState &) = delete;

    // ---- folders (each ends in '/')
    QString AppPath, PicturesPath, DataPath, SoundsPath, WindowsPath;
    // The teachers' guide the Help window links to: README.md in the content
    // folder unless the program found it elsewhere.
    QString GuidePath;

    // ---- settings
    bool ShuffleOn = true;
    bool CaptionsOn = true;
    qint16 SnapInterval = 1500;
    qint16 SceneNumber = 0;
    qint16 SnapPictures = 7;
    qint16 PuzzlePieces = 5;
    bool ShowRecorder = false;

    // ---- topic and activity
    Activity CurrentActivity = Activity::None;
    qint16 TopicIndex = -1;
    QString TopicCode;
    QString TopicTitle;
    bool TopicCancelled = false;
    bool SavedShuffle = true;
    // The chosen topic forces its order: ShuffleOn is off for it, and the
    // teacher's own choice waits in SavedShuffle.
    bool OrderForced = false;
    qint16 SavedSnapPictures = 7;
    qint16 FeedbackVariant = 0;
    qint16 WordCount = 0;
    qint16 SentenceCount = 0;
    std::array<QString, 12> DefiniteWords;
    std::array<QString, 12> IndefiniteWords;
    std::array<QString, 9> SentenceStatements;
    std::array<QString, 9> SentenceQuestions;
    bool InputReady = false;
    // A teacher's own topics, in the chooser after the 32: TopicIndex 32 + k is
    // OwnTopics[k]. folder: the topics folder that holds it, ending in '/'.
    struct OwnTopic {
        QString code, title, folder;
    };
    QList<OwnTopic> OwnTopics;
    // The chosen topic's Data/ and Pictures/ folders: the content's, or those of
    // the teacher's topics folder that holds it.
    QString TopicDataPath, TopicPicturesPath;
    // What the loaded topic's sounds say, by their name under Sounds/: a sound
    // with no file (a teacher's topic she has not recorded) is spoken by the
    // synthetic voice.
    QHash<QString, QString> SpokenTopicTexts;

    // ---- players and games
    qint16 PairsFound = 0;
    qint16 Score1 = 0, Score2 = 0;
    QString Player1Name, Player2Name;
    qint16 Player1Key = 0, Player2Key = 0;
    qint16 Player1Colour = 0, Player2Colour = 1;
    // The colour LookUpColour found last, 0x00BBGGRR.
    quint32 ColourValue = 0;
    bool RecorderAvailable = false;
    bool DialogAccepted = false;

    // ---- options kept beside the settings file (lirabel.ini), which older
    // copies of the program do not read
    // The page, its controls and pictures scaled to fill a maximised or full
    // screen window; the picture menu docked in the window's margin.
    bool FitToScreen = false;
    // A picture-menu button says its activity's name at its first press in a
    // topic and starts it at the second.
    bool NameActivityFirst = true;
    // For a child with one switch: the keyboard's focus steps over the pictures
    // by itself, and the switch (Space or Enter) clicks the one it is on.
    bool SwitchScanning = false;
    // The class is kept in the school's folder, shared by every account of the
    // computer, instead of the user's own.
    bool ClassInSchoolFolder = false;

    // ---- settings file (winlb.dat, and lirabel.ini beside it)
    bool LoadSettings();
    // False, with the reason in why, when a file could not be written; the
    // values in force stay as they are.
    bool SaveSettings(QString *why = nullptr);

    // ---- sound and picture files
    // A sound is looked for in the teacher's voices first (when a voices folder
    // is set), then under SoundsPath; a voices file that does not decode whole
    // is passed over.
    mutable VoiceFolder Voices;
    // False when there is no such sound to play.
    bool PlaySoundFile(const QString &name);
    // The file that says a text in the synthetic voice, or empty; unset, nothing
    // is spoken.
    std::function<QString(const QString &text)> Speak;
    // Says a text in the synthetic voice; false when it cannot.
    bool SpeakText(const QString &text);
    // Topic pictures: the ".bmp" name first, then the same name with ".jpg".
    // Decoded no larger than `shownAt` (core/picturesizes.h) and counted in
    // TopicPictures, unless `counted` is false (the chooser's picture of a topic
    // not loaded yet).
    QPixmap LoadPicture(const QString &bmpPath, QSize shownAt = shownSize::Page, bool counted = true) const;
    // Pictures with one name only (scenes, fixed pictures): no larger than
    // `shownAt`, not counted.
    QPixmap LoadPictureExact(const QString &path, QSize shownAt = shownSize::Page) const;
    // The scale the pages are shown at: Fit to screen's (set by the fit view),
    // else 1. Above 1, LoadPicture reads a picture's sharp copy when there is one.
    double PageScale = 1;
    // What the loaded topic's pictures may still cost; a topic load resets it,
    // and past it the topic's pictures show blank.
    mutable PictureBudget TopicPictures;
    int SoundDelay(const QString &name, double divisor) const;
    // Where a sound plays from: the teacher's take, the content's file, or the
    // synthetic voice's for a text of SpokenTopicTexts; empty for none.
    QString soundPath(const QString &name) const;
    // The Pictures/ folder a topic picture's path lies in, which its name may not
    // leave.
    QString picturesFolderOf(const QString &path) const;

    // Names of the loaded topic's own files (contentformat/names.h):
    // "<code>/<code><rest>.wav" under Sounds/ and the ".bmp" path of
    // "<code>/<code><rest>" under Pictures/.
    QString topicSound(const QString &rest) const;
    QString topicPicturePath(const QString &rest) const;

    Services services;

    // ---- the class the teacher set up, and the child playing now: empty until
    // start-up opens the class folder.
    Classroom Class;
    // The user's own class folder ($XDG_DATA_HOME/lirabel/class; a test sets its
    // own), and the folder in use: that one, or the school's with
    // ClassInSchoolFolder (the first of $XDG_DATA_DIRS/lirabel/class that holds
    // a class, else the first that can be written).
    QString OwnClassFolder;
    QString classFolderInUse() const;
};

} // namespace lirabel
