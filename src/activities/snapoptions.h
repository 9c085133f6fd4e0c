#pragma once
// The Snap options dialog: how many pictures a Snap game uses and how fast they
// change. The topic loader enables the choices "8" and "9" by the word count.

#include <QDialog>
#include <array>

class QRadioButton;

namespace lirabel {

class SnapOptions : public QDialog {
    Q_OBJECT
public:
    explicit SnapOptions(QWidget *parent);
    // The choices "8" and "9" need that many words.
    void enableChoices(int wordCount);
    // Option1(0..5): 4, 5, 6, 7, 8 and 9 pictures.
    std::array<QRadioButton *, 6> Option1{};
};

} // namespace lirabel
