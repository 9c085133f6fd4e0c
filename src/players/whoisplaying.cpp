/*
 * Shows the class's children as a grid of clickable faces and names, and records who taps. Each
 * showing runs fill, which reloads pictures only when needed and hides places past the class's
 * size as well as the left-out first player. A tap goes to choose, and "Nobody" goes to cancel. A
 * showing flagged by askForGame only records chosen() and hides; an ordinary showing sets the
 * class's player. Either path clears the flag, so askForGame must be called before each game ask.
 */
#include "players/whoisplaying.h"

#include <QLabel>
#include <QPushButton>
#include <utility>

#include "core/keyboardreach.h"
#include "core/state.h"
#include "core/widgets.h"
#include "platform/desktop.h"
#include "players/faces.h"
#include "players/playersdialog.h"

namespace lirabel {

namespace {
// Layout sizes in twips: a cell's face is centred over its name, starting (1380 − 1200) / 2 = 90
// twips in from the cell's left edge.
constexpr int Margin = 180, CellWidth = 1380, CellHeight = 1650, FaceSide = 1200, NameHeight = 360;
constexpr int CellsTop = 720;
} // namespace

WhoIsPlaying::WhoIsPlaying(SharedState &s, QWidget *parent) : ModalBox(s.services.clock, parent), m(s) {
    setWindowTitle(QStringLiteral("Qui joue ?"));
    // Window width is 2 × 180 + 8 × 1380 = 11400 twips; the height leaves 840 twips below the grid
    // for the message and the button.
    setUpBoxWindow(this, 2 * Margin + Columns * CellWidth, CellsTop + Rows * CellHeight + 840);
    setKeyboardReach(this, KeyboardReach::Box);
    QFont font(QStringLiteral("Comic Sans MS"));
    font.setPointSize(12);
    font.setBold(true);

    title = new QLabel(QStringLiteral("Qui joue ?"), this);
    QFont big = font;
    big.setPointSize(18);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(twipsRect(Margin, 120, Columns * CellWidth, 540));

    for (int i = 0; i < Places; ++i) {
        // Places fill row by row: place 9 is column 1 of row 1, at left 180 + 1380 = 1560 and top
        // 720 + 1650 = 2370.
        const int left = Margin + (i % Columns) * CellWidth, top = CellsTop + (i / Columns) * CellHeight;
        auto *face = new PictureBox(this);
        face->setTwips(left + (CellWidth - FaceSide) / 2, top, FaceSide, FaceSide);
        face->setBackColor(palette().color(QPalette::Window));
        auto *name = new ClickLabel(this);
        name->setFont(font);
        name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        name->setGeometry(twipsRect(left, top + FaceSide + 30, CellWidth, NameHeight));
        for (QWidget *w : {static_cast<QWidget *>(face), static_cast<QWidget *>(name)})
            w->setCursor(Qt::PointingHandCursor);
        connect(face, &PictureBox::clicked, this, [this, i] { choose(i); });
        connect(name, &ClickLabel::clicked, this, [this, i] { choose(i); });
        faces[std::size_t(i)] = face;
        names[std::size_t(i)] = name;
    }
    problem = new QLabel(this);
    problem->setTextFormat(Qt::PlainText);
    problem->setWordWrap(true);
    problem->setGeometry(twipsRect(Margin, CellsTop + Rows * CellHeight + 120, Columns * CellWidth - 1500, 600));
    nobodyButton = addBoxButton(this, QStringLiteral("Nobody"), Margin + Columns * CellWidth - 1215,
                                CellsTop + Rows * CellHeight + 180);
    nobodyButton->setToolTip(QStringLiteral(" Play without keeping anything "));
    setLeavesBox(nobodyButton);
    // "Nobody" runs cancel, the same override the box uses when it is dismissed.
    connect(nobodyButton, &QPushButton::clicked, this, [this] { cancel(); });
}

void WhoIsPlaying::fill() {
    const QList<Child> &children = m.Class.children();
    // Pictures are reloaded for every child when the box scale has changed since the last showing;
    // otherwise only where a place's child changed or has no picture yet.
    const bool rescale = picturesScale_ != ModalBox::boxScale();
    picturesScale_ = ModalBox::boxScale();
    for (int i = 0; i < Places; ++i) {
        const bool used = i < children.size();
        const QString id = used ? children[i].id : QString();
        if (used && (rescale || ids_[std::size_t(i)] != id || faces[std::size_t(i)]->picture().isNull()))
            faces[std::size_t(i)]->setPicture(
                facePicture(m, children[i].face, QSize(twipsToPx(FaceSide), twipsToPx(FaceSide)), picturesScale_));
        // ids_ maps each place to its child's id, or to an empty id for unused places, which stay
        // hidden and so are never chosen.
        ids_[std::size_t(i)] = id;
        names[std::size_t(i)]->setPlain(used ? children[i].name : QString());
        // The first player of a game for two keeps her place empty.
        const bool offered = used && !(forGame_ && id == leftOut_);
        faces[std::size_t(i)]->setVisible(offered);
        names[std::size_t(i)]->setVisible(offered);
    }
    // The child plays all the same; the teacher sees that nothing is kept.
    QString why = m.Class.folderProblem();
    // A folder problem takes precedence; a save error is shown only when there is none.
    if (why.isEmpty() && !m.Class.lastSaveError().isEmpty())
        why = QStringLiteral("Progress could not be kept: %1").arg(m.Class.lastSaveError());
    problem->setText(why);
    problem->setVisible(!why.isEmpty());
    m.PlaySoundFile(QStringLiteral("who01.wav"));
}

void WhoIsPlaying::askForGame(const QString &leftOut) {
    forGame_ = true;
    leftOut_ = leftOut;
}

void WhoIsPlaying::choose(int i) {
    // Taps on hidden places, or while the box is not showing, are ignored.
    if (i < 0 || i >= Places || !isVisible() || !faces[std::size_t(i)]->isVisible())
        return;
    chosen_ = ids_[std::size_t(i)];
    // std::exchange reads and clears the game flag in one step, so the next showing is ordinary
    // unless askForGame is called again.
    if (std::exchange(forGame_, false)) {
        hideBox();
        return;
    }
    m.Class.choosePlayer(ids_[std::size_t(i)]);
    // The child's name is the first player's in the games for two.
    if (const Child *c = m.Class.player())
        m.Player1Name = playerName(c->name);
    hideBox();
}

void WhoIsPlaying::cancel() {
    chosen_.clear();
    // "Nobody" leaves chosen() empty; on an ordinary showing it also sets the class to have no
    // player.
    if (std::exchange(forGame_, false)) {
        hideBox();
        return;
    }
    m.Class.choosePlayer({});
    hideBox();
}

} // namespace lirabel
