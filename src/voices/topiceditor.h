#pragma once
// The teachers' own topics, from the teachers' window ("My topics..."): the list
// of them with "New topic...", "Edit" and "Delete", and the form a topic is typed
// in: its title, its words with their two forms, its sentences, a photo for each,
// moved inside its frame where the middle is not the best part. "Undo" takes back
// the last change; "Save" keeps the topic whole or says why not.

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "mytopics/mytopic.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QMessageBox;
class QPushButton;
class QSlider;
class QTableWidget;

namespace lirabel {

class TopicEditor : public QWidget {
    Q_OBJECT
public:
    // folder: the topics folder written (the account's, or the school's);
    // contentFolder: the bundled content; ownPictures: the teacher's own pictures
    // for words of any topic (platform/ownpictures.h), empty for none.
    explicit TopicEditor(QString folder, QString contentFolder = {}, QString ownPictures = {},
                         QWidget *parent = nullptr);

    // The list's buttons.
    void newTopic();
    void editTopic();
    // Asks first, naming the topic; removes it on "Delete".
    void deleteTopic();

    // The form's: a photo for row (a word, or a sentence after the 12 words) from
    // a file chosen in a file dialog, or from path.
    void choosePicture(int row);
    bool setPicture(int row, const QString &path);
    // Moves the current row's picture inside its photo (-100 to 100).
    void moveCrop(int offset);
    void undo();
    bool save();
    void closeForm();

    // A word's picture in any topic: the topic and word chosen below the list get
    // her photo ("Change picture..."), or the topic's own again.
    void chooseWordPicture();
    bool changeWordPicture(const QString &path);
    void backToOriginalPicture();

    // The topic as the form holds it now.
    mytopics::MyTopic formTopic() const;
    const QString &folder() const { return folder_; }

    QListWidget *topicList = nullptr;
    QPushButton *newButton = nullptr, *editButton = nullptr, *deleteButton = nullptr;
    QComboBox *pictureTopic = nullptr; // every topic, by code
    QListWidget *pictureWords = nullptr;
    QPushButton *changePictureButton = nullptr, *originalPictureButton = nullptr;
    QWidget *form = nullptr;
    QLineEdit *titleEdit = nullptr;
    QCheckBox *articlesBox = nullptr;
    QTableWidget *wordTable = nullptr;     // le/la/les, un/une/des, picture
    QTableWidget *sentenceTable = nullptr; // statement, question, picture
    QSlider *cropSlider = nullptr;
    QLabel *preview = nullptr;
    QPushButton *pictureButton = nullptr, *undoButton = nullptr, *saveButton = nullptr, *cancelButton = nullptr;
    QLabel *status = nullptr;
    QPointer<QFileDialog> fileDialog;
    QPointer<QMessageBox> question;

    static constexpr int WordRows = mytopics::MaxWords;
    static constexpr int SentenceRows = mytopics::MaxSentences;

signals:
    // A topic was saved or deleted: what there is to record changed.
    void topicsChanged();

private:
    // What the form holds besides its texts: each row's photo (decoded reduced,
    // upright) and where its picture is cut from it.
    struct RowPicture {
        QImage photo;
        int offset = 0;
    };
    struct FormState {
        mytopics::MyTopic topic;
        std::vector<RowPicture> pictures;
    };
    FormState state() const;
    // The form shown with s in it, nothing to undo yet, and a hint.
    void openForm(const FormState &s, const QString &hint);
    void setState(const FormState &s);
    // After each change: the state before it is kept for Undo.
    void changed();
    void refreshList();
    // A file dialog for one photo, open modal to the window without a nested
    // event loop; chosen runs with the file taken.
    void openPhotoDialog(std::function<void(const QString &)> chosen);
    // The words of the topic chosen for a picture, each with the picture shown now.
    void refreshPictureWords();
    // Where the topic chosen for a picture lives: its Data/ and Pictures/ folders.
    QString pictureTopicFolder() const;
    void refreshRow(int row);
    int currentRow() const;
    QSize rowShape(int row) const;
    void say(const QString &text, bool bad);

    QString folder_, contentFolder_, ownPictures_;
    QString code_; // the topic edited; empty for a new one
    std::vector<RowPicture> pictures_ = std::vector<RowPicture>(WordRows + SentenceRows);
    QList<FormState> undo_;
    FormState shown_; // the form after the last change
    bool filling_ = false;
    bool sentenceChosen_ = false; // the row chosen last is a sentence's
};

} // namespace lirabel
