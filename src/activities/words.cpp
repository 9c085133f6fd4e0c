#include "activities/words.h"

#include <QColor>

#include "activities/questioncycle.h"
#include "activities/quiz.h"
#include "activities/sentences.h"
#include "app/mainform.h"
#include "app/module1.h"

namespace lirabel {

namespace {

constexpr int RowTops[3] = {300, 3120, 5940};

// Lefts of the designed layouts, row by row.
struct Designed {
    int count;
    int rows[3][4];
    int perRow[3];
};
constexpr Designed DesignedGrids[] = {
    {7, {{2790, 7410}, {480, 5100, 9720}, {2790, 7410}}, {2, 3, 2}},
    {8, {{480, 5100, 9720}, {480, 5100, 9720}, {480, 9720}}, {3, 3, 2}},
    {9, {{480, 5100, 9720}, {480, 5100, 9720}, {480, 5100, 9720}}, {3, 3, 3}},
    {10, {{1995, 5520, 9340}, {285, 3795, 7300, 10840}, {1995, 5520, 9340}}, {3, 4, 3}},
    {12, {{285, 3795, 7300, 10840}, {285, 3795, 7300, 10840}, {285, 3795, 7300, 10840}}, {4, 4, 4}},
};

} // namespace

int genericPictureWidth(int wordCount) {
    // Four pictures to a row only fit at the narrow width.
    return (wordCount == 4 || wordCount > 8) ? 2820 : 3750;
}

bool gridSlot(int wordCount, int slot, SlotPosition &out) {
    if (slot < 0 || slot >= wordCount || wordCount > 12)
        return false;
    for (const Designed &d : DesignedGrids) {
        if (d.count != wordCount)
            continue;
        int s = slot;
        for (int row = 0; row < 3; ++row) {
            if (s < d.perRow[row]) {
                out = {d.rows[row][s], RowTops[row]};
                return true;
            }
            s -= d.perRow[row];
        }
        return false;
    }
    // No designed layout: rows of at most four, as even as they can be, each
    // centred; one row sits in the middle of the page.
    const int rows = (wordCount + 3) / 4;
    const int width = genericPictureWidth(wordCount);
    const int gap = width == 2820 ? 690 : 870;
    int s = slot;
    for (int row = 0; row < rows; ++row) {
        const int inRow = wordCount / rows + (row < wordCount % rows ? 1 : 0);
        if (s < inRow) {
            const int total = inRow * width + (inRow - 1) * gap;
            out.left = (PageWidth - total) / 2 + s * (width + gap);
            out.top = rows == 1 ? RowTops[1] : RowTops[row];
            return true;
        }
        s -= inRow;
    }
    return false;
}

WordsPage::WordsPage(MainForm &form) : f(form), m(form.m) {
}

void WordsPage::ComputeSlotPosition(int slot) {
    SlotPosition p;
    if (slot < 0 || slot >= 12 || !gridSlot(m.WordCount, slot, p))
        return;
    SlotLeft[slot] = p.left;
    SlotTop[slot] = p.top;
}

void WordsPage::ArrangePictures() {
    const int n = std::clamp<int>(m.WordCount, 0, 12);
    if (m.ShuffleOn) {
        for (int i = 0; i < n; ++i) {
            bool taken;
            do {
                PictureSlot[i] = m.services.random.below(n);
                taken = false;
                for (int j = 0; j < i; ++j)
                    taken = taken || PictureSlot[j] == PictureSlot[i];
            } while (taken);
        }
    } else {
        for (int i = 0; i < n; ++i)
            PictureSlot[i] = i;
    }
    for (int i = 0; i < n; ++i) {
        ComputeSlotPosition(PictureSlot[i]);
        f.Picture1[i]->setTopTwips(SlotTop[PictureSlot[i]]);
        f.Picture1[i]->setLeftTwips(SlotLeft[PictureSlot[i]]);
        f.Picture1[i]->show();
    }
}

void WordsPage::Start() {
    m.CurrentActivity = 0;
    f.StopAllTimers();
    f.UncheckActivities();
    f.mnuWords->setChecked(true);
    f.HideCaption();
    QPalette lp = f.Label->palette();
    lp.setColor(QPalette::Window, QColor(255, 255, 224));
    f.Label->setPalette(lp);
    f.BackGround_1->setBackColor(m.TopicCode == QLatin1String("Farm") ? QColor(0, 255, 115) : QColor(Qt::white));
    f.ShowPage(1);
    f.mnuPlayers->setEnabled(false);
    ArrangePictures();
    f.RecorderButton1->setVisible(m.RecorderAvailable);
    f.RecorderButton2->setVisible(m.RecorderAvailable);
    m.InputReady = true;
}

void WordsPage::placeCaptionOverPicture(int i, bool corrected) {
    const PictureBox *p = f.Picture1[i];
    const int top = f.Background_0->topTwips() + p->topTwips() - 90;
    int left = f.Background_0->leftTwips() + p->leftTwips() + (p->widthTwips() - f.LabelFrame->widthTwips()) / 2;
    if (corrected) {
        if (left < 30)
            left = 30;
        if (!f.isMaximized() && left + f.LabelFrame->widthTwips() > 13905)
            left = 13905 - f.LabelFrame->widthTwips();
    }
    f.PlaceCaption(left, top);
}

void WordsPage::Picture1_Click(int i) {
    if (m.CurrentActivity == 1) {
        f.quiz().Picture1_Click(i);
        return;
    }
    if (!m.InputReady)
        return;
    m.InputReady = false;
    if (m.CurrentActivity != 0)
        return;
    const QString name = m.TopicCode + QLatin1Char('/') + m.TopicCode + QString::number(i) + QStringLiteral(".wav");
    m.PlaySoundFile(name);
    f.TimerDelay1.setInterval(m.SoundDelay(name, 45));
    f.TimerDelay1.setEnabled(true);
    LastClickedPicture = i;
    QString text = m.IndefiniteWords[i];
    if (m.TopicCode == QLatin1String("Colour")) {
        const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
        if (space >= 0)
            text = text.mid(space + 1);
    }
    QPalette lp = f.Label->palette();
    lp.setColor(QPalette::WindowText, f.palette().color(QPalette::WindowText));
    f.Label->setPalette(lp);
    f.SetCaption(text);
    placeCaptionOverPicture(i, true);
    f.ShowCaptionIfOn();
}

void WordsPage::Label_Click() {
    // Replays the very recording last heard on the page; no waiting, no timer.
    const QuestionCycle &cycle = f.cycle();
    switch (m.CurrentActivity) {
    case 0:
        m.PlaySoundFile(m.TopicCode + QLatin1Char('/') + m.TopicCode + QString::number(LastClickedPicture) +
                        QStringLiteral(".wav"));
        break;
    case 1:
    case 2:
        m.PlaySoundFile(cycle.wordQuestionSound(cycle.askedItem()));
        break;
    case 6: {
        const int shown = f.sentences().SentenceShown;
        if (shown < m.SentenceCount)
            m.PlaySoundFile(cycle.statementSound(std::max(shown, 0)));
        else
            m.PlaySoundFile(cycle.sentenceQuestionSound(cycle.askedItem()));
        break;
    }
    default:
        break;
    }
}

void WordsPage::mnuShuffle_Click() {
    // The action has already toggled its mark.
    m.ShuffleOn = f.mnuShuffle->isChecked();
    if (m.CurrentActivity == 0)
        Start();
    else if (m.CurrentActivity == 1)
        f.StartActivity(1);
    m.SavedShuffle = m.ShuffleOn;
    m.SaveSettings();
}

void WordsPage::mnuCaptions_Click() {
    if (f.mnuCaptions->isChecked()) {
        m.CaptionsOn = true;
        if (m.CurrentActivity == 0) {
            placeCaptionOverPicture(LastClickedPicture, false);
            f.LabelFrame->raise();
            f.LabelFrame->show();
            m.SaveSettings();
            return;
        }
        if (m.CurrentActivity == 1 || m.CurrentActivity == 2) {
            f.PlaceCaption((f.widthTwips() - f.LabelFrame->widthTwips()) / 2,
                           f.BackGround_1->topTwips() + f.BackGround_1->heightTwips() - 1020);
            f.LabelFrame->raise();
            f.LabelFrame->show();
            m.SaveSettings();
            return;
        }
        if (m.CurrentActivity == 6) {
            int distance = -1;
            if (f.sentences().SentenceShown == m.SentenceCount) {
                if (m.SentenceCount >= 4 && m.SentenceCount <= 6)
                    distance = 1620;
                else if (m.SentenceCount == 7 || m.SentenceCount == 8)
                    distance = 4620;
            } else {
                distance = 3840;
            }
            const int top = distance >= 0 ? f.Background_5->topTwips() + f.Background_5->heightTwips() - distance
                                          : f.LabelFrame->topTwips();
            f.PlaceCaption((f.widthTwips() - f.LabelFrame->widthTwips()) / 2 - 45, top);
            f.LabelFrame->raise();
            f.LabelFrame->show();
            m.SaveSettings();
            return;
        }
    } else {
        m.CaptionsOn = false;
        if (m.CurrentActivity != 4)
            f.HideCaption();
    }
    m.SaveSettings();
}

} // namespace lirabel
