#pragma once
// The pieces dialog (Options, Puzzle): how many pieces of each puzzle are in place
// when a series starts.

#include <array>

#include "core/modalbox.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace lirabel {

class SharedState;

class JigsawBox : public ModalBox {
    Q_OBJECT
public:
    JigsawBox(SharedState &s, QWidget *parent);

    void ComOK_Click();
    void ComCancel_Click();

    QLabel *question = nullptr;
    std::array<QRadioButton *, 7> pieceChoices{}; // 1 to 6; [0] unused
    QPushButton *ComOK = nullptr;
    QPushButton *ComCancel = nullptr;

protected:
    void fill() override;
    void cancel() override { ComCancel_Click(); }

private:
    SharedState &m;
};

} // namespace lirabel
