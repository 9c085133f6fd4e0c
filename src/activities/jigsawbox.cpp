/*
 * Dialog that sets how many jigsaw pieces are in place when a series starts, offered as six radio
 * choices. fill() checks the stored setting, held to 1..6 by startingPieces so the index is always
 * a real button. OK stores the checked number, saves the settings and marks the dialog accepted
 * before hiding. Cancel only hides, leaving the setting as it was.
 */
#include "activities/jigsawbox.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "activities/jigsaw.h"
#include "core/state.h"
#include "platform/desktop.h"

namespace lirabel {

JigsawBox::JigsawBox(SharedState &s, QWidget *parent) : ModalBox(s.services.clock, parent), m(s) {
    setUpBoxWindow(this, 4185, 3315);

    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPointSizeF(14.25);
    question = new QLabel(QStringLiteral("Show how many pieces?"), this);
    question->setFont(verdana);
    question->setAlignment(Qt::AlignCenter);
    question->setGeometry(twipsRect(0, 120, 4215, 495));
    // Row 0 is a placeholder so k indexes Places directly; choices 1 to 3 form the left column, 4
    // to 6 the right.
    constexpr int Places[7][2] = {{0, 0},      {840, 720},   {840, 1320}, {840, 1920},
                                  {2400, 720}, {2400, 1320}, {2400, 1920}};
    for (int k = 1; k <= 6; ++k) {
        pieceChoices[k] = new QRadioButton(k == 6 ? QStringLiteral("6") : QStringLiteral(" %1").arg(k), this);
        pieceChoices[k]->setFont(verdana);
        pieceChoices[k]->setGeometry(twipsRect(Places[k][0], Places[k][1], 735, 495));
    }
    ComOK = addBoxButton(this, QStringLiteral("OK"), 480, 2640);
    ComCancel = addBoxButton(this, QStringLiteral("Cancel"), 2400, 2640);
    connect(ComOK, &QPushButton::clicked, this, [this] { ComOK_Click(); });
    connect(ComCancel, &QPushButton::clicked, this, [this] { ComCancel_Click(); });
}

void JigsawBox::fill() {
    pieceChoices[startingPieces(m.PuzzlePieces)]->setChecked(true);
}

void JigsawBox::ComOK_Click() {
    // Only 1 to 5 are scanned, so a checked 6, or no check at all, both give 6.
    int chosen = 6;
    for (int k = 1; k <= 5; ++k) {
        if (pieceChoices[k]->isChecked()) {
            chosen = k;
            break;
        }
    }
    m.PuzzlePieces = static_cast<qint16>(chosen);
    m.SaveSettings();
    m.DialogAccepted = true;
    hideBox();
}

void JigsawBox::ComCancel_Click() {
    hideBox();
}

} // namespace lirabel
