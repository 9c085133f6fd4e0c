#pragma once
// The main window, as a frame: menus, the six pages, the caption strip, the
// timers, the topic flow and the deferred launches. The activities are units in
// activities/, kept in one table and reached through the Frame interface.

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

#include "activities/activitytable.h"
#include "activities/frame.h"
#include "app/picturemenu.h"
#include "core/widgets.h"
#include "platform/timer.h"

class QAction;
class QLabel;
class QMenu;

namespace lirabel {

class ActivityUnit;
class CaptionStrip;
class ContinueBox;
class FitView;
class Help;
class KeyboardFocus;
class ModalBox;
class Memory;
class MemoryGame;
class Program;
class Players;
class Puzzle;
class QuestionCycle;
class Quiz;
class Sentences;
class Snap;
class Speakers;
class VoiceRecorder;
class WordsPage;

// The client area's size in twips when the window is not maximised.
constexpr int ClientWidth = 13920;
constexpr int ClientHeight = 9795;

class MainForm : public QMainWindow, public Frame {
    Q_OBJECT
public:
    // rows: the activities offered, in the menus' order.
    MainForm(Program &m, const std::vector<ActivityRow> &rows);
    ~MainForm() override;

    Program &m;

    // ---- pages (the title page lies beneath the others and is never hidden)
    QWidget *client = nullptr;
    QWidget *wordsRecorderButton = nullptr;
    QWidget *sentencesRecorderButton = nullptr;

    // ---- menus
    QAction *mnuTopic, *mnuPlayers, *mnuRecorder, *mnuShuffle, *mnuCaptions, *mnuJigsaw, *mnuSnapOptions, *mnuStars,
        *mnuHelp, *mnuEnd;
    QMenu *mnuActivity = nullptr;
    QMenu *mnuSettings = nullptr;
    // Options for a class around a projector or a board, and for non-readers.
    QAction *mnuFitToScreen = nullptr;
    QAction *mnuNameFirst = nullptr;
    // The teacher's class: its children, and the report of what each found hard;
    // classItems is the separator above them.
    QAction *classItems = nullptr;
    // The child playing, in the page's top right corner: her face and her name
    // (hidden when nobody is). It grows with the page under Fit to screen.
    QWidget *playerBadge = nullptr;
    PictureBox *playerFace = nullptr;
    QLabel *playerName = nullptr;
    // Shows the child playing now in the corner, or hides it.
    void showPlayer();
    QAction *mnuClass = nullptr;
    QAction *mnuClassReport = nullptr;
    // The Activity menu's items, one per row of the activity table.
    const std::vector<QAction *> &activityItems() const { return activityItems_; }
    QAction *activityItem(Activity a) const { return activityItems_[activityIndex(a)]; }

    // ---- the Frame
    SharedState &state() override;
    TimerSet &timers() override { return timers_; }
    CaptionStrip &caption() override { return *caption_; }
    void StopAllTimers() override;
    void acceptInputAfter(int ms) override;
    PictureBox *page(Page p) const override { return pages_[pageIndex(p)]; }
    // Shows one of the activities' pages and hides the other four.
    void ShowPage(Page p) override;
    // Width of the window's client area in twips.
    int widthTwips() const override;
    bool maximized() const override { return fillsScreen(); }
    bool fitted() const override { return fitView() != nullptr; }
    QWidget *mainWindow() override { return this; }
    void markActivity(Activity a) override;
    void setPlayersEnabled(bool on) override;
    void showRecorderButtons(bool on) override;
    void placeRecorder() override;
    void placeSpeaker() override;
    void endActivity(const QString &sound, int waitMs) override;
    bool isCurrent(const ActivityUnit &unit) const override;
    void haltTimers() override;
    void resumeHaltedTimers() override;
    void haltForDialog() override;
    void resumeAfterDialog(bool cancelled) override;

    // ---- procedures
    void UncheckActivities();
    // Shows the scene SceneNumber on the title page (white when it cannot be loaded).
    void ShowScene();
    // Centres the window on its screen; where the screen is wide enough, the
    // window and the picture menu beside it are centred as a pair, so the menu
    // covers no part of the page.
    void placeOnScreen();
    // Maximised or full screen: the pages are centred in the window, the side
    // windows (the picture menu, the voice recorder) stand in a column beside them.
    bool fillsScreen() const;
    // For a window that fills its screen: where the frame of `side` (the picture
    // menu or the recorder) stands in the side windows' column, its left in global
    // coordinates. The column stands beside the page centred on the screen where
    // there is room for it; at the screen's right edge otherwise, the page then
    // centred in the room left of it.
    int sideColumnLeft(const QWidget *side) const;
    // The topic flow; then() runs once the chooser has closed and the flow ended.
    void mnuTopic_Click(std::function<void()> then = {});
    void mnuStars_Click();
    void StartActivity(Activity a);
    // A topic has been loaded: the activities take their pictures, the menu its
    // enabled items.
    void topicLoaded();
    void setKeyPreview(bool on) override { keyPreview_ = on; }
    void startActivity(Activity a) override { StartActivity(a); }
    bool keyPreview() const { return keyPreview_; }
    void Form_KeyPress(int keyAscii);
    void Label_Click();
    void mnuShuffle_Click();
    void mnuCaptions_Click();
    // The voice recorder's buttons on the pages, its menu item, and its window
    // closed by the pupil.
    void RecorderButton_Click();
    void mnuRecorder_Click();
    void recorderClosed();
    // The players dialog; the two-player game in progress starts again after it.
    void mnuPlayers_Click();
    // Freezes the page while the help window is up; the timers that were running
    // go on when it closes.
    void mnuHelp_Click();
    Help &help();
    // The class window, over the page as Help is.
    void mnuClass_Click();
    // Writes the class report and opens it with the desktop's own program; false
    // (and a message) when it could not be written or opened.
    bool mnuClassReport_Click();
    // Shows a box over the page: the page holds still and takes no clicks until
    // it closes; then() runs after.
    void showOverActivity(ModalBox &box, std::function<void()> then = {});

