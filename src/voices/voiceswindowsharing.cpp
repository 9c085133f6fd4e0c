// The teachers' window's Export and Import: the file dialog, the keep-or-replace
// question, and what the status line says after them. The files themselves are
// voicesharing.h's.

#include "voices/voiceswindow.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "core/state.h"
#include "voices/topicsharing.h"

namespace lirabel {

void VoicesWindow::openFileDialog(bool save, bool topic) {
    // Only one dialog can be open at a time, and none during a take. fileDialog is a QPointer, so
    // it becomes null once the dialog deletes itself on close, and another dialog can then open.
    if (recording() || fileDialog)
        return;
    auto *d = new QFileDialog(this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowModality(Qt::WindowModal);
    d->setNameFilters({QStringLiteral("Lirabel voices (*.tar.gz)"), QStringLiteral("All files (*)")});
    d->setDirectory(QDir::homePath());
    if (save) {
        d->setWindowTitle(topic ? QStringLiteral("Export your topic") : QStringLiteral("Export your recordings"));
        d->setAcceptMode(QFileDialog::AcceptSave);
        d->setFileMode(QFileDialog::AnyFile);
        d->setDefaultSuffix(QStringLiteral("tar.gz"));
        // The topic file name is built from the code that exportTopic chose. For example, the code
        // animals gives lirabel-topic-animals.tar.gz.
        d->selectFile(topic ? QStringLiteral("lirabel-topic-%1.tar.gz").arg(topicToExport_)
                            : QStringLiteral("lirabel-voices.tar.gz"));
        // The topic flag is captured in the lambda, so this one routine serves four actions: save
        // or open, recordings or topic.
        connect(d, &QFileDialog::fileSelected, this,
                [this, topic](const QString &path) { topic ? exportTopicTo(path) : exportTo(path); });
    } else {
        d->setWindowTitle(topic ? QStringLiteral("Import a topic") : QStringLiteral("Import recordings"));
        d->setAcceptMode(QFileDialog::AcceptOpen);
        d->setFileMode(QFileDialog::ExistingFile);
        connect(d, &QFileDialog::fileSelected, this,
                [this, topic](const QString &path) { topic ? importTopicFrom(path) : importFrom(path); });
    }
    fileDialog = d;
    // Modal to the window, without a nested event loop: the answer comes through
    // fileSelected.
    d->open();
}

void VoicesWindow::exportTopic() {
    if (recording())
        return;
    // The topic chosen on the left, or her only one.
    const QList<TeacherTopic> mine = topicsIn(ownTopicsFolder());
    const int g = currentGroup();
    const QString chosen = g >= 0 && g < groups_.size() ? groups_[g].code : QString();
    topicToExport_.clear();
    // The loop picks the topic whose code matches the chosen group. When she has exactly one topic
    // of her own, that topic is picked whatever group is chosen. With no match, topicToExport_
    // stays empty.
    for (const TeacherTopic &t : mine)
        if (t.code == chosen || mine.size() == 1)
            topicToExport_ = t.code;
    if (topicToExport_.isEmpty()) {
        say(mine.isEmpty() ? QStringLiteral("You have no topic of your own to export yet.")
                           : QStringLiteral("Choose one of your topics in the list on the left, then Export topic."),
            true);
        return;
    }
    // topicToExport_ stays set while the dialog is open, and exportTopicTo reads it once a file is
    // chosen.
    openFileDialog(true, true);
}

void VoicesWindow::importTopic() {
    openFileDialog(false, true);
}

void VoicesWindow::exportTopicTo(const QString &path) {
    // These checks run again because the dialog's answer arrives later, through fileSelected.
    if (recording() || path.isEmpty() || topicToExport_.isEmpty())
        return;
    QString why;
    if (!lirabel::exportTopic(ownTopicsFolder(), topicToExport_, takes_.root(), path, &why)) {
        say(QStringLiteral("Nothing was exported: %1.").arg(why), true);
        return;
    }
    say(QStringLiteral("Exported your topic with its pictures and recordings to %1. Give this file to a colleague: "
                       "Import topic in her window takes it in.")
            .arg(path),
        false);
}

void VoicesWindow::importTopicFrom(const QString &path) {
    // question being non-null means a prompt is already up, so a second import waits for it.
    if (recording() || path.isEmpty() || question)
        return;
    QString why;
    std::optional<TopicImportPlan> plan = planTopicImport(path, ownTopicsFolder(), &why);
    if (!plan) {
        say(QStringLiteral("%1. Nothing was imported.").arg(why), true);
        return;
    }
    // When the copy's code and title equal the topic's own, nothing clashes, and the topic comes
    // in as it is without a question.
    if (plan->copyCode == plan->code && plan->copyTitle == plan->title) {
        finishTopicImport(*plan, TopicClash::Copy);
        return;
    }
    // Never written over without asking.
    auto *box = new QMessageBox(
        QMessageBox::Question, QStringLiteral("Import a topic"),
        plan->clashCode.isEmpty()
            ? QStringLiteral("A topic \u201C%1\u201D comes with Lirabel. Import this one as a copy, \u201C%2\u201D?")
                  .arg(plan->title, plan->copyTitle)
            : QStringLiteral("You have a topic \u201C%1\u201D already, under the same title or code as \u201C%2\u201D "
                             "in %3. Import it as a copy, \u201C%4\u201D, or replace yours with it?")
                  .arg(plan->clashTitle, plan->title, plan->archiveName, plan->copyTitle),
        QMessageBox::NoButton, this);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPushButton *copy = box->addButton(QStringLiteral("Import as a copy"), QMessageBox::AcceptRole);
    QPushButton *replace =
        plan->clashCode.isEmpty() ? nullptr : box->addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(copy);
    box->setEscapeButton(cancel);
    // The plan is copied into the lambda because the local optional is gone before finished is
    // emitted. Cancel, Escape or closing the box falls through to the last branch.
    connect(box, &QMessageBox::finished, this, [this, box, copy, replace, plan = *plan] {
        QAbstractButton *clicked = box->clickedButton();
        if (clicked == copy)
            finishTopicImport(plan, TopicClash::Copy);
        else if (replace && clicked == replace)
            finishTopicImport(plan, TopicClash::Replace);
        else
            say(QStringLiteral("Nothing was imported."), false);
    });
    question = box;
    box->open();
}

void VoicesWindow::finishTopicImport(const TopicImportPlan &plan, TopicClash clash) {
    QString why, code;
    const bool done = applyTopicImport(plan, clash, ownTopicsFolder(), takes_.root(), &code, &why);
    // The groups are reloaded even on failure, so the list shows whatever the topics folder now
    // holds.
    reloadGroups();
    if (!done) {
        say(QStringLiteral("Nothing was imported from %1: %2.").arg(plan.archiveName, why), true);
        return;
    }
    // The message uses the title the topic now has: its own when it replaced hers, otherwise the
    // copy's title, which equals its own when nothing clashed.
    const bool replaced = clash == TopicClash::Replace && !plan.clashCode.isEmpty();
    say(QStringLiteral("Imported the topic \u201C%1\u201D from %2, with %3. It is in the topic chooser after "
                       "the others.")
            .arg(replaced ? plan.title : plan.copyTitle, plan.archiveName,
                 plan.archive.takes.size() == 1 ? QStringLiteral("1 recording")
                                                : QStringLiteral("%1 recordings").arg(plan.archive.takes.size())),
        false);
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
    // leftOut counts the files in her voices folder that belong to no item that plays. One such
    // file gives "1 file ... is", and more give "N files ... are".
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
    // pending_ holds the plan while the question is up, because the answer arrives later through
    // finished.
    pending_ = planImport(path, groups_, fingerprint_, takes_.root(), &why);
    if (!pending_) {
        say(QStringLiteral("%1. Nothing was imported.").arg(why), true);
        return;
    }
    const int mine = pending_->count(ImportPlan::Mine);
    // When no item in the file is one she recorded herself, the import goes ahead at once without
    // asking.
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
                                             // The lambda quotes at most the first three texts and
                                             // adds an ellipsis after them. For example, five
                                             // items show three quoted texts followed by "…".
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
            // Cancelling drops the plan, so a later finishImport call does nothing.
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
    // The plan is moved out and pending_ is cleared before applying, so a given plan can be
    // applied only once.
    const ImportPlan plan = std::move(*pending_);
    pending_.reset();
    QString why;
    // The empty text remakes every question, and refreshAll then rereads the takes to show the
    // imported ones.
    const bool done = applyImport(plan, existing, &why) && questionsFollow(QString(), &why);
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
