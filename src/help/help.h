#pragma once
// The help window: six pages of text for the teacher, turned with Back and Next
// or chosen from its own menu, and a link to the program's guide on the last
// page. Whoever opens it freezes the main window and thaws it in the
// continuation given to showBox(), once Close has hidden it.

#include <QString>
#include <array>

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

constexpr int HelpPageCount = 6;
// The text of page p, one line per '\n', no line longer than 88 characters.
QString helpPageText(int page);

class Help : public ModalBox {
    Q_OBJECT
public:
    // guide: the local file or web address the link opens.
    Help(Clock &clock, QWidget *parent, QString guide);

    void DrawHelpPage();
    void ComBack_Click();
    void ComNext_Click();
    void ComClose_Click();
    void HyperLabel_Click();
    void choosePage(int page);

    qint16 HelpPage = 0;
    PictureBox *Picture1 = nullptr;
    QLabel *PageText = nullptr;
    QPushButton *ComBack = nullptr;
    QPushButton *ComNext = nullptr;
    QPushButton *ComClose = nullptr;
    ClickLabel *HyperLabel = nullptr;
    QMenuBar *menuBar = nullptr;
    QMenu *mnuTopics = nullptr;
    std::array<QAction *, HelpPageCount> pageItems{};
    Timer guideOpening;
    // What the link opened last, and whether it could.
    QString openedLast;
    bool openedOk = false;

protected:
    void fill() override;
    void cancel() override { ComClose_Click(); }

private:
    QString guide_;
};

} // namespace lirabel
