// The teachers' window's Export and Import: the file dialog, the keep-or-replace
// question, and what the status line says after them. The files themselves are
// voicesharing.h's.

#include "voices/voiceswindow.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "core/state.h"

namespace lirabel {

void VoicesWindow::openFileDialog(bool save) {
    if (recording() || fileDialog)
        return;
    auto *d = new QFileDialog(this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowModality(Qt::WindowModal);
    d->setNameFilters({QStringLiteral("Lirabel voices (*.tar.gz)"), QStringLiteral("All files (*)")});
    d->setDirectory(QDir::homePath());
    if (save) {
        d->setWindowTitle(QStringLiteral("Export your recordings"));
        d->setAcceptMode(QFileDialog::AcceptSave);
        d->setFileMode(QFileDialog::AnyFile);
        d->setDefaultSuffix(QStringLiteral("tar.gz"));
        d->selectFile(QStringLiteral("lirabel-voices.tar.gz"));
        connect(d, &QFileDialog::fileSelected, this, [this](const QString &path) { exportTo(path); });
    } else {
        d->setWindowTitle(QStringLiteral("Import recordings"));
        d->setAcceptMode(QFileDialog::AcceptOpen);
        d->setFileMode(QFileDialog::ExistingFile);
        connect(d, &QFileDialog::fileSelected, this, [this](const QString &path) { importFrom(path); });
    }
    fileDialog = d;
    // Modal to the window, without a nested event loop: the answer comes through
    // fileSelected.
    d->open();
}

void VoicesWindow::exportVoices() {
    openFileDialog(true);
}

void VoicesWindow::importVoices() {
    openFileDialog(false);
}

void VoicesWindow::exportTo(const QString &path) {
    if (recording() || path.isEmpty())
        return;
    ExportSummary summary;
    QString why;
    if (!lirabel::exportVoices(takes_.root(), groups_, fingerprint_, path, &summary, &why)) {
        say(QStringLiteral("Nothing was exported: %1.").arg(why), true);
        return;
    }
    QString text = QStringLiteral("Exported %1 to %2. Give this file to a colleague: Import in her window takes "
                                  "them in.")
                       .arg(summary.takes == 1 ? QStringLiteral("1 recording")
                                               : QStringLiteral("%1 recordings").arg(summary.takes),
                            path);
    if (summary.leftOut > 0)
        text +=
            QStringLiteral(" %1 of your voices folder %2 no item's recording that plays, and stayed out.")
                .arg(summary.leftOut == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(summary.leftOut),
                     summary.leftOut == 1 ? QStringLiteral("is") : QStringLiteral("are"));
    say(text, false);
}

void VoicesWindow::importFrom(const QString &path) {
    if (recording() || path.isEmpty() || question)
        return;
    m.services.sound.stop();
    QString why;
    pending_ = planImport(path, groups_, fingerprint_, takes_.root(), &why);
    if (!pending_) {
        say(QStringLiteral("%1. Nothing was imported.").arg(why), true);
        return;
    }
    const int mine = pending_->count(ImportPlan::Mine);
    if (mine == 0) {
        finishImport(ExistingTakes::Keep);
        return;
    }
    // Hers are kept unless she says otherwise.
    auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Import recordings"),
                                QStringLiteral("%1 holds %2 that you have recorded yourself (%3). Keep your own "
                                               "recordings of them, or replace them with the file's?")
                                    .arg(pending_->archiveName,
                                         mine == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(mine),
                                         [&] {
                                             QStringList q;
                                             const QStringList texts = pending_->texts(ImportPlan::Mine);
                                             for (qsizetype i = 0; i < texts.size() && i < 3; ++i)
                                                 q << QStringLiteral("\u201C%1\u201D").arg(texts[i]);
                                             if (texts.size() > 3)
                                                 q << QStringLiteral("\u2026");
                                             return q.join(QStringLiteral(", "));
                                         }()),
                                QMessageBox::NoButton, this);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPushButton *keep = box->addButton(QStringLiteral("Keep mine"), QMessageBox::AcceptRole);
    QPushButton *replace = box->addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(keep);
    box->setEscapeButton(cancel);
    connect(box, &QMessageBox::finished, this, [this, box, keep, replace] {
        QAbstractButton *clicked = box->clickedButton();
        if (clicked == keep)
            finishImport(ExistingTakes::Keep);
        else if (clicked == replace)
            finishImport(ExistingTakes::Replace);
        else {
            pending_.reset();
            say(QStringLiteral("Nothing was imported."), false);
        }
    });
    question = box;
    box->open();
}

void VoicesWindow::finishImport(ExistingTakes existing) {
    if (!pending_)
        return;
    const ImportPlan plan = std::move(*pending_);
    pending_.reset();
    QString why;
    const bool done = applyImport(plan, existing, &why);
    refreshAll();
    if (!done) {
        say(QStringLiteral("Nothing was imported from %1: %2. Your recordings are as they were.")
                .arg(plan.archiveName, why),
            true);
        return;
    }
    say(describeImport(plan, existing), false);
}

} // namespace lirabel
