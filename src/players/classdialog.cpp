/*
 * Builds the class window at fixed twip positions and keeps its boxes in step with the Classroom
 * in the shared state. fill() rereads the class and rebuilds the list. Selecting a row copies that
 * child's name and face into the name box and the face buttons. Add, Change and Forget change the
 * class, then rebuild the list and the notes. forgetting_ holds the id awaiting a second Forget
 * press. A selection change, a name edit or a rebuilt list clears it.
 */
#include "players/classdialog.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "core/state.h"
#include "core/widgets.h"
#include "platform/desktop.h"
#include "players/faces.h"

namespace lirabel {

namespace {
constexpr int FaceColumns = 8, FaceCell = 840, FaceSide = 780;
constexpr int RightLeft = 4560, FacesTop = 1080, ButtonsTop = 5040;
// A name in the list and the picture beside it.
constexpr int ListFace = 48;
} // namespace

ClassDialog::ClassDialog(SharedState &s, QWidget *parent) : ModalBox(s.services.clock, parent), m(s) {
    setWindowTitle(QStringLiteral("Class"));
    setUpBoxWindow(this, 11460, 7440);
    QFont font(QStringLiteral("Comic Sans MS"));
    font.setPointSize(12);

    list = new QListWidget(this);
    list->setFont(font);
    list->setIconSize(QSize(ListFace, ListFace));
    list->setGeometry(twipsRect(180, 180, 4200, 4680));
    // With the row's child, selectionChanged refills the name box and the face buttons and decides
    // which buttons are enabled.
    connect(list, &QListWidget::currentRowChanged, this, [this] { selectionChanged(); });

    auto *nameLabel = new QLabel(QStringLiteral("First name:"), this);
    nameLabel->setFont(font);
    nameLabel->setGeometry(twipsRect(RightLeft, 180, 1500, 495));
    nameBox = new QLineEdit(this);
    nameBox->setFont(font);
    // Room for 40 characters of several code units each (accents, emoji); the
    // name is cut at 40 characters as they are read.
    nameBox->setMaxLength(8 * Child::MaxNameLength);
    nameBox->setGeometry(twipsRect(RightLeft + 1560, 180, 5160, 495));
    auto *faceLabel = new QLabel(QStringLiteral("Face:"), this);
    faceLabel->setFont(font);
    faceLabel->setGeometry(twipsRect(RightLeft, 660, 1500, 400));

    for (int n = 1; n <= names::FaceCount; ++n) {
        auto *b = new QPushButton(this);
        const int i = n - 1;
        // Faces go in rows of FaceColumns on an 840-twip pitch. For example, face 10 has i = 9:
        // column 1, row 1, so RightLeft + 840 and FacesTop + 840.
        b->setGeometry(twipsRect(RightLeft + (i % FaceColumns) * FaceCell, FacesTop + (i / FaceColumns) * FaceCell,
                                 FaceSide, FaceSide));
        b->setCheckable(true);
        // The icon is 8 px smaller than the button, which leaves room for the 4-pixel checked
        // border on each side.
        b->setIconSize(QSize(twipsToPx(FaceSide) - 8, twipsToPx(FaceSide) - 8));
        b->setStyleSheet(QStringLiteral("QPushButton { border: 2px solid transparent; background: #e0e0e0; }"
                                        "QPushButton:checked { border: 4px solid #1040c0; background: #ffffff; }"
                                        "QPushButton:focus { border-color: #f08000; }"));
        b->setToolTip(QStringLiteral(" Face %1 ").arg(n));
        connect(b, &QPushButton::clicked, this, [this, n] { chooseFace(n); });
        faceButtons[std::size_t(i)] = b;
    }

    addButton = addBoxButton(this, QStringLiteral("Add"), RightLeft, ButtonsTop);
    changeButton = addBoxButton(this, QStringLiteral("Change"), RightLeft + 1335, ButtonsTop);
    forgetButton = addBoxButton(this, QStringLiteral("Forget this child"), 180, ButtonsTop);
    forgetButton->setGeometry(twipsRect(180, ButtonsTop, 4200, 495));
    closeButton = addBoxButton(this, QStringLiteral("Close"), 11460 - 180 - 1215, ButtonsTop);
    connect(addButton, &QPushButton::clicked, this, [this] { addClicked(); });
    connect(changeButton, &QPushButton::clicked, this, [this] { changeClicked(); });
    connect(forgetButton, &QPushButton::clicked, this, [this] { forgetClicked(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { hideBox(); });
    // Editing the name cancels a pending Forget, so a second press asks again.
    connect(nameBox, &QLineEdit::textChanged, this, [this] { forgetting_.clear(); });

    schoolBox = new QCheckBox(QStringLiteral("Keep the class in the school's folder, for every account"), this);
    schoolBox->setFont(font);
    schoolBox->setGeometry(twipsRect(180, ButtonsTop + 600, 11100, 420));
    connect(schoolBox, &QCheckBox::clicked, this, [this](bool on) { schoolToggled(on); });

    notes = new QLabel(this);
    notes->setTextFormat(Qt::PlainText);
    notes->setWordWrap(true);
    notes->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    notes->setGeometry(twipsRect(180, ButtonsTop + 1080, 11100, 7440 - ButtonsTop - 1200));
}

void ClassDialog::fill() {
    // The class is read again before the list and notes are built from it.
    m.Class.reload();
    schoolBox->setChecked(m.ClassInSchoolFolder);
    // The face icons are decoded at boxScale, to match the box's drawn size.
    for (int n = 1; n <= names::FaceCount; ++n)
        faceButtons[std::size_t(n - 1)]->setIcon(
            QIcon(facePicture(m, n, faceButtons[std::size_t(n - 1)]->iconSize(), ModalBox::boxScale())));
    nameBox->clear();
    chooseFace(1);
    showChildren({});
    showNotes();
    nameBox->setFocus();
}

void ClassDialog::showChildren(const QString &selectId) {
    forgetting_.clear();
    // Signals are blocked so that clearing and filling the list does not call selectionChanged for
    // every row; it is called once at the end.
    list->blockSignals(true);
    list->clear();
    int select = -1;
    for (const Child &c : m.Class.children()) {
        auto *item = new QListWidgetItem(QIcon(facePicture(m, c.face, QSize(ListFace, ListFace))), c.name);
        item->setData(Qt::UserRole, c.id);
        list->addItem(item);
        if (c.id == selectId)
            select = list->count() - 1;
    }
    // select is -1 when selectId is empty or not found, which leaves no current row, so Change and
    // Forget are disabled.
    list->setCurrentRow(select);
    list->blockSignals(false);
    selectionChanged();
}

QString ClassDialog::selectedId() const {
    const QListWidgetItem *item = list->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void ClassDialog::selectionChanged() {
    forgetting_.clear();
    forgetButton->setText(QStringLiteral("Forget this child"));
    const Child *c = m.Class.child(selectedId());
    changeButton->setEnabled(c != nullptr);
    forgetButton->setEnabled(c != nullptr);
    // Add stays disabled once the class holds MaxChildren.
    addButton->setEnabled(m.Class.children().size() < Classroom::MaxChildren);
    if (c) {
        nameBox->setText(c->name);
        chooseFace(c->face);
    }
}

void ClassDialog::chooseFace(int face) {
    // Out-of-range faces, such as a 0, become the nearest valid face, so exactly one button is
    // checked.
    face_ = std::clamp(face, 1, names::FaceCount);
    for (int n = 1; n <= names::FaceCount; ++n)
        faceButtons[std::size_t(n - 1)]->setChecked(n == face_);
}

void ClassDialog::addClicked() {
    QString why;
    if (!m.Class.addChild(nameBox->text(), face_, &why)) {
        showNotes(why);
        return;
    }
    // Ready for the next child: an empty name and a face nobody has yet.
    showChildren({});
    nameBox->clear();
    // This picks the lowest face no child has. With faces 1 and 2 taken it is 3. When all are
    // taken the loop stops at FaceCount.
    int face = 1;
    while (face < names::FaceCount && std::any_of(m.Class.children().begin(), m.Class.children().end(),
                                                  [&](const Child &c) { return c.face == face; }))
        ++face;
    chooseFace(face);
    nameBox->setFocus();
    showNotes();
}

void ClassDialog::changeClicked() {
    const QString id = selectedId();
    QString why;
    // With no child selected, why stays empty and only the usual notes are shown.
    if (id.isEmpty() || !m.Class.changeChild(id, nameBox->text(), face_, &why)) {
        showNotes(why);
        return;
    }
    showChildren(id);
    showNotes();
}

void ClassDialog::forgetClicked() {
    const QString id = selectedId();
    const Child *c = m.Class.child(id);
    if (!c)
        return;
    // The first press for a child only asks. A press for another child starts asking again.
    if (forgetting_ != id) {
        forgetting_ = id;
        forgetButton->setText(QStringLiteral("Yes, forget %1").arg(c->name));
        showNotes(QStringLiteral("Press again to delete %1's file and everything kept of them.").arg(c->name));
        return;
    }
    QString why;
    // After a failure the list is left as it was, so a third press tries again.
    if (!m.Class.forgetChild(id, &why)) {
        showNotes(why);
        return;
    }
    nameBox->clear();
    showChildren({});
    showNotes();
}

void ClassDialog::schoolToggled(bool on) {
    m.ClassInSchoolFolder = on;
    QString why;
    // The class is reopened from the chosen folder even when saving the setting fails; the failure
    // is reported in the notes.
    const bool saved = m.SaveSettings(&why);
    m.Class.open(m.classFolderInUse());
    nameBox->clear();
    showChildren({});
    showNotes(saved ? QString() : QStringLiteral("The choice could not be kept for the next time: %1.").arg(why));
}

void ClassDialog::showNotes(const QString &problem) {
    QStringList lines;
    if (!problem.isEmpty())
        lines << problem;
    for (const Classroom::Refused &r : m.Class.refused())
        lines << QStringLiteral("%1 was not read: %2.").arg(r.file, r.why);
    // A folder problem hides the last save error, so at most one of them is shown.
    if (!m.Class.folderProblem().isEmpty())
        lines << m.Class.folderProblem();
    else if (!m.Class.lastSaveError().isEmpty())
        lines << QStringLiteral("Progress could not be kept: %1").arg(m.Class.lastSaveError());
    // Where the class is kept is always the last line.
    lines << QStringLiteral("The class is kept in %1").arg(QDir::toNativeSeparators(m.Class.folder()));
    notes->setText(lines.join(QLatin1Char('\n')));
}

} // namespace lirabel
