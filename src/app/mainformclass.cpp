// The main window's part of the teacher's class: the class window and the report.

#include <QDir>

#include "app/mainform.h"
#include "app/program.h"
#include "players/classdialog.h"
#include "topics/reportcontent.h"

namespace lirabel {

void MainForm::mnuClass_Click() {
    ClassDialog &box = m.classDialog();
    if (!box.isVisible())
        showOverActivity(box);
}

bool MainForm::mnuClassReport_Click() {
    // The time spent up to now counts in it.
    m.Class.flush();
    const QString path = classReportPath(m.Class);
    QString why;
    if (!writeClassReport(path, m.Class, m.AppPath, m.Class.today(), &why)) {
        m.ShowMessage(QStringLiteral("The class report could not be written: %1").arg(why));
        return false;
    }
    if (!m.openPage(path)) {
        m.ShowMessage(QStringLiteral("The class report is in %1, but no program on this computer opens web pages.")
                          .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

} // namespace lirabel
