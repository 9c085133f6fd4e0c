#pragma once
// The Words page: the topic's pictures on a grid; a click says the word and shows
// its caption over the picture. The Quiz asks its questions on this same page.

#include <QPixmap>
#include <array>
#include <functional>

#include "activities/activity.h"
#include "activities/picturegrid.h"

namespace lirabel {

class PictureBox;

class WordsPage : public ActivityUnit {
public:
    explicit WordsPage(Frame &frame);

    void start() override { Start(); }
    void topicLoaded() override;
    void fitChanged() override { refreshPictures(); }
    void replayCaption() override;
    bool showCaptionAgain() override;
    void shuffleToggled() override { Start(); }
    QPoint captionPlace() const override;

    void Start();
    // The page as an activity on it starts: its colour, its pictures in place.
    void preparePage();
    void ArrangePictures();
    void pictureClicked(int i);
    // The word pictures as loaded, for the activities that show them elsewhere.
    const QPixmap &wordPicture(int i) const { return pictures_[std::clamp(i, 0, 11)]; }
    // Reads the word pictures again when the page is now shown at another scale
    // (Fit to screen) than they were read for, and shows them; a picture that
    // cannot be read again stays as it was.
    void refreshPictures();

    std::array<PictureBox *, 12> pictureBoxes{};
    PictureGrid grid;
    // The picture clicked last.
    int LastClickedPicture = 0;

private:
    QPoint captionOverPicture(int i, bool corrected) const;

    QPixmap readPicture(int i) const;

    std::array<QPixmap, 12> pictures_;
    double picturesScale_ = 1;
};

} // namespace lirabel
