#include "activities/snap.h"

#include <QPushButton>
#include <QWidget>

#include "activities/captionstrip.h"
#include "activities/frame.h"
#include "activities/snapoptions.h"
#include "activities/words.h"
#include "core/widgets.h"
#include "platform/desktop.h"
#include "players/colours.h"
#include "players/playersdialog.h"

namespace lirabel {

namespace {
constexpr int Points = 50;

std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

ClickLabel *label(QWidget *page, const QRect &r, const QFont &font, bool framed, const QColor &back) {
    auto *l = new ClickLabel(page);
    l->setFont(font);
    l->setGeometry(r);
    if (framed) {
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
    }
    if (back.isValid()) {
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, back);
        l->setPalette(p);
    }
    return l;
}
} // namespace

Snap::Snap(Frame &frame, const WordsPage &words, Players &players)
    : ActivityUnit(frame), words_(words), players_(players),
      turn_(f.makeTimer(this, QStringLiteral("snapTurn"), 20, [this] { turnPictures(); })) {
    PictureBox *page = f.page(Page::Snap);
    const QColor window = f.mainWindow()->palette().color(QPalette::Window);
    const QColor pageBack(255, 192, 192);
    QFont comic(QStringLiteral("Comic Sans MS"));
    comic.setPointSizeF(14.25);
    QFont sans(QStringLiteral("MS Sans Serif"));
    sans.setPointSize(18);
    for (int side = 0; side < 2; ++side) {
        const int left = side == 0 ? 2760 : 7320;
        SnapPicture[at(side)] = new PictureBox(page);
        SnapPicture[at(side)]->setTwips(left, 2160, 3750, 2715);
        SnapPicture[at(side)]->setBackColor(window);
        Image1[at(side)] = new PictureBox(SnapPicture[at(side)]);
        Image1[at(side)]->setTwips(0, 0, 3750, 2700);
        Image1[at(side)]->setBackColor(window);
        SnapWord[at(side)] = label(page, twipsRect(left, 5040, 3750, 435), comic, true, window);
        ScoreBox[at(side)] = label(page, twipsRect(side == 0 ? 3960 : 8400, 6000, 735, 495), sans, true, window);
    }
    PlayA = label(page, twipsRect(2760, 6000, 870, 390), comic, false, pageBack);
    PlayB = label(page, twipsRect(7320, 6000, 870, 390), comic, false, pageBack);
    Label1 = label(page, twipsRect(5400, 960, 915, 375), comic, false, {});
    Label1->setText(QStringLiteral("Points:"));
    Label1->setToolTip(QStringLiteral(" To be won: "));
    Played = label(page, twipsRect(6540, 960, 735, 495), sans, true, {});
    ComStartStop = new QPushButton(page);
    ComStartStop->setGeometry(twipsRect(6570, 7320, 675, 660));
    ComStartStop->setIconSize(QSize(40, 40));
    ComStartStop->hide();
    QObject::connect(ComStartStop, &QPushButton::clicked, page, [this] { ComStartStop_Click(); });
    page->setFocusPolicy(Qt::StrongFocus);
}

void Snap::setButtonFace(bool running) {
    QPixmap &face = running ? pause_ : start_;
    if (face.isNull())
        face =
            m.LoadPictureExact(m.PicturesPath + (running ? QStringLiteral("pause.jpg") : QStringLiteral("start.jpg")),
                               shownSize::ButtonIcon);
    ComStartStop->setIcon(QIcon(face));
}

void Snap::mnuSnap_Click() {
    if (!available())
        return;
    enter(Page::Snap);
    f.caption().HideCaption();
    f.setKeyPreview(true);
    SnapWordList.fill(-1);
    for (QString &t : SnapWordText)
        t.clear();
    if (m.WordCount < m.SnapPictures)
        m.SnapPictures = m.WordCount;
    const int words = std::clamp<int>(m.WordCount, 2, 12);
    // With one picture a side could never change: a settings file may say so.
    m.SnapPictures = static_cast<qint16>(std::clamp<int>(m.SnapPictures, 2, words));
    const int pictures = m.SnapPictures;
    // Seeded once a game; every draw of the game comes from this generator.
    RandomSource &r = m.services.random;
    r.seedFromClock();
    for (int i = 0; i < pictures; ++i) {
        int w;
        do {
            w = r.below(words);
        } while (std::find(SnapWordList.begin(), SnapWordList.begin() + i, w) != SnapWordList.begin() + i);
        SnapWordList[at(i)] = static_cast<qint16>(w);
        QString text = m.IndefiniteWords[at(w)];
        if (m.TopicCode == QLatin1String("Colour"))
            text = text.mid(text.lastIndexOf(QLatin1Char(' ')) + 1);
        SnapWordText[at(w)] = text;
    }
    f.setPlayersEnabled(true);
    if (!m.Player1Name.isEmpty() && m.Player1Key != 0) {
        begin();
        return;
    }
    f.showRecorderButtons(false);
    players_.open(true, [this] {
        if (!f.isCurrent(*this))
            return;
        if (!players_.known(true))
            f.startActivity(Activity::Words);
        else
            begin();
    });
}

