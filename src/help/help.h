#pragma once
// The help window: pages of text for the teacher (General and Options, one page
// for each group of activities, About), turned with Back and Next or chosen from
// its own menu, and a link to the program's guide on the last page. Whoever opens it freezes the main window and thaws
// it in the continuation given to showBox(), once Close has hidden it.

#include <QString>
#include <vector>

#include "core/modalbox.h"
#include "platform/timer.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace lirabel {

class ClickLabel;
class PictureBox;

// One page: its item in the window's own menu, and its text, one line per '\n',
// no line longer than 88 characters.
struct HelpPage {
    QString caption;
    QString text;
};

// The window's pages: General and Options, then the activities' pages as given
// (each activity row names its page), then About.
std::vector<HelpPage> helpPagesAround(std::vector<HelpPage> activityPages);

class Help : public ModalBox {
    Q_OBJECT
public:
    // guide: the local file or web address the link opens.
    Help(Clock &clock, QWidget *parent, QString guide, std::vector<HelpPage> pages);

    void DrawHelpPage();
    void ComBack_Click();
    void ComNext_Click();
    void ComClose_Click();
    void HyperLabel_Click();
    void choosePage(int page);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    const HelpPage &pageAt(int page) const { return pages_[static_cast<std::size_t>(page)]; }

    int shownPage = 0;
    PictureBox *textFrame = nullptr;
    QLabel *PageText = nullptr;
    QPushButton *ComBack = nullptr;
    QPushButton *ComNext = nullptr;
    QPushButton *ComClose = nullptr;
    ClickLabel *HyperLabel = nullptr;
    QMenuBar *menuBar = nullptr;
    QMenu *mnuTopics = nullptr;
    std::vector<QAction *> pageItems;
    Timer guideOpening;
    // What the link opened last, and whether it could.
    QString openedLast;
    bool openedOk = false;

protected:
    void fill() override;
    void cancel() override { ComClose_Click(); }

private:
    QString guide_;
    std::vector<HelpPage> pages_;
};

} // namespace lirabel
