#include "activities/sentences.h"

#include <QPushButton>
#include <algorithm>

#include "activities/questioncycle.h"
#include "activities/words.h"
#include "app/artwork.h"
#include "app/mainform.h"
#include "app/module1.h"
#include "platform/desktop.h"

namespace lirabel {

namespace {

constexpr int PictureWidth = 4110;
constexpr int PictureHeight = 2970;
constexpr int RowGap = 435;
constexpr int FirstRowTop = 1050; // the top row of the four-sentence layout

struct Layout {
    int count;
    int places[9][2];
};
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

constexpr int StatementCaptionDistance = 3900;

bool clickable(const QPushButton *b) {
    return b->isEnabled() && !b->isHidden();
}

} // namespace

bool sentenceSlot(int count, int slot, SlotPosition &out) {
    if (slot < 0 || slot >= count)
        return false;
    if (count >= 1 && count <= 3) {
        // Too few for a grid: one row, centred, where the grid's top row would be.
        const int total = count * PictureWidth + (count - 1) * RowGap;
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
    default:
        return -1;
    }
}

Sentences::Sentences(MainForm &form) : f(form), m(form.m) {
    const QColor window = f.palette().color(QPalette::Window);
    for (int s = 0; s < 13; ++s) {
        f.SentencePicture[s]->setTwips(0, 0, PictureWidth, PictureHeight);
        f.SentencePicture[s]->setBackColor(window);
        QObject::connect(f.SentencePicture[s], &PictureBox::clicked, &f, [this, s] { SentencePicture_Click(s); });
    }
    f.SentencePicture[12]->setTwips(4920, 2640, PictureWidth, PictureHeight);

    auto button = [&](bool forward, int left) {
        auto *b = new QPushButton(f.Background_5);
        b->setGeometry(twipsRect(left, 7320, 675, 660));
        b->setIcon(QIcon(Artwork::arrowButton(forward)));
        b->setIconSize(QSize(32, 32));
        b->setEnabled(false);
        b->setAutoDefault(false);
        return b;
    };
    ComBack = button(false, 5520);
    ComNext = button(true, 7755);
    QObject::connect(ComBack, &QPushButton::clicked, &f, [this] { ComBack_Click(); });
    QObject::connect(ComNext, &QPushButton::clicked, &f, [this] { ComNext_Click(); });

    f.SoundTimer2.setHandler([this] { SoundTimer2_Timer(); });
    f.TimerDelay3.setHandler([this] {
        f.TimerDelay3.setEnabled(false);
        buttonsBack();
    });
    f.TimerButtons.setHandler([this] {
        f.TimerButtons.setEnabled(false);
        buttonsBack();
    });
}

void Sentences::mnuSentences_Click() {
    m.CurrentActivity = 6;
    f.StopAllTimers();
    f.UncheckActivities();
    f.mnuSentences->setChecked(true);
    m.InputReady = false;
    f.HideCaption();
    f.mnuPlayers->setEnabled(false);
    for (int s = 0; s < 9; ++s)
        f.SentencePicture[s]->hide();
    for (QPushButton *b : {ComNext, ComBack}) {
        b->show();
        b->setEnabled(false);
    }
    f.SetCaptionTextColour(f.WindowTextColour());
    f.SetCaptionBackColour(QColor(255, 255, 224));
    SentenceShown = -1;
    f.SoundTimer2.setInterval(400);
    f.ShowPage(5);
    f.RecorderButton1->setVisible(m.RecorderAvailable);
    f.RecorderButton2->setVisible(m.RecorderAvailable);
    // The first statement, as if next had been pressed.
    nextSentence();
}

void Sentences::ComNext_Click() {
    if (clickable(ComNext))
        nextSentence();
}

void Sentences::nextSentence() {
    if (SentenceShown < m.SentenceCount)
        ++SentenceShown;
    if (SentenceShown >= m.SentenceCount) {
        SentenceShown = m.SentenceCount;
        // Nothing of the presentation may carry on into the questions.
        f.SoundTimer2.setEnabled(false);
        f.TimerDelay3.setEnabled(false);
        f.TimerButtons.setEnabled(false);
        f.SentencePicture[12]->hide();
        f.HideCaption();
        ComNext->hide();
        ComBack->hide();
        StartSentenceQuestions();
        return;
    }
    presentSentence(SentenceShown);
    f.SoundTimer2.setEnabled(true);
}

void Sentences::ComBack_Click() {
    if (!clickable(ComBack) || SentenceShown <= 0)
        return;
    --SentenceShown;
    presentSentence(SentenceShown);
    f.TimerButtons.setEnabled(true);
    f.SoundTimer2.setEnabled(true);
}

void Sentences::presentSentence(int s) {
    f.SentencePicture[12]->setPicture(m.LoadPicture(m.PicturesPath + m.TopicCode + QLatin1Char('/') + m.TopicCode +
                                                    QLatin1Char('2') + QString::number(s) + QStringLiteral(".bmp")));
    f.SentencePicture[12]->show();
    f.SetCaption(m.SentenceStatements[std::clamp(s, 0, 8)]);
    f.PlaceCaption((f.widthTwips() - f.LabelFrame->widthTwips()) / 2,
                   f.Background_5->topTwips() + f.Background_5->heightTwips() - StatementCaptionDistance);
    if (m.CaptionsOn)
        f.ShowCaptionIfOn();
    else
        f.HideCaption();
    ComNext->setEnabled(false);
    ComBack->setEnabled(false);
}

void Sentences::SoundTimer2_Timer() {
    f.SoundTimer2.setEnabled(false);
    f.SoundTimer2.setInterval(20);
    const QString sound = f.cycle().statementSound(SentenceShown);
    m.PlaySoundFile(sound);
    f.TimerDelay3.setInterval(m.SoundDelay(sound, 42));
    f.TimerDelay3.setEnabled(true);
}

void Sentences::buttonsBack() {
    ComBack->setEnabled(SentenceShown != 0);
    ComNext->setEnabled(true);
    ComNext->setFocus();
}

void Sentences::StartSentenceQuestions() {
    ArrangeSentencePictures();
    m.services.random.seedFromClock();
    QuestionCycle &cycle = f.cycle();
    drawRandomOrder(m.services.random, std::clamp<int>(m.SentenceCount, 0, 9), cycle.QuestionOrder);
    const int distance = questionCaptionDistance(m.SentenceCount);
    if (distance >= 0)
        f.PlaceCaption(f.LabelFrame->leftTwips(),
                       f.Background_5->topTwips() + f.Background_5->heightTwips() - distance);
    cycle.StartSeries();
}

void Sentences::ArrangeSentencePictures() {
    const int n = std::clamp<int>(m.SentenceCount, 0, 9);
    WordsPage &words = f.words();
    m.services.random.seedFromClock();
    drawRandomOrder(m.services.random, n, words.PictureSlot);
    for (int i = 0; i < n; ++i) {
        ComputeSentenceSlotPosition(words.PictureSlot[i]);
        f.SentencePicture[i]->setTopTwips(words.SlotTop[words.PictureSlot[i]]);
        f.SentencePicture[i]->setLeftTwips(words.SlotLeft[words.PictureSlot[i]]);
        f.SentencePicture[i]->show();
    }
}

void Sentences::ComputeSentenceSlotPosition(int slot) {
    SlotPosition p;
    if (slot < 0 || slot >= 12 || !sentenceSlot(m.SentenceCount, slot, p))
        return;
    f.words().SlotLeft[slot] = p.left;
    f.words().SlotTop[slot] = p.top;
}

void Sentences::SentencePicture_Click(int i) {
    if (!m.InputReady)
        return;
    m.InputReady = false;
    f.words().LastClickedPicture = i;
    f.cycle().ChosenItem = i;
    f.cycle().CheckAnswer();
}

} // namespace lirabel
