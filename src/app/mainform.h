#pragma once
// The main window: menus, the six pages, the caption strip, the timers, the topic
// flow and the deferred launches. The activities' own logic lives in activities/.

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

#include "app/picturemenu.h"
#include "app/widgets.h"
#include "platform/timer.h"

class QAction;
class QMenu;

namespace lirabel {

class ContinueBox;
class Module1;
class Puzzle;
class QuestionCycle;
class Quiz;
class Sentences;
class WordsPage;

// The pages' size in twips.
constexpr int PageWidth = 13935;
constexpr int PageHeight = 9999;

class MainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit MainForm(Module1 &m);
    ~MainForm() override;

    Module1 &m;

    // ---- pages (Background_0 lies beneath the others and is never hidden)
    QWidget *client = nullptr;
    PictureBox *Background_0 = nullptr;
    PictureBox *BackGround_1 = nullptr;
    PictureBox *Background_2 = nullptr;
    PictureBox *Background_3 = nullptr;
    PictureBox *Background_4 = nullptr;
    PictureBox *Background_5 = nullptr;
    std::array<PictureBox *, 12> Picture1{};
    std::array<PictureBox *, 12> PictureBox_{}; // the puzzle boxes
    std::array<PictureBox *, 13> SentencePicture{};
    QWidget *RecorderButton1 = nullptr;
    QWidget *RecorderButton2 = nullptr;

    // ---- caption strip
    PictureBox *LabelFrame = nullptr;
    ClickLabel *Label = nullptr;
    // Sets the caption to " text ", sizes the frame to it; does not place or show it.
    void SetCaption(const QString &text);
    void PlaceCaption(int leftTwips, int topTwips);
    void ShowCaptionIfOn();
    void HideCaption();
    void SetCaptionTextColour(const QColor &c);
    void SetCaptionBackColour(const QColor &c);
    // The system's window-text colour, which the captions take when an activity
    // sets them.
    QColor WindowTextColour() const;

    // ---- menus
    QAction *mnuTopic, *mnuWords, *mnuQuiz, *mnuPuzzle, *mnuMemory1, *mnuMemory2, *mnuSnap, *mnuSentences, *mnuPlayers,
        *mnuRecorder, *mnuShuffle, *mnuCaptions, *mnuJigsaw, *mnuSnapOptions, *mnuStars, *mnuHelp, *mnuEnd;
    QMenu *mnuActivity = nullptr;
    QMenu *mnuSettings = nullptr;
    std::array<QAction *, 7> activityItems() const {
        return {mnuWords, mnuQuiz, mnuPuzzle, mnuMemory1, mnuMemory2, mnuSnap, mnuSentences};
    }

    // ---- timers
    Timer TimerDelay1, TimerDelay2, TimerDelay3, TimerMenu, TimerJigsaw, TimerPause, TimerSnap, TimerContinue,
        TimerFlash, TimerButtons, SoundTimer1, SoundTimer2, SoundTimer3, Timer1, Timer2, Timer3, Timer4, Timer5, Timer6,
        TimerMusic;
    std::array<std::unique_ptr<Timer>, 8> TimerControl;
    // The timers StopAllTimers disables, in its order.
    std::array<Timer *, 19> activityTimers();

    // ---- procedures
    void StopAllTimers();
    void UncheckActivities();
    // Shows the scene SceneNumber on the title page (white when it cannot be loaded).
    void ShowScene();
    // The topic flow; then() runs once the chooser has closed and the flow ended.
    void mnuTopic_Click(std::function<void()> then = {});
    void mnuStars_Click();
    // The activity start handlers by CurrentActivity value (0 Words ... 6 Sentences).
    void StartActivity(int activity);
    // Shows one of BackGround_1..Background_5 (1..5) and hides the other four.
    void ShowPage(int page);
    void setKeyPreview(bool on) { keyPreview_ = on; }
    bool keyPreview() const { return keyPreview_; }
    void Form_KeyPress(int keyAscii);

    WordsPage &words() { return *words_; }
    QuestionCycle &cycle() { return *cycle_; }
    Quiz &quiz() { return *quiz_; }
    Puzzle &puzzle() { return *puzzle_; }
    Sentences &sentences() { return *sentences_; }
    ContinueBox &continueBox() { return *continueBox_; }
    PictureMenu *pictureMenu() const { return pictureMenu_; }
    bool topicFlowRunning() const { return topicFlowRunning_; }

    // Width and top-left of the window's client area in twips.
    int widthTwips() const;

signals:
    void ended();

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildPages();
    void buildMenus();
    void onActivityMenuOpened();
    void onOptionsMenuOpened();
    void onTimerMusic();
    void onTimerMenu();
    void onTimerControl(int k);
    void topicFlowAfterChooser();
    void endProgram();

    std::unique_ptr<WordsPage> words_;
    std::unique_ptr<QuestionCycle> cycle_;
    std::unique_ptr<Quiz> quiz_;
    std::unique_ptr<Puzzle> puzzle_;
    std::unique_ptr<Sentences> sentences_;
    std::unique_ptr<ContinueBox> continueBox_;
    QPointer<PictureMenu> pictureMenu_;
    bool keyPreview_ = true;
    bool topicFlowRunning_ = false;
    std::function<void()> afterTopicFlow_;
};

} // namespace lirabel
