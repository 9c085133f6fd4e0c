/*
 * Runs the Sentences activity in two phases: a presentation in which picture box 12 shows one
 * sentence's picture large with its statement caption, then a question phase in which boxes 0..8
 * stand in a grid and the QuestionCycle asks questions in a random order. nextSentence walks
 * SentenceShown up from -1; when it reaches SentenceCount, the presentation's timers stop, the
 * large picture and both buttons are hidden, and StartSentenceQuestions draws the order and hands
 * control to cycle.StartSeries. Three timers chain the presentation: sayStatement_ plays the
 * statement once the picture shows, then buttonsAfterStatement_ gives the buttons back after the
 * sound; after Back, buttonsAfterBack_ can give them back first.
 */
#include "activities/sentences.h"

#include <QPushButton>
#include <algorithm>

#include "activities/captionstrip.h"
#include "activities/frame.h"
#include "core/artwork.h"
#include "core/widgets.h"
#include "platform/desktop.h"
#include "platform/random.h"

namespace lirabel {

namespace {

// Size of every sentence picture in twips, used both for the grid slots and for the centred single
// row of one to three pictures.
constexpr int PictureWidth = 4110;
constexpr int PictureHeight = 2970;
constexpr int RowGap = 435;
constexpr int FirstRowTop = 1050; // the top row of the four-sentence layout

// Top-left corners for one picture count; places past count stay zero and are never read, since
// sentenceSlot rejects slot >= count first.
struct Layout {
    int count;
    int places[9][2];
};
// Layouts for 4 to 9 pictures only; 1 to 3 are computed in sentenceSlot. Five pictures, for
// example, fill the top row and the two outer places of the second row, leaving its middle empty.
constexpr Layout Layouts[] = {
    {4, {{1750, 1050}, {7980, 1050}, {1750, 4560}, {7980, 4560}}},
    {5, {{375, 1050}, {4920, 1050}, {9465, 1050}, {375, 4560}, {9465, 4560}}},
    {6, {{375, 1050}, {4920, 1050}, {9465, 1050}, {375, 4560}, {4920, 4560}, {9465, 4560}}},
    {7, {{375, 90}, {4920, 90}, {9465, 90}, {375, 3330}, {9465, 3330}, {375, 6570}, {9465, 6570}}},
    {8, {{375, 90}, {4920, 90}, {9465, 90}, {375, 3330}, {9465, 3330}, {375, 6570}, {4920, 6570}, {9465, 6570}}},
    {9,
     {{375, 90},
      {4920, 90},
      {9465, 90},
      {375, 3090},
      {4920, 3090},
      {9465, 3090},
      {375, 6090},
      {4920, 6090},
      {9465, 6090}}},
};

// Height of the statement caption above the page bottom; presentSentence and captionPlace both use
// it, so the strip returns to the same place.
constexpr int StatementCaptionDistance = 3900;

// ComNext_Click and ComBack_Click check this, so a call while the buttons are withheld or hidden
// does nothing.
bool clickable(const QPushButton *b) {
    return b->isEnabled() && !b->isHidden();
}

} // namespace

// A slot outside 0..count-1 returns false without touching out, as does any count outside 1..9,
// which falls through the table.
bool sentenceSlot(int count, int slot, SlotPosition &out) {
    if (slot < 0 || slot >= count)
        return false;
    if (count >= 1 && count <= 3) {
        // Too few for a grid: one row, centred, where the grid's top row would be.
        const int total = count * PictureWidth + (count - 1) * RowGap;
        // Example with two pictures: total = 2 * 4110 + 435 = 8655, so slot 1 sits at (PageWidth -
        // 8655) / 2 + 4545.
        out = {(PageWidth - total) / 2 + slot * (PictureWidth + RowGap), FirstRowTop};
        return true;
    }
    for (const Layout &l : Layouts) {
        if (l.count == count) {
            out = {l.places[slot][0], l.places[slot][1]};
            return true;
        }
    }
    return false;
}

int questionCaptionDistance(int count) {
    switch (count) {
    // For one to three pictures this gives 9999 - (1050 + 2970 + 600) = 5379.
    case 1:
    case 2:
    case 3:
        // Just below the single row.
        return 9999 - (FirstRowTop + PictureHeight + 600);
    case 4:
    case 6:
        return 1620;
    case 5:
        return 2200;
    case 7:
    case 8:
        return 5700;
    case 9:
        return 820;
    // Zero or more than nine sentences: -1 tells StartSentenceQuestions and captionPlace to leave
    // the caption's height alone.
    default:
        return -1;
    }
}

// The two button timers switch themselves off before calling buttonsBack, so each fires once per
// enabling.
Sentences::Sentences(Frame &frame, QuestionCycle &c)
    : ActivityUnit(frame), grid(sentenceSlot), cycle(c),
      sayStatement_(makeTimer(QStringLiteral("sayStatement"), 600, [this] { sayStatement(); })),
      buttonsAfterStatement_(makeTimer(QStringLiteral("buttonsAfterStatement"), 1750,
                                       [this] {
                                           buttonsAfterStatement_.setEnabled(false);
                                           buttonsBack();
                                       })),
      buttonsAfterBack_(makeTimer(QStringLiteral("buttonsAfterBack"), 2000, [this] {
          buttonsAfterBack_.setEnabled(false);
          buttonsBack();
      })) {
    PictureBox *page = f.page(Page::Sentences);
    const QColor window = f.mainWindow()->palette().color(QPalette::Window);
    // Each box reports its own index s on a click; SentencePicture_Click hands it to the cycle as
    // the chosen item.
    for (int s = 0; s < 13; ++s) {
        SentencePicture[s] = new PictureBox(page);
        SentencePicture[s]->setTwips(0, 0, PictureWidth, PictureHeight);
        SentencePicture[s]->setBackColor(window);
        SentencePicture[s]->hide();
        QObject::connect(SentencePicture[s], &PictureBox::clicked, page, [this, s] { SentencePicture_Click(s); });
    }
    // The presented picture keeps this fixed place; the grid boxes are placed later by
    // grid.arrange.
    SentencePicture[12]->setTwips(4920, 2640, PictureWidth, PictureHeight);

    // Back and Next share one row and start disabled; autoDefault off keeps either from acting as
    // the default button when focused.
    auto button = [&](bool forward, int left) {
        auto *b = new QPushButton(page);
        b->setGeometry(twipsRect(left, 7320, 675, 660));
        b->setIcon(QIcon(Artwork::arrowButton(forward)));
        b->setIconSize(QSize(32, 32));
        b->setEnabled(false);
        b->setAutoDefault(false);
        return b;
    };
    ComBack = button(false, 5520);
    ComNext = button(true, 7755);
    QObject::connect(ComBack, &QPushButton::clicked, page, [this] { ComBack_Click(); });
    QObject::connect(ComNext, &QPushButton::clicked, page, [this] { ComNext_Click(); });
}

// Records the scale the pictures were read at, so refreshPictures can tell when a reread is
// needed.
void Sentences::topicLoaded() {
    for (int s = 0; s < m.SentenceCount; ++s)
        SentencePicture[s]->setPicture(readPicture(s));
    picturesScale_ = m.PageScale;
}

// The file name is '2' followed by the index; counted is passed to LoadPicture, and the presented
// copy is read with false.
QPixmap Sentences::readPicture(int s, bool counted) const {
    return m.LoadPicture(m.topicPicturePath(QLatin1Char('2') + QString::number(s)), shownSize::SentencePicture,
                         counted);
}

void Sentences::refreshPictures() {
    // Same scale as the last read: nothing to do, so callers may call this on every entry.
    if (picturesScale_ == m.PageScale)
        return;
    picturesScale_ = m.PageScale;
    for (int s = 0; s < std::clamp<int>(m.SentenceCount, 0, 9); ++s)
        if (const QPixmap p = readPicture(s); !p.isNull())
            SentencePicture[s]->setPicture(p);
    // The one presented now, counted with its own (as presentSentence reads it).
    PictureBox *presented = SentencePicture[12];
    // Rereads the large picture only if one is shown and SentenceShown names a real sentence, so
    // -1 and the question phase's SentenceCount are skipped.
    if (!presented->picture().isNull() && SentenceShown >= 0 && SentenceShown < m.SentenceCount)
        if (const QPixmap p = readPicture(SentenceShown, false); !p.isNull())
            presented->setPicture(p);
}

// SentenceShown is reset to -1 so that nextSentence below makes it 0; the 400 ms delay applies to
// the first statement, after which sayStatement shortens it.
void Sentences::mnuSentences_Click() {
    enter(Page::Sentences);
    refreshPictures();
    f.caption().HideCaption();
    for (int s = 0; s < 9; ++s)
        SentencePicture[s]->hide();
    for (QPushButton *b : {ComNext, ComBack}) {
        b->show();
        b->setEnabled(false);
    }
    f.caption().useWindowTextColour();
    SentenceShown = -1;
    f.placeSpeaker();
    sayStatement_.setInterval(400);
    f.placeRecorder();
    // The first statement, as if next had been pressed.
    nextSentence();
}
void Sentences::ComNext_Click() {
    if (clickable(ComNext))
        nextSentence();
}

// With three sentences, Next takes SentenceShown to 0, 1, 2; the fourth step gives 3, which starts
// the questions. The increment never passes SentenceCount.
void Sentences::nextSentence() {
    if (SentenceShown < m.SentenceCount)
        ++SentenceShown;
    if (SentenceShown >= m.SentenceCount) {
        SentenceShown = m.SentenceCount;
        // Nothing of the presentation may carry on into the questions.
        sayStatement_.setEnabled(false);
        buttonsAfterStatement_.setEnabled(false);
        buttonsAfterBack_.setEnabled(false);
        SentencePicture[12]->hide();
        f.caption().HideCaption();
        ComNext->hide();
        ComBack->hide();
        StartSentenceQuestions();
        return;
    }
    presentSentence(SentenceShown);
    sayStatement_.setEnabled(true);
}

// Back does nothing on the first sentence; it replays the statement and arms buttonsAfterBack_, so
// the buttons return after 2000 ms or after the statement, whichever timer fires first.
void Sentences::ComBack_Click() {
    if (!clickable(ComBack) || SentenceShown <= 0)
        return;
    --SentenceShown;
    presentSentence(SentenceShown);
    buttonsAfterBack_.setEnabled(true);
    sayStatement_.setEnabled(true);
}

void Sentences::presentSentence(int s) {
    // Read again, as the file may have changed since the topic load, but counted
    // once only: a picture left blank then (past the topic's budget) stays blank.
    const bool loaded = !SentencePicture[std::clamp(s, 0, 8)]->picture().isNull();
    SentencePicture[12]->setPicture(loaded ? readPicture(s, false) : QPixmap());
    SentencePicture[12]->show();
    CaptionStrip &c = f.caption();
    c.SetCaption(m.SentenceStatements[std::clamp(s, 0, 8)]);
    c.PlaceCaption(c.centredLeft(f.widthTwips()), pageBottom() - StatementCaptionDistance);
    if (m.CaptionsOn)
        c.ShowCaptionIfOn();
    else
        c.HideCaption();
    // Both buttons stay off while the statement plays; buttonsBack re-enables them.
    ComNext->setEnabled(false);
    ComBack->setEnabled(false);
}

// Fires once per arming: it switches itself off, and the 20 ms interval makes later statements
// follow their pictures almost at once until mnuSentences_Click sets 400 again.
void Sentences::sayStatement() {
    sayStatement_.setEnabled(false);
    sayStatement_.setInterval(20);
    const QString sound = cycle.statementSound(SentenceShown);
    m.PlaySoundFile(sound);
    buttonsAfterStatement_.setInterval(m.SoundDelay(sound, 42));
    buttonsAfterStatement_.setEnabled(true);
}

// Back stays off on the first sentence; Next takes focus so the keyboard moves forward.
void Sentences::buttonsBack() {
    ComBack->setEnabled(SentenceShown != 0);
    ComNext->setEnabled(true);
    ComNext->setFocus();
}

// The order covers at most nine items, the number of grid boxes; StartSeries comes last, once
// pictures, order and caption height are ready.
void Sentences::StartSentenceQuestions() {
    refreshPictures();
    ArrangeSentencePictures();
    f.placeSpeaker();
    m.services.random.seedFromClock();
    drawRandomOrder(m.services.random, std::clamp<int>(m.SentenceCount, 0, 9), cycle.QuestionOrder);
    const int distance = questionCaptionDistance(m.SentenceCount);
    if (distance >= 0)
        f.caption().PlaceCaption(f.caption().LabelFrame->leftTwips(), pageBottom() - distance);
    cycle.StartSeries(*this);
}

void Sentences::ArrangeSentencePictures() {
    m.services.random.seedFromClock();
    grid.arrange(std::span(SentencePicture).first(9), m.SentenceCount, true, m.services.random);
}

// The first click clears InputReady, so further clicks are ignored until the input is opened
// again.
void Sentences::SentencePicture_Click(int i) {
    if (!m.InputReady)
        return;
    m.InputReady = false;
    cycle.ChosenItem = i;
    cycle.CheckAnswer();
}

QRect Sentences::speakerPlace() const {
    if (SentenceShown >= m.SentenceCount) {
        // Seven or eight pictures leave the middle free, above the caption strip
        // (which stands at 4299 as the questions begin, at 5379 when captions
        // come back); nine leave only a strip along the bottom, which is as high
        // as the window shows it at its normal size (9795).
        if (m.SentenceCount == 7 || m.SentenceCount == 8)
            return {(PageWidth - 900) / 2, 3210, 900, 900};
        // Nine pictures: a 720-twip square under the bottom-right picture, at left 9465 + 4110 -
        // 720 = 12855 and top 6090 + 2970 + 7 = 9067.
        if (m.SentenceCount == 9)
            return {9465 + PictureWidth - 720, 6090 + PictureHeight + 7, 720, 720};
    }
    // The presentation and fewer pictures leave the bottom right corner free.
    return ActivityUnit::speakerPlace();
}

int Sentences::pageBottom() const {
    const PictureBox *page = f.page(Page::Sentences);
    return page->topTwips() + page->heightTwips();
}

// std::max covers SentenceShown -1, before the first statement, by replaying statement 0.
void Sentences::replayCaption() {
    if (SentenceShown < m.SentenceCount)
        m.PlaySoundFile(cycle.statementSound(std::max(SentenceShown, 0)));
    else
        cycle.replayQuestion();
}

// The presentation uses 3840; the question phase uses 1620 for four to six pictures and 4620 for
// seven or eight (top 5379 on the standard page), and any other count keeps the strip's current
// height.
bool Sentences::showCaptionAgain() {
    int distance = -1;
    if (SentenceShown == m.SentenceCount) {
        if (m.SentenceCount >= 4 && m.SentenceCount <= 6)
            distance = 1620;
        else if (m.SentenceCount == 7 || m.SentenceCount == 8)
            distance = 4620;
    } else {
        distance = 3840;
    }
    CaptionStrip &c = f.caption();
    c.PlaceCaption(c.centredLeft(f.widthTwips(), 45),
                   distance >= 0 ? pageBottom() - distance : c.LabelFrame->topTwips());
    c.ShowCaption();
    return true;
}

// Mirrors the heights set by presentSentence and StartSentenceQuestions, so the strip can be put
// back where the current phase had it.
QPoint Sentences::captionPlace() const {
    const CaptionStrip &c = f.caption();
    int top = c.LabelFrame->topTwips();
    if (SentenceShown < m.SentenceCount)
        top = pageBottom() - StatementCaptionDistance;
    else if (const int distance = questionCaptionDistance(m.SentenceCount); distance >= 0)
        top = pageBottom() - distance;
    return {c.centredLeft(f.widthTwips()), top};
}

int Sentences::questionCount() const {
    return m.SentenceCount;
}

QString Sentences::questionCaption(int item) const {
    return m.SentenceQuestions[std::clamp(item, 0, 8)];
}

// The question sound is '3' followed by the index, resolved through topicSound.
QString Sentences::questionSound(int item) const {
    return m.topicSound(QLatin1Char('3') + QString::number(item));
}

void Sentences::placeQuestionCaption() {
    // The strip keeps the height the start of the series gave it.
    CaptionStrip &c = f.caption();
    c.PlaceCaption(c.centredLeft(f.widthTwips(), 45), c.LabelFrame->topTwips());
}

} // namespace lirabel
