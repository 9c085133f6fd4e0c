// The main window's part of the teacher's class: the class window and the report.

#include "app/mainform.h"
#include "app/program.h"
#include "players/classdialog.h"

namespace lirabel {

void MainForm::mnuClass_Click() {
    ClassDialog &box = m.classDialog();
    if (!box.isVisible())
        showOverActivity(box);
}

bool MainForm::mnuClassReport_Click() {
    return false;
}

} // namespace lirabel
