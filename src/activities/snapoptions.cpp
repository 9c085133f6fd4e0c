/*
 * Shows the Snap options box and moves its choices to and from the shared state. fill() sets the
 * radio buttons and the speed bar from the state's picture count and interval. A click on a radio
 * button only records its count in ChosenPictures. OK writes the count and the interval back,
 * saves the settings and hides the box, while Cancel only hides it. enableChoices lets the caller
 * turn the two largest counts on or off before the box is shown.
 */
#include "activities/snapoptions.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "core/state.h"
#include "platform/desktop.h"

namespace lirabel {

SnapOptions::SnapOptions(SharedState &s, QWidget *parent) : ModalBox(s.services.clock, parent), m(s) {
    setUpBoxWindow(this, 6840, 2955);
    QFont comic(QStringLiteral("Comic Sans MS"));
    comic.setPointSize(12);

    picturesFrame = new QGroupBox(QStringLiteral("Number of pictures"), this);
    picturesFrame->setFont(comic);
    picturesFrame->setGeometry(twipsRect(120, 120, 2535, 1695));
    // Left and top of each radio button inside the frame: 4, 5 and 6 in the left column, 7, 8 and
    // 9 in the right.
    constexpr int Places[6][2] = {{120, 480}, {120, 840}, {120, 1200}, {1440, 480}, {1440, 840}, {1440, 1200}};
    for (int k = 0; k < 6; ++k) {
        pictureChoices[k] = new QRadioButton(QString::number(k + 4), picturesFrame);
        pictureChoices[k]->setFont(comic);
        pictureChoices[k]->setGeometry(twipsRect(Places[k][0], Places[k][1], 735, 375));
        // k is captured by value, so each button reports its own index; button k stands for k + 4
        // pictures.
        connect(pictureChoices[k], &QRadioButton::clicked, this, [this, k] { pictureChoiceClicked(k); });
    }

    speedFrame = new QGroupBox(QStringLiteral("Speed"), this);
    speedFrame->setFont(comic);
    speedFrame->setGeometry(twipsRect(2760, 120, 3975, 1455));
    slowerLabel = new QLabel(QStringLiteral("Slower"), speedFrame);
    slowerLabel->setFont(comic);
    slowerLabel->setGeometry(twipsRect(120, 390, 1095, 375));
    fasterLabel = new QLabel(QStringLiteral("Faster"), speedFrame);
    fasterLabel->setFont(comic);
    fasterLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fasterLabel->setGeometry(twipsRect(2520, 390, 1335, 375));
    speedBar = new QScrollBar(Qt::Horizontal, speedFrame);
    speedBar->setRange(1000, 2500);
    speedBar->setSingleStep(30);
    speedBar->setPageStep(200);
    // Speed runs left to right from Slower to Faster: a value of 1000 gives an interval of 2500,
    // and 2500 gives 1000.
    speedBar->setValue(1000);
    speedBar->setGeometry(twipsRect(120, 840, 3735, 375));

    const QColor face(0x00, 0xC0, 0xC0);
    okButton = addBoxButton(this, QStringLiteral("OK"), 1440, 2160, face);
    cancelButton = addBoxButton(this, QStringLiteral("Cancel"), 3960, 2160, face);
    okButton->setFixedWidth(twipsToPx(1335));
    cancelButton->setFixedWidth(twipsToPx(1335));
    connect(okButton, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancelClicked(); });
}

void SnapOptions::enableChoices(int wordCount) {
    // With 8 words, "8" is enabled and "9" is not; "9" needs at least 9. The choices 4 to 7 are
    // never disabled here.
    pictureChoices[4]->setEnabled(wordCount >= 8);
    pictureChoices[5]->setEnabled(wordCount > 8);
}

void SnapOptions::fill() {
    // Example: an interval of 1500 puts the bar at 2000. The scroll bar holds any value outside
    // its range at the nearer end.
    speedBar->setValue(3500 - m.SnapInterval);
    // A topic of fewer than four words leaves fewer pictures than the dialog offers.
    const int k = std::clamp<int>(m.SnapPictures - 4, 0, 5);
    // Example: 3 pictures give k 0 (the "4" button), and 12 give k 5 (the "9" button).
    pictureChoices[k]->setChecked(true);
    // setChecked emits no clicked signal, so without this call ChosenPictures would keep the last
    // click of an earlier opening.
    pictureChoiceClicked(k);
    okButton->setFocus();
}

void SnapOptions::pictureChoiceClicked(int i) {
    ChosenPictures = static_cast<qint16>(i + 4);
}

void SnapOptions::okClicked() {
    // The inverse of fill(): a bar at 2000 stores an interval of 1500.
    m.SnapInterval = static_cast<qint16>(3500 - speedBar->value());
    m.SnapPictures = ChosenPictures;
    m.SavedSnapPictures = ChosenPictures;
    m.DialogAccepted = true;
    m.SaveSettings();
    hideBox();
}

void SnapOptions::cancelClicked() {
    // The shared state is left as it was; an unsaved click in ChosenPictures is overwritten by the
    // next fill().
    hideBox();
}

} // namespace lirabel
