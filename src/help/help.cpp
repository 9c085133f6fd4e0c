/*
 * Builds the help window and turns its pages. The menu items, Back and Next all go through
 * choosePage, which sets shownPage and redraws with DrawHelpPage; fill starts each showing at page
 * 0. Clicking the link only marks it and switches on the guideOpening timer. The timer's handler
 * then opens the guide, records what it opened and whether that worked, and restores the cursors.
 */
#include "help/help.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "core/artwork.h"
#include "core/widgets.h"
#include "platform/desktop.h"

namespace lirabel {

namespace {
constexpr int MenuHeightTwips = 300;
const QColor LinkBlue(0, 0, 255);
const QColor LinkOlive(128, 128, 0);

void setTextColour(QWidget *w, const QColor &c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}
} // namespace

Help::Help(Clock &clock, QWidget *parent, QString guide, std::vector<HelpPage> pages)
    : ModalBox(clock, parent), guideOpening(clock, 20), guide_(std::move(guide)), pages_(std::move(pages)) {
    // The window is 7650 by 5580 twips: the menu bar's 300 twips sit above a 5280-twip body, so
    // every body control's top is offset by MenuHeightTwips.
    setFixedSize(twipsToPx(7650), twipsToPx(5280 + MenuHeightTwips));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    menuBar = new QMenuBar(this);
    menuBar->setGeometry(0, 0, width(), twipsToPx(MenuHeightTwips));
    mnuTopics = menuBar->addMenu(QStringLiteral("Help Topics"));
    for (int p = 0; p < pageCount(); ++p) {
        // The separator sets the last page's item apart from the rest; each item captures its own
        // index p by value.
        if (p == pageCount() - 1)
            mnuTopics->addSeparator();
        pageItems.push_back(mnuTopics->addAction(pageAt(p).caption));
        connect(pageItems.back(), &QAction::triggered, this, [this, p] { choosePage(p); });
    }

    textFrame = new PictureBox(this);
    textFrame->setTwips(120, 120 + MenuHeightTwips, 7485, 5175);
    textFrame->setBackColor(palette().color(QPalette::Window));
    PageText = new QLabel(textFrame);
    PageText->setTextFormat(Qt::PlainText);
    PageText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9.75);
    PageText->setFont(arial);
    // The text takes the frame's top 4080 twips; the buttons start at that same 4080, just below
    // it.
    PageText->setGeometry(0, 0, textFrame->width(), twipsToPx(4080));

    const QColor face(0x00, 0xC0, 0xC0);
    auto button = [&](const char *caption, int left) {
        QPushButton *b = addBoxButton(textFrame, QString::fromLatin1(caption), left, 4080, face);
        b->setGeometry(twipsRect(left, 4080, 1455, 615));
        return b;
    };
    ComBack = button("Back", 840);
    ComNext = button("Next", 3000);
    ComClose = button("Close", 5160);
    connect(ComBack, &QPushButton::clicked, this, [this] { ComBack_Click(); });
    connect(ComNext, &QPushButton::clicked, this, [this] { ComNext_Click(); });
    connect(ComClose, &QPushButton::clicked, this, [this] { ComClose_Click(); });

    HyperLabel = new ClickLabel(textFrame);
    HyperLabel->setText(QStringLiteral("Lirabel's guide for teachers"));
    HyperLabel->setToolTip(guide_);
    QFont link = arial;
    link.setUnderline(true);
    HyperLabel->setFont(link);
    HyperLabel->setAutoFillBackground(true);
    setTextColour(HyperLabel, LinkBlue);
    // The link lies inside the text's area at 2760 twips down and stays hidden until DrawHelpPage
    // reaches the last page.
    HyperLabel->setGeometry(twipsRect(30, 2760, 3735, 255));
    HyperLabel->setCursor(Artwork::handPointer());
    HyperLabel->hide();
    connect(HyperLabel, &ClickLabel::clicked, this, [this] { HyperLabel_Click(); });

    // The pointer shows the hourglass before the system is asked to open the
    // guide, which may take a moment.
    guideOpening.setHandler([this] {
        // Switched off first, so that one click opens the guide once.
        guideOpening.setEnabled(false);
        openedLast = guide_;
        openedOk = openWebAddress(guide_);
        unsetCursor();
        HyperLabel->setCursor(Artwork::handPointer());
    });
}

void Help::fill() {
    shownPage = 0;
    ComBack->setEnabled(false);
    ComNext->setEnabled(true);
    ComNext->setFocus();
    DrawHelpPage();
}

void Help::DrawHelpPage() {
    // Clamped so that any page number lands on a real page; with 4 pages, shownPage 7 becomes 3,
    // which enables Back and disables Next.
    shownPage = std::clamp(shownPage, 0, pageCount() - 1);
    // Hidden on every draw, so leaving the last page hides the link again.
    HyperLabel->hide();
    ComBack->setEnabled(shownPage > 0);
    ComNext->setEnabled(shownPage < pageCount() - 1);
    PageText->setText(pageAt(shownPage).text);
    if (shownPage == pageCount() - 1)
        HyperLabel->show();
}

void Help::choosePage(int page) {
    shownPage = page;
    DrawHelpPage();
}

void Help::ComBack_Click() {
    if (shownPage > 0)
        choosePage(shownPage - 1);
}

void Help::ComNext_Click() {
    if (shownPage < pageCount() - 1)
        choosePage(shownPage + 1);
}

void Help::ComClose_Click() {
    hideBox();
}

void Help::HyperLabel_Click() {
    setTextColour(HyperLabel, LinkOlive);
    // Both the window and the label get the hourglass, since the label's own hand cursor would
    // otherwise show over it. The actual opening waits for the timer, so the hourglass is shown
    // before the system is asked.
    setCursor(Qt::WaitCursor);
    HyperLabel->setCursor(Qt::WaitCursor);
    guideOpening.setEnabled(true);
}

} // namespace lirabel
