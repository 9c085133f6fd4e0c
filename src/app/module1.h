#pragma once
// The program's shared state and shared procedures. The program makes one
// Module1; each test makes its own, with its own folders, clock, sound and random
// generator.

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "platform/random.h"
#include "platform/soundplayer.h"
#include "platform/timer.h"

namespace lirabel {

class MainForm;
class StartForm;
class GetWords;
class SnapOptions;

struct Services {
    Clock &clock;
    SoundPlayer &sound;
    RandomSource &random;
};

class Module1 {
public:
    // appFolder: the folder of the program (content lives beside it);
    // windowsFolder: the folder of the settings file.
    Module1(Services services, const QString &appFolder, const QString &windowsFolder);
    ~Module1();
    Module1(const Module1 &) = delete;
    Module1 &operator=(const Module1 &) = delete;

    // ---- folders (each ends in '/')
    QString AppPath, PicturesPath, DataPath, SoundsPath, WindowsPath;

    // ---- settings
    bool ShuffleOn = true;
    bool CaptionsOn = true;
    qint16 SnapInterval = 1500;
    qint16 SceneNumber = 0;
    qint16 SnapPictures = 7;
    qint16 PuzzlePieces = 5;
    bool ShowRecorder = false;

    // ---- topic and activity
    qint16 CurrentActivity = -1;
    qint16 TopicIndex = -1;
    QString TopicCode;
    QString TopicTitle;
    bool TopicCancelled = false;
    bool SavedShuffle = true;
    qint16 SavedSnapPictures = 7;
    qint16 FeedbackVariant = 0;
    qint16 WordCount = 0;
    qint16 SentenceCount = 0;
    std::array<QString, 12> DefiniteWords;
    std::array<QString, 12> IndefiniteWords;
    std::array<QString, 9> SentenceStatements;
    std::array<QString, 9> SentenceQuestions;
    bool InputReady = false;

    // ---- players and games
    qint16 PairsFound = 0;
    qint16 Score1 = 0, Score2 = 0;
    QString Player1Name, Player2Name;
    qint16 Player1Key = 0, Player2Key = 0;
    qint16 Player1Colour = 0, Player2Colour = 1;
    bool RecorderAvailable = false;
    bool DialogAccepted = false;
    std::array<bool, 6> SavedTimerStates{};

    // ---- procedures
    void Main();
    bool LoadSettings();
    void SaveSettings();
    void PlaySoundFile(const QString &name);
    // Topic pictures: the ".bmp" name first, then the same name with ".jpg".
    QPixmap LoadPicture(const QString &bmpPath) const;
    // Pictures with one name only (scenes, fixed pictures).
    QPixmap LoadPictureExact(const QString &path) const;
    int SoundDelay(const QString &name, double divisor) const;
    void SelectTopic();
    // Returns false when the topic file failed to load (the message has been
    // asked for and TopicCode is empty).
    bool LoadTopic();
    // A message box with one OK button; then() runs when it has been closed.
    void ShowMessage(const QString &text, std::function<void()> then = {});

    // ---- windows
    MainForm &mainForm();
    StartForm *start() { return start_.get(); }
    // The splash window goes for good once it has handed over.
    void unloadStart();
    GetWords &getWords();
    SnapOptions &snapOptions();
    bool hasMainForm() const { return static_cast<bool>(mainForm_); }

    Services services;

private:
    std::unique_ptr<MainForm> mainForm_;
    std::unique_ptr<StartForm> start_;
    QPointer<StartForm> unloadedStart_;
    std::unique_ptr<GetWords> getWords_;
    std::unique_ptr<SnapOptions> snapOptions_;
};

} // namespace lirabel