void Snap::begin() {
    m.InputReady = false;
    for (ClickLabel *w : SnapWord) {
        w->clear();
        w->setVisible(m.CaptionsOn);
    }
    for (PictureBox *p : Image1)
        p->clearPicture();
    PointsAtStake = 0;
    m.Score1 = Points / 2;
    m.Score2 = Points / 2;
    ShowSnapScores();
    turn_.setInterval(std::clamp<int>(m.SnapInterval, 1000, 2500));
    ShowPlayers();
    NextSideRight = false;
    LeftWord = -1;
    RightWord = -1;
    setButtonFace(false);
    ComStartStop->show();
    SnapRunning = false;
    f.showRecorderButtons(false);
    ComStartStop->setFocus();
}

void Snap::ShowPlayers() {
    auto player = [](const QString &name, qint16 key) {
        const QString letter = key > 0 ? QString(QChar(key)) : QString();
        return name + QStringLiteral(" (") + letter + QStringLiteral(") :");
    };
    PlayA->setText(player(m.Player1Name, m.Player1Key));
    PlayB->setText(player(m.Player2Name, m.Player2Key));
    for (int side = 0; side < 2; ++side) {
        ClickLabel *name = side == 0 ? PlayA : PlayB;
        name->adjustSize();
        ScoreBox[at(side)]->move(name->x() + name->width() + twipsToPx(120), ScoreBox[at(side)]->y());
    }
}

void Snap::ShowSnapScores() {
    Played->setText(QString::number(PointsAtStake));
    ScoreBox[0]->setText(QString::number(m.Score1));
    ScoreBox[1]->setText(QString::number(m.Score2));
}

void Snap::clearSides() {
    for (int side = 0; side < 2; ++side) {
        Image1[at(side)]->clearPicture();
        SnapWord[at(side)]->clear();
    }
}

void Snap::ComStartStop_Click() {
    if (!f.isCurrent(*this))
        return;
    Timer &t = turn_;
    if (SnapRunning) {
        setButtonFace(false);
        SnapRunning = false;
        t.setEnabled(false);
        return;
    }
    setButtonFace(true);
    if (LeftWord == RightWord)
        clearSides();
    SnapRunning = true;
    turnPictures();
    // The game may have ended on that tick.
    if (SnapRunning)
        t.setEnabled(true);
    f.page(Page::Snap)->setFocus();
}

void Snap::turnPictures() {
    Timer &t = turn_;
    // A menu that halted the game gives back its timers when it closes; a paused
    // game stays paused until the button is pressed.
    if (!SnapRunning) {
        t.setEnabled(false);
        return;
    }
    if (PointsAtStake >= Points) {
        t.setEnabled(false);
        SnapRunning = false;
        ComStartStop->hide();
        clearSides();
        m.InputReady = false;
        showEnd(QStringLiteral("No-one wins."), Qt::black, Qt::white);
        f.endActivity(QStringLiteral("complete.wav"), 2000);
        return;
    }
    ++PointsAtStake;
    qint16 &payer = NextSideRight ? (m.Score2 < 1 ? m.Score1 : m.Score2) : (m.Score1 < 1 ? m.Score2 : m.Score1);
    --payer;
    DrawSnapPicture(NextSideRight);
    const int side = NextSideRight ? 1 : 0;
    const int word = NextSideRight ? RightWord : LeftWord;
    showSide(side, word);
    m.PlaySoundFile(m.topicSound(QString::number(word)));
    ShowSnapScores();
    NextSideRight = !NextSideRight;
}

void Snap::DrawSnapPicture(bool right) {
    qint16 &word = right ? RightWord : LeftWord;
    PreviousPicture = word;
    const int pictures = std::clamp<int>(m.SnapPictures, 2, 12);
    qint16 w;
    do {
        w = SnapWordList[at(m.services.random.below(pictures))];
    } while (w == PreviousPicture);
    word = w;
    m.InputReady = true;
}

