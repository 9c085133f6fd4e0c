#pragma once
// The Snap options dialog: how many pictures a Snap game uses and how fast they
// change. The topic loader enables the choices "8" and "9" by the word count.

#include <array>

#include "core/modalbox.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace lirabel {

class SharedState;

class SnapOptions : public ModalBox {
    Q_OBJECT
public:
    SnapOptions(SharedState &s, QWidget *parent);
    // The choices "8" and "9" need that many words.
    void enableChoices(int wordCount);

    void pictureChoiceClicked(int i);
    void okClicked();
    void cancelClicked();

    QGroupBox *picturesFrame = nullptr;
    QGroupBox *speedFrame = nullptr;
    // pictureChoices(0..5): 4, 5, 6, 7, 8 and 9 pictures.
    std::array<QRadioButton *, 6> pictureChoices{};
    QLabel *slowerLabel = nullptr;
    QLabel *fasterLabel = nullptr;
    // 1000 (slower) to 2500 (faster): the interval is 3500 less the value.
    QScrollBar *speedBar = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    qint16 ChosenPictures = 7;

protected:
    void fill() override;
    void cancel() override { cancelClicked(); }

private:
    SharedState &m;
};

} // namespace lirabel
