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

    void Option1_Click(int i);
    void Command1_Click();
    void Command2_Click();

    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    // Option1(0..5): 4, 5, 6, 7, 8 and 9 pictures.
    std::array<QRadioButton *, 6> Option1{};
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    // 1000 (slower) to 2500 (faster): the interval is 3500 less the value.
    QScrollBar *HScroll1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    qint16 ChosenPictures = 7;

protected:
    void fill() override;
    void cancel() override { Command2_Click(); }

private:
    SharedState &m;
};

} // namespace lirabel
