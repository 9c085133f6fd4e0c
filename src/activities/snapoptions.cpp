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

    Frame1 = new QGroupBox(QStringLiteral("Number of pictures"), this);
    Frame1->setFont(comic);
    Frame1->setGeometry(twipsRect(120, 120, 2535, 1695));
    constexpr int Places[6][2] = {{120, 480}, {120, 840}, {120, 1200}, {1440, 480}, {1440, 840}, {1440, 1200}};
    for (int k = 0; k < 6; ++k) {
        Option1[k] = new QRadioButton(QString::number(k + 4), Frame1);
        Option1[k]->setFont(comic);
        Option1[k]->setGeometry(twipsRect(Places[k][0], Places[k][1], 735, 375));
        connect(Option1[k], &QRadioButton::clicked, this, [this, k] { Option1_Click(k); });
    }

    Frame2 = new QGroupBox(QStringLiteral("Speed"), this);
    Frame2->setFont(comic);
    Frame2->setGeometry(twipsRect(2760, 120, 3975, 1455));
    Label1 = new QLabel(QStringLiteral("Slower"), Frame2);
    Label1->setFont(comic);
    Label1->setGeometry(twipsRect(120, 390, 1095, 375));
    Label2 = new QLabel(QStringLiteral("Faster"), Frame2);
    Label2->setFont(comic);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setGeometry(twipsRect(2520, 390, 1335, 375));
    HScroll1 = new QScrollBar(Qt::Horizontal, Frame2);
    HScroll1->setRange(1000, 2500);
    HScroll1->setSingleStep(30);
    HScroll1->setPageStep(200);
    HScroll1->setValue(1000);
    HScroll1->setGeometry(twipsRect(120, 840, 3735, 375));

    const QColor face(0x00, 0xC0, 0xC0);
    Command1 = addBoxButton(this, QStringLiteral("OK"), 1440, 2160, face);
    Command2 = addBoxButton(this, QStringLiteral("Cancel"), 3960, 2160, face);
    Command1->setFixedWidth(twipsToPx(1335));
    Command2->setFixedWidth(twipsToPx(1335));
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void SnapOptions::enableChoices(int wordCount) {
    Option1[4]->setEnabled(wordCount >= 8);
    Option1[5]->setEnabled(wordCount > 8);
}

void SnapOptions::fill() {
    HScroll1->setValue(3500 - m.SnapInterval);
    // A topic of fewer than four words leaves fewer pictures than the dialog offers.
    const int k = std::clamp<int>(m.SnapPictures - 4, 0, 5);
    Option1[k]->setChecked(true);
    Option1_Click(k);
    Command1->setFocus();
}

void SnapOptions::Option1_Click(int i) {
    ChosenPictures = static_cast<qint16>(i + 4);
}

void SnapOptions::Command1_Click() {
    m.SnapInterval = static_cast<qint16>(3500 - HScroll1->value());
    m.SnapPictures = ChosenPictures;
    m.SavedSnapPictures = ChosenPictures;
    m.DialogAccepted = true;
    m.SaveSettings();
    hideBox();
}

void SnapOptions::Command2_Click() {
    hideBox();
}

} // namespace lirabel
