// The main window's part of the teacher's class: the class window and the report.

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "app/mainform.h"
#include "app/program.h"
#include "core/widgets.h"
#include "platform/desktop.h"
#include "players/classdialog.h"
#include "players/faces.h"
#include "topics/reportcontent.h"

namespace lirabel {

namespace {
// The corner badge, in twips: the face's side and the name's width.
constexpr int BadgeFace = 720, BadgeName = 2400, BadgeMargin = 90;
} // namespace

// Builds the corner badge hidden, as a child of the client so that it moves with the pages. The
// face stands at its left and the name to its right, both BadgeFace high, so the badge is 720 + 90
// + 2400 = 3210 twips wide.
void MainForm::buildPlayerBadge() {
    playerBadge = new QWidget(client);
    // Clicks pass through the badge to the page beneath it.
    playerBadge->setAttribute(Qt::WA_TransparentForMouseEvents);
    playerFace = new PictureBox(playerBadge);
    playerFace->setTwips(0, 0, BadgeFace, BadgeFace);
    playerFace->setBackColor(Qt::white);
    playerName = new QLabel(playerBadge);
    playerName->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("Comic Sans MS"));
    font.setPointSize(14);
    font.setBold(true);
    playerName->setFont(font);
    playerName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    playerName->setGeometry(twipsRect(BadgeFace + BadgeMargin, 0, BadgeName, BadgeFace));
    playerBadge->resize(twipsToPx(BadgeFace + BadgeMargin + BadgeName), twipsToPx(BadgeFace));
    playerBadge->hide();
}

void MainForm::placePlayerBadge(int left, int top) {
    // Puts the badge's right edge BadgeMargin inside the page's right. Its left is left +
    // PageWidth − 3300, so its right is at left + PageWidth − 90. Its top is BadgeMargin below the
    // page's top. Nothing happens before buildPlayerBadge has run.
    if (playerBadge)
        playerBadge->move(twipsToPx(left + PageWidth - BadgeFace - 2 * BadgeMargin - BadgeName),
                          twipsToPx(top + BadgeMargin));
}

void MainForm::showPlayer() {
    const Child *c = m.Class.player();
    // Nobody playing hides the badge; a badge not yet built is left alone.
    if (!playerBadge || !c) {
        if (playerBadge)
            playerBadge->hide();
        return;
    }
    // The face is drawn at the pixel size of the badge's face box.
    playerFace->setPicture(facePicture(m, c->face, QSize(twipsToPx(BadgeFace), twipsToPx(BadgeFace))));
    playerName->setText(c->name);
    playerBadge->show();
    // Raised so that a page shown after it cannot cover it.
    playerBadge->raise();
}

void MainForm::mnuClass_Click() {
    ClassDialog &box = m.classDialog();
    // A child forgotten in the class window no longer shows as playing.
    if (!box.isVisible())
        showOverActivity(box, [this] { showPlayer(); });
}

bool MainForm::mnuClassReport_Click() {
    // The time spent up to now counts in it.
    m.Class.flush();
    const QString path = classReportPath(m.Class);
    QString why;
    // A failed write shows its reason. A report that no program opens shows its place instead.
    // Both return false.
    if (!writeClassReport(path, m.Class, m.AppPath, m.Class.today(), &why)) {
        m.ShowMessage(why);
        return false;
    }
    if (!m.openPage(path)) {
        showReportPlace(path);
        return false;
    }
    return true;
}

void MainForm::showReportPlace(const QString &path) {
    auto *box = new QMessageBox(
        QMessageBox::NoIcon, QString(),
        QStringLiteral("No program on this computer opens web pages. The class report is in %1: open it from there.")
            .arg(QDir::toNativeSeparators(path)),
        QMessageBox::Ok, this);
    box->setTextFormat(Qt::PlainText);
    // The path can be selected and copied.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setBlankTitle(box);
    QPushButton *openFolder = box->addButton(QStringLiteral("Open its folder"), QMessageBox::ActionRole);
    const QString folder = QFileInfo(path).absolutePath();
    // The connection belongs to the box, so it ends when the box deletes itself on close.
    connect(openFolder, &QPushButton::clicked, box, [this, folder] { m.openPage(folder); });
    box->setWindowModality(Qt::ApplicationModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

bool MainForm::keepClassAtEnd(std::function<void()> then) {
    m.Class.flush();
    // Returns true without a message when nothing is left unsaved; otherwise then runs only after
    // the teacher has dismissed the message.
    if (!m.Class.hasUnsaved())
        return true;
    m.ShowMessage(QStringLiteral("What the children played in the last minutes could not be kept: %1")
                      .arg(m.Class.lastSaveError()),
                  std::move(then));
    return false;
}

} // namespace lirabel
