#include "activities/snapoptions.h"

#include <QRadioButton>

namespace lirabel {

SnapOptions::SnapOptions(QWidget *parent) : QDialog(parent) {
    setWindowModality(Qt::ApplicationModal);
    for (int k = 0; k < 6; ++k) {
        Option1[k] = new QRadioButton(QString::number(k + 4), this);
        Option1[k]->move(20 + k * 50, 20);
    }
}

void SnapOptions::enableChoices(int wordCount) {
    Option1[4]->setEnabled(wordCount >= 8);
    Option1[5]->setEnabled(wordCount > 8);
}

} // namespace lirabel