void Snap::showSide(int side, int word) {
    const QPixmap &p = words_.wordPicture(word);
    PictureBox *frame = SnapPicture[at(side)];
    PictureBox *image = Image1[at(side)];
    const int w = pxToTwips(p.width());
    image->setTwips((frame->widthTwips() - w) / 2, 0, w, pxToTwips(p.height()));
    image->setPicture(p);
    SnapWord[at(side)]->setText(SnapWordText[at(std::clamp(word, 0, 11))]);
}

void Snap::keyPressed(int ascii) {
    if (ascii >= 'a' && ascii <= 'z')
        ascii -= 'a' - 'A';
    if (ascii == 0 || (ascii != m.Player1Key && ascii != m.Player2Key) || !m.InputReady)
        return;
    turn_.setEnabled(false);
    m.InputReady = false;
    SnapRunning = false;
    PressedKey = static_cast<qint16>(ascii);
    JudgeSnap();
    PointsAtStake = 0;
    ShowSnapScores();
    setButtonFace(false);
    if (ComStartStop->isVisible())
        ComStartStop->setFocus();
}

void Snap::JudgeSnap() {
    const bool byPlayer1 = PressedKey == m.Player1Key;
    const bool right = LeftWord == RightWord;
    // A right snap pays the presser, a wrong one the other player.
    qint16 &gainer = (byPlayer1 == right) ? m.Score1 : m.Score2;
    gainer = static_cast<qint16>(gainer + PointsAtStake);
    if (m.Score1 < Points && m.Score2 < Points) {
        m.PlaySoundFile(right ? QStringLiteral("dingdong.wav") : QStringLiteral("uhu.wav"));
        return;
    }
    const int winner = m.Score1 >= Points ? 1 : 2;
    const int colour = winner == 1 ? m.Player1Colour : m.Player2Colour;
    ComStartStop->hide();
    LookUpColour(m, colour);
    showEnd((winner == 1 ? m.Player1Name : m.Player2Name) + QStringLiteral(" wins."), colourFromValue(m.ColourValue),
            nameBackground(colour));
    f.endActivity(QStringLiteral("success.wav"), 4000);
}

void Snap::showEnd(const QString &text, const QColor &textColour, const QColor &back) {
    CaptionStrip &c = f.caption();
    c.SetCaptionTextColour(textColour);
    c.SetCaptionBackColour(back);
    c.SetCaption(text);
    const QPoint p = captionPlace();
    c.PlaceCaption(p.x(), p.y());
    c.ShowCaption();
    c.startFlashing();
}

QPoint Snap::captionPlace() const {
    const PictureBox *page = f.page(Page::Snap);
    return {f.caption().centredLeft(f.widthTwips()), page->topTwips() + page->heightTwips() - 2340};
}

bool Snap::showCaptionAgain() {
    for (ClickLabel *w : SnapWord)
        w->show();
    return false;
}

void Snap::captionsOff() {
    ActivityUnit::captionsOff();
    for (ClickLabel *w : SnapWord)
        w->hide();
}

void Snap::pause() {
    if (!SnapRunning)
        return;
    setButtonFace(false);
    SnapRunning = false;
    turn_.setEnabled(false);
}

void Snap::clearPlayers() {
    PlayA->clear();
    PlayB->clear();
    ComStartStop->hide();
    Played->setText(QStringLiteral("0"));
    ScoreBox[0]->setText(QStringLiteral("0"));
    ScoreBox[1]->setText(QStringLiteral("0"));
}

void Snap::mnuSnapOptions_Click(SnapOptions &box) {
    if (box.isVisible())
        return;
    f.haltForDialog();
    clearSides();
    for (ClickLabel *l : {PlayA, PlayB, Played, ScoreBox[0], ScoreBox[1]})
        l->clear();
    // No input while the box is up; a page that goes on as it was takes it back.
    readyBeforeBox_ = m.InputReady;
    m.InputReady = false;
    m.DialogAccepted = false;
    box.showBox([this] { afterOptions(); });
}

void Snap::afterOptions() {
    turn_.setInterval(std::clamp<int>(m.SnapInterval, 1000, 2500));
    const bool snap = f.isCurrent(*this);
    if (m.DialogAccepted && snap) {
        mnuSnap_Click();
        return;
    }
    if (snap && !m.DialogAccepted) {
        ShowPlayers();
        ShowSnapScores();
    }
    m.InputReady = readyBeforeBox_;
    f.resumeAfterDialog(!m.DialogAccepted);
}

} // namespace lirabel
