#pragma once
// The program: the shared state with start-up and the program's windows. The
// program makes one Program; each test makes its own, with its own folders,
// clock, sound and random generator.

#include <QPointer>
#include <vector>

#include "activities/activitytable.h"
#include <functional>
#include <memory>

#include "core/state.h"
#include "platform/audiodevice.h"
#include "topics/topicchooser.h"

namespace lirabel {

class MainForm;
class StartForm;
class SnapOptions;
class VoiceRecorder;
class WhoIsPlaying;
class ClassDialog;

class Program : public SharedState, public ChooserHost {
public:
    Program(Services services, const QString &appFolder, const QString &windowsFolder);
    ~Program() override;

    void Main();
    // Applies the chosen topic's rules (the Shuffle mark follows).
    void SelectTopic() override;
    // Returns false when the topic file failed to load (TopicCode is then empty);
    // otherwise the activities have taken the new topic.
    bool LoadTopic() override;
    bool topicHasNoWords() const override { return topicHasNoWords_; }
    // A message box with one OK button; then() runs when it has been closed.
    void ShowMessage(const QString &text, std::function<void()> then = {}) override;
    void topicTaken() override;

    // ---- windows
    // Made on first use. After start-up it is made with its title page: the scene
    // shown and the option marks set from the settings.
    MainForm &mainForm();
    // The activities the main window offers, read when it is made: the program's
    // table (a test may add a row before the window is made).
    std::vector<ActivityRow> activities = activityTable();
    // The rest of start-up's loading, the main window (hidden) and the recorder:
    // run once the splash has been painted, so that the splash comes first, and at
    // the latest at the hand-over. Does nothing the second time.
    void finishLoading();
    StartForm *start() const;
    // The splash window goes for good once it has handed over.
    void unloadStart();
    TopicChooser &topicChooser();
    // Reads the teacher's own topics again (hers, then the school's) into
    // OwnTopics; the chooser is made again when they changed.
    void refreshOwnTopics();
    // "Who is playing?", and the teacher's class window (Options, "Class...").
    WhoIsPlaying &whoIsPlaying();
    ClassDialog &classDialog();
    SnapOptions &snapOptions();
    bool hasMainForm() const { return static_cast<bool>(mainForm_); }
    // The voice recorder, loaded on first use (hidden) and again after the pupil
    // closed it; loading finds the sound inputs and sets RecorderAvailable.
    VoiceRecorder &voiceRecorder();
    VoiceRecorder *loadedRecorder() const;

    // Opens a page the program wrote (the class report) with the desktop's own
    // program for it; false when there is none. Tests keep what was opened.
    std::function<bool(const QString &path)> openPage;

    // Makes the recorder's sound device; none: no sound input.
    AudioDeviceFactory audioDevices;

    // Why start-up could not save the settings file, for the teacher; empty when it
    // could.
    const QString &settingsProblem() const { return settingsProblem_; }

private:
    // The main window owns itself; the dialogs are its children.
    std::unique_ptr<MainForm> mainForm_;
    // Start-up has run and the main window's title page is still to be set up.
    bool titlePending_ = false;
    void setUpTitlePage();
    QPointer<StartForm> start_;
    QPointer<StartForm> unloadedStart_;
    QPointer<TopicChooser> topicChooser_;
    QPointer<WhoIsPlaying> whoIsPlaying_;
    QPointer<ClassDialog> classDialog_;
    QPointer<SnapOptions> snapOptions_;
    QPointer<VoiceRecorder> recorder_;
    QString settingsProblem_;
    bool topicHasNoWords_ = false;
};

} // namespace lirabel
