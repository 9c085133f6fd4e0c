/*
 * Runs the Words page. The constructor makes twelve hidden picture boxes, and topicLoaded() reads
 * a picture for each of the topic's words, hiding the rest. Each start refreshes the pictures if
 * the page scale changed, sets the page colour and has the grid arrange the boxes. A click is
 * forwarded to another activity running on this page. Otherwise it plays the word's sound and
 * places the caption centred over the picture, which replayCaption() and showCaptionAgain() later
 * reuse through LastClickedPicture.
 */
#include "activities/words.h"

#include <QWidget>

#include "activities/captionstrip.h"
#include "activities/frame.h"
#include "core/widgets.h"

namespace lirabel {

WordsPage::WordsPage(Frame &frame) : ActivityUnit(frame), grid(gridSlot) {
    PictureBox *page = f.page(Page::Words);
    for (int i = 0; i < 12; ++i) {
        pictureBoxes[i] = new PictureBox(page);
        pictureBoxes[i]->setTwips(0, 0, 3750, 2655);
        pictureBoxes[i]->setBackColor(f.mainWindow()->palette().color(QPalette::Window));
        pictureBoxes[i]->setBorder(true);
        pictureBoxes[i]->hide();
        // i is captured by value, so each box reports its own index.
        QObject::connect(pictureBoxes[i], &PictureBox::clicked, page, [this, i] { pictureClicked(i); });
    }
}

void WordsPage::topicLoaded() {
    // The Time2 clocks are drawn narrow, as the topics of more words are.
    const int width = wordPictureWidth(m.WordCount, m.TopicCode == QLatin1String("Time2"));
    for (int i = 0; i < m.WordCount; ++i) {
        // A width of 0 leaves the box at the width it already has.
        if (width)
            pictureBoxes[i]->setWidthTwips(width);
        pictures_[i] = readPicture(i);
        pictureBoxes[i]->setPicture(pictures_[i]);
        pictureBoxes[i]->setBorder(false);
    }
    for (int i = m.WordCount; i < 12; ++i) {
        // Pictures past the word count are emptied, so wordPicture() returns a null pixmap for
        // them.
        pictures_[i] = QPixmap();
        pictureBoxes[i]->hide();
    }
    // Recording the scale makes the next refreshPictures() skip a reread at the same scale.
    picturesScale_ = m.PageScale;
}

QPixmap WordsPage::readPicture(int i) const {
    return m.LoadPicture(m.topicPicturePath(QString::number(i)), shownSize::WordPicture);
}

void WordsPage::refreshPictures() {
    if (picturesScale_ == m.PageScale)
        return;
    picturesScale_ = m.PageScale;
    for (int i = 0; i < m.WordCount; ++i)
        if (const QPixmap p = readPicture(i); !p.isNull()) {
            pictures_[i] = p;
            pictureBoxes[i]->setPicture(p);
        }
}

void WordsPage::ArrangePictures() {
    grid.arrange(pictureBoxes, m.WordCount, m.ShuffleOn, m.services.random);
}

void WordsPage::preparePage() {
    refreshPictures();
    // The Farm topic gets a green page, and every other topic a white one.
    f.page(Page::Words)->setBackColor(m.TopicCode == QLatin1String("Farm") ? QColor(0, 255, 115) : QColor(Qt::white));
    ArrangePictures();
}

void WordsPage::Start() {
    enter(Page::Words);
    f.caption().HideCaption();
    preparePage();
    f.placeRecorder();
    // Input opens only after the page is prepared and the caption hidden.
    m.InputReady = true;
}

QPoint WordsPage::captionOverPicture(int i, bool corrected) const {
    const PictureBox *p = pictureBoxes[std::clamp(i, 0, 11)];
    const PictureBox *title = f.page(Page::Title);
    const int stripWidth = f.caption().LabelFrame->widthTwips();
    // The caption's top is 90 twips above the picture, measured from the title page.
    const int top = title->topTwips() + p->topTwips() - 90;
    // Centred over the picture: a box at 1000 that is 3750 wide, under a strip 1750 wide, puts the
    // strip at the title's left plus 2000.
    int left = title->leftTwips() + p->leftTwips() + (p->widthTwips() - stripWidth) / 2;
    if (corrected) {
        if (left < 30)
            left = 30;
        // Example: a strip 2000 wide at 12500 would end past 13905, so it moves to 11905. A
        // maximized window skips this limit.
        if (!f.maximized() && left + stripWidth > 13905)
            left = 13905 - stripWidth;
    }
    return {left, top};
}

void WordsPage::pictureClicked(int i) {
    m.Class.touch();
    // Another activity on this page (Quiz) takes its clicks while it runs.
    if (ActivityUnit *u = f.current(); u && u != this && u->page() == Page::Words) {
        u->wordsPictureClicked(i);
        return;
    }
    if (!m.InputReady)
        return;
    // The flag is cleared before the sound is played, so further clicks are ignored until input is
    // accepted again.
    m.InputReady = false;
    if (!f.isCurrent(*this))
        return;
    const QString name = m.topicSound(QString::number(i));
    m.PlaySoundFile(name);
    f.acceptInputAfter(m.SoundDelay(name, 45));
    LastClickedPicture = i;
    QString text = m.IndefiniteWords[i];
    // Only the last word after the final space is kept: "a b c" shows "c", and a text with no
    // space stays whole.
    if (m.TopicCode == QLatin1String("Colour")) {
        const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
        if (space >= 0)
            text = text.mid(space + 1);
    }
    CaptionStrip &c = f.caption();
    c.useWindowTextColour();
    c.SetCaption(text);
    // Only a fresh click corrects the place to stay on screen; the repeat and captionPlace() use
    // the uncorrected one.
    const QPoint at = captionOverPicture(i, true);
    c.PlaceCaption(at.x(), at.y());
    c.ShowCaptionIfOn();
}

void WordsPage::replayCaption() {
    // The very recording last heard on the page; no waiting, no timer.
    m.PlaySoundFile(m.topicSound(QString::number(LastClickedPicture)));
}

bool WordsPage::showCaptionAgain() {
    const QPoint at = captionOverPicture(LastClickedPicture, false);
    f.caption().PlaceCaption(at.x(), at.y());
    f.caption().ShowCaption();
    return true;
}

QPoint WordsPage::captionPlace() const {
    return captionOverPicture(LastClickedPicture, false);
}

} // namespace lirabel
