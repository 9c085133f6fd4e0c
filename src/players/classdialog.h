#pragma once
// The teacher's class window (Options, "Class..."): the children with their
// faces, a first name and a face to add a child or change one, and "Forget this
// child", which asks once more and then deletes everything kept of them. Class
// files that could not be read are named, with the reason.

#include <QString>
#include <array>

#include "contentformat/names.h"
#include "core/modalbox.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace lirabel {

class SharedState;

class ClassDialog : public ModalBox {
    Q_OBJECT
public:
    ClassDialog(SharedState &s, QWidget *parent);

    QListWidget *list = nullptr;
    QLineEdit *nameBox = nullptr;
    std::array<QPushButton *, names::FaceCount> faceButtons{};
    QPushButton *addButton = nullptr;
    QPushButton *changeButton = nullptr;
    QPushButton *forgetButton = nullptr;
    QPushButton *closeButton = nullptr;
    // The class kept in the school's folder, for every account, or the user's own.
    QCheckBox *schoolBox = nullptr;
    // Where the class is kept, the files refused, and what went wrong last.
    QLabel *notes = nullptr;

    void addClicked();
    void changeClicked();
    // The first press asks; a second press for the same child forgets them.
    void forgetClicked();
    // The face (1 to FaceCount) the teacher picked.
    int chosenFace() const { return face_; }
    void chooseFace(int face);
    // The school's folder chosen or left: the class there is read, and the
    // choice kept with the options.
    void schoolToggled(bool on);

protected:
    void fill() override;
    void cancel() override { hideBox(); }

private:
    void showChildren(const QString &selectId);
    void selectionChanged();
    QString selectedId() const;
    void showNotes(const QString &problem = {});

    SharedState &m;
    int face_ = 1;
    QString forgetting_;
};

} // namespace lirabel