    // ---- the units
    const std::vector<ActivityRow> &rows() const { return rows_; }
    const std::vector<ActivityUnit *> &units() const { return units_; }
    ActivityUnit &unit(Activity a) { return *units_[activityIndex(a)]; }
    // The current activity's unit; none on the title page.
    ActivityUnit *current() const override;
    WordsPage &words() { return *words_; }
    QuestionCycle &cycle() { return *cycle_; }
    Quiz &quiz();
    Puzzle &puzzle();
    Sentences &sentences();
    MemoryGame &memory() { return *memoryGame_; }
    Snap &snap();
    Players &players() { return *players_; }
    ContinueBox &continueBox() { return *continueBox_; }
    const Speakers &speakers() const { return *speakers_; }
    PictureMenu *pictureMenu() const { return pictureMenu_; }
    KeyboardFocus &keyboard() { return *keyboard_; }
    // The picture menu's launches: 0 the topic flow, k activity row k-1.
    Timer &launchTimer(int k) { return *launches_[k]; }
    // The music that greets the pupil, and the topic chooser that opens by itself.
    Timer &welcomeMusic() { return welcomeMusic_; }
    Timer &chooserOpening() { return chooserOpening_; }

signals:
    void ended();

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void moveEvent(QMoveEvent *e) override;

public:
    QSize sizeHint() const override;
    // Moves the six pages together: centred when maximised (leaving the side
    // windows their column), at the top left otherwise; then the caption strip
    // back to its place over the page.
    void placePages();
    // Fit to screen, as the option and the window's state say: the page shown
    // scaled to fill a window that fills its screen, the picture menu docked beside
    // it; otherwise the page as it always stands.
    void applyFitToScreen();
    // The view that shows the page scaled, while it does; null otherwise.
    const FitView *fitView() const;
    // Where the page stands on the screen, in global pixels, scaled or not.
    QRect pageOnScreen() const;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildPages();
    void buildMenus();
    void connectRecorder();
    void hideRecorder();
    // Places the recorder beside the window (as from the Options menu when
    // `fromMenu`), and shows it there when `show`.
    void placeRecorderWindow(VoiceRecorder &r, bool fromMenu, bool show);
    // A window that fills its screen moved or changed size: the open side windows
    // go back to their column.
    void placeSideWindows();
    // Across a window that fills its screen: the page's left in the client
    // (twips) and the side windows' column (global pixels).
    struct Across {
        int pageLeft;
        int column;
    };
    Across across() const;
    void setRecorderButtonsVisible(bool on);
    void onActivityMenuOpened();
    void onOptionsMenuOpened();
    void onMenuClosed();
    void playWelcomeMusic();
    void openChooserAtStart();
    void launch(int k);
    void topicFlowAfterChooser();
    void topicFlowAfterPlayer();
    void endProgram();
    // Writes the class's last progress; false when some could not be written: the
    // teacher is told, and then() runs once they have read it.
    bool keepClassAtEnd(std::function<void()> then);
    // Where the class report is, when no program opens it, with a button to open
    // its folder.
    void showReportPlace(const QString &path);
    void buildPlayerBadge();
    // left, top: the page's place in twips.
    void placePlayerBadge(int left, int top);

    std::array<PictureBox *, PageCount> pages_{};
    TimerSet timers_;
    Timer &inputDelay_;
    Timer &chooserOpening_;
    Timer welcomeMusic_;
    std::vector<std::unique_ptr<Timer>> launches_;
    // What a menu halted, given back 20 ms after it closed.
    Timer timerResume_;
    std::unique_ptr<CaptionStrip> caption_;
    std::unique_ptr<QuestionCycle> cycle_;
    std::unique_ptr<WordsPage> words_;
    std::unique_ptr<Players> players_;
    std::unique_ptr<MemoryGame> memoryGame_;
    // The rows, the units made from them (indexed by Activity) and the units the
    // rows made and the frame keeps.
    const std::vector<ActivityRow> rows_;
    std::vector<ActivityUnit *> units_;
    std::vector<std::unique_ptr<ActivityUnit>> kept_;
    std::vector<QAction *> activityItems_;
    std::unique_ptr<Speakers> speakers_;
    ContinueBox *continueBox_ = nullptr; // a child of this window
    Help *help_ = nullptr;               // likewise, made on first use
    QPointer<PictureMenu> pictureMenu_;
    std::unique_ptr<FitView> fit_;
    std::unique_ptr<KeyboardFocus> keyboard_;
    bool keyPreview_ = true;
    bool topicFlowRunning_ = false;
    std::function<void()> afterTopicFlow_;
};

} // namespace lirabel
