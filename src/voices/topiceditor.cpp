/*
 * Builds and drives the window where a teacher lists, makes, edits and deletes her own topics, and
 * changes the picture of any topic's word. The constructor connects the widgets' signals to the
 * methods below. The form's tables, title and checkbox feed state(). Each edit goes through
 * changed(), which pushes the previous snapshot onto undo_ and takes a new one into shown_. Photos
 * live in pictures_, one RowPicture per word row and then per sentence row, and refreshRow cuts
 * them to the shape their row needs. While code writes into widgets, filling_ is raised so their
 * change signals are not counted as edits; formTopic turns the form into the MyTopic that save
 * hands to saveTopic.
 */
#include "voices/topiceditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QVBoxLayout>

#include "contentformat/names.h"
#include "contentformat/topicfile.h"
#include "mytopics/mytopicstore.h"
#include "mytopics/topicphoto.h"
#include "platform/desktop.h"
#include "platform/picturefile.h"
#include "topics/catalogue.h"
#include "voices/voicesstyle.h"

namespace lirabel {

using namespace voicesstyle;
using namespace mytopics;

namespace {

// A photo is decoded no larger than the sharpest picture cut from it needs.
constexpr QSize PhotoCover = sharp(PictureShape::Sentence);
// Height in pixels of a row's picture icon; the icons and the picture column are 3:2, so 72 pixels
// wide.
constexpr int Thumbnail = 48;
// The upper-case patterns are listed as well as the lower-case ones, so both spellings of an
// extension are offered.
const QString PhotoFilter = QStringLiteral("Photos (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG *.bmp *.gif *.webp)");

// Returns an empty string both for a cell that never got an item and for one holding only spaces,
// so callers treat the two alike.
QString cellText(const QTableWidget *table, int row, int column) {
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text().trimmed() : QString();
}

// makeTable creates items only in the picture column, so a text cell gets its item here on its
// first write; setState relies on this.
void setCellText(QTableWidget *table, int row, int column, const QString &text) {
    if (!table->item(row, column))
        table->setItem(row, column, new QTableWidgetItem);
    table->item(row, column)->setText(text);
}

// Every column but the last stretches. The last is a fixed 72-pixel picture column whose cells are
// enabled and selectable but, lacking ItemIsEditable, cannot be typed in. Rows are 52 pixels high
// so a 48-pixel icon fits with a margin, and the picture items exist from the start because
// refreshRow sets their icon without checking.
QTableWidget *makeTable(int rows, const QStringList &headers, QWidget *parent) {
    auto *t = new QTableWidget(rows, int(headers.size()), parent);
    t->setHorizontalHeaderLabels(headers);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->horizontalHeader()->setSectionResizeMode(int(headers.size()) - 1, QHeaderView::Fixed);
    t->setColumnWidth(int(headers.size()) - 1, Thumbnail * 3 / 2);
    t->verticalHeader()->setDefaultSectionSize(Thumbnail + 4);
    t->setIconSize(QSize(Thumbnail * 3 / 2, Thumbnail));
    t->setFont(comic(12));
    for (int r = 0; r < rows; ++r) {
        auto *picture = new QTableWidgetItem;
        picture->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        t->setItem(r, int(headers.size()) - 1, picture);
    }
    return t;
}

} // namespace

// folder_ is where own topics are read and written, contentFolder_ is the bundled topics' root for
// the picture chooser, and ownPictures_ holds the replacement word pictures; when it is empty the
// whole picture chooser is hidden.
TopicEditor::TopicEditor(QString folder, QString contentFolder, QString ownPictures, QWidget *parent)
    : QWidget(parent), folder_(std::move(folder)), contentFolder_(std::move(contentFolder)),
      ownPictures_(std::move(ownPictures)) {
    setWindowTitle(QStringLiteral("Lirabel: my topics"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Back);
    setPalette(pal);
    resize(1100, 760);

    topicList = new QListWidget(this);
    topicList->setFont(comic(12, true));
    topicList->setFixedWidth(280);
    styleList(topicList);
    newButton = button(QStringLiteral("New topic\u2026"), QStringLiteral("Make a topic of your own"), this);
    editButton = button(QStringLiteral("Edit"), QStringLiteral("Change the chosen topic"), this);
    deleteButton = button(QStringLiteral("Delete"), QStringLiteral("Take the chosen topic away"), this);
    connect(newButton, &QPushButton::clicked, this, [this] { newTopic(); });
    connect(editButton, &QPushButton::clicked, this, [this] { editTopic(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteTopic(); });
    // Edit and Delete need a chosen topic and stay off while the form is open, so the topic being
    // edited cannot be deleted or reloaded under it.
    connect(topicList, &QListWidget::currentRowChanged, this, [this](int row) {
        editButton->setEnabled(row >= 0 && form->isHidden());
        deleteButton->setEnabled(row >= 0 && form->isHidden());
    });

    pictureTopic = new QComboBox(this);
    pictureTopic->setFont(comic(11));
    pictureTopic->setToolTip(QStringLiteral("The topic whose picture you change"));
    // The combo starts with the bundled catalogue's TopicCount entries, each carrying its code as
    // item data; refreshList appends the teacher's own topics after them.
    for (const TopicEntry &t : Topics)
        pictureTopic->addItem(QString::fromUtf8(t.caption), QString::fromLatin1(t.code));
    pictureWords = new QListWidget(this);
    pictureWords->setFont(comic(11));
    pictureWords->setIconSize(QSize(Thumbnail * 3 / 2, Thumbnail));
    pictureWords->setFixedWidth(280);
    styleList(pictureWords);
    changePictureButton =
        button(QStringLiteral("Change picture\u2026"), QStringLiteral("Your photo for the chosen word"), this);
    originalPictureButton = button(QStringLiteral("Back to the original picture"),
                                   QStringLiteral("The topic's own picture for the chosen word"), this);
    connect(pictureTopic, &QComboBox::currentIndexChanged, this, [this] { refreshPictureWords(); });
    connect(changePictureButton, &QPushButton::clicked, this, [this] { chooseWordPicture(); });
    connect(originalPictureButton, &QPushButton::clicked, this, [this] { backToOriginalPicture(); });
    // Changing a word's picture needs a folder to write into, so without ownPictures_ these four
    // widgets are hidden.
    for (QWidget *w : {static_cast<QWidget *>(pictureTopic), static_cast<QWidget *>(pictureWords),
                       static_cast<QWidget *>(changePictureButton), static_cast<QWidget *>(originalPictureButton)})
        w->setVisible(!ownPictures_.isEmpty());

    form = new QWidget(this);
    titleEdit = new QLineEdit(form);
    titleEdit->setFont(comic(14, true));
    titleEdit->setPlaceholderText(QStringLiteral("The topic's title, in French"));
    titleEdit->setMaxLength(MaxTitleLength);
    articlesBox = new QCheckBox(QStringLiteral("The words have an article (le, la, les and un, une, des)"), form);
    articlesBox->setFont(comic(11));
    articlesBox->setChecked(true);
    // The last header is empty because that column holds the picture.
    wordTable = makeTable(WordRows, {QStringLiteral("le, la, les"), QStringLiteral("un, une, des"), QString()}, form);
    sentenceTable = makeTable(SentenceRows,
                              {QStringLiteral("Sentence (optional)"), QStringLiteral("Its question"), QString()}, form);
    preview = new QLabel(form);
    // The preview shows a sentence-sized cut at half scale, matching the halving in refreshRow,
    // with 2 pixels of room on each side for the frame.
    preview->setFixedSize(sharp(PictureShape::Sentence) / 2 + QSize(4, 4));
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::Box);
    cropSlider = new QSlider(Qt::Horizontal, form);
    // The value is a percentage: refreshRow divides it by 100, so cutToShape gets an offset from
    // -1 to 1.
    cropSlider->setRange(-100, 100);
    cropSlider->setToolTip(QStringLiteral("Move the picture inside the photo"));
    pictureButton = button(QStringLiteral("Picture\u2026"), QStringLiteral("A photo for the chosen word"), form);
    undoButton = button(QStringLiteral("Undo"), QStringLiteral("Take back the last change"), form);
    saveButton = button(QStringLiteral("Save"), QStringLiteral("Keep the topic"), form);
    cancelButton = button(QStringLiteral("Cancel"), QStringLiteral("Leave the topic as it was"), form);
    status = new QLabel(this);
    status->setFont(comic(12, true));
    status->setWordWrap(true);
    // Plain text, so a title or file name containing markup characters shows as typed.
    status->setTextFormat(Qt::PlainText);
    status->setMinimumHeight(40);

    connect(pictureButton, &QPushButton::clicked, this, [this] { choosePicture(currentRow()); });
    connect(undoButton, &QPushButton::clicked, this, [this] { undo(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { closeForm(); });
    // Connected only on release, so one drag records one undo step rather than one per value
    // passed.
    connect(cropSlider, &QSlider::sliderReleased, this, [this] { moveCrop(cropSlider->value()); });
    for (QTableWidget *t : {wordTable, sentenceTable}) {
        // Both tables share one current row: the table whose cell becomes current is the chosen
        // one. A row of -1, when a table loses its current cell, leaves the choice unchanged.
        connect(t, &QTableWidget::currentCellChanged, this, [this, t](int row) {
            // The picture, the slider and "Picture..." are the row chosen last's.
            if (row >= 0)
                sentenceChosen_ = t == sentenceTable;
            refreshRow(currentRow());
            if (const int row = currentRow(); row >= 0) {
                // filling_ is raised so that setting the slider to the row's stored offset is not
                // taken as a move by the user.
                filling_ = true;
                cropSlider->setValue(pictures_[std::size_t(row)].offset);
                filling_ = false;
            }
        });
        connect(t, &QTableWidget::cellDoubleClicked, this, [this, t](int, int column) {
            // Double-clicking a picture cell opens the photo dialog for that row.
            if (column == t->columnCount() - 1)
                choosePicture(currentRow());
        });
    }
    // A text typed is a change Undo takes back, as a photo is.
    for (QTableWidget *t : {wordTable, sentenceTable})
        connect(t, &QTableWidget::itemChanged, this, [this] {
            // setState writes and refreshRow's icons also emit itemChanged; filling_ keeps them
            // out of the undo history.
            if (filling_)
                return;
            changed();
            // A word typed or erased changes the word count, and with it the cut shape of the
            // current word's picture, so the row is redrawn.
            refreshRow(currentRow());
        });
    connect(titleEdit, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also fires when the field merely loses focus, so only a title that
        // differs from the last snapshot counts as a change.
        if (!filling_ && shown_.topic.title != titleEdit->text())
            changed();
    });
    connect(articlesBox, &QCheckBox::toggled, this, [this] {
        if (!filling_)
            changed();
    });

    auto *pictureColumn = new QVBoxLayout;
    pictureColumn->addWidget(preview);
    pictureColumn->addWidget(cropSlider);
    pictureColumn->addWidget(pictureButton);
    pictureColumn->addStretch();
    auto *tables = new QVBoxLayout;
    tables->addWidget(wordTable, 3);
    tables->addWidget(sentenceTable, 2);
    auto *middle = new QHBoxLayout;
    middle->addLayout(tables, 1);
    middle->addLayout(pictureColumn);
    auto *formButtons = new QHBoxLayout;
    formButtons->addWidget(undoButton);
    formButtons->addStretch();
    formButtons->addWidget(saveButton);
    formButtons->addWidget(cancelButton);
    auto *formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->addWidget(titleEdit);
    formLayout->addWidget(articlesBox);
    formLayout->addLayout(middle, 1);
    formLayout->addLayout(formButtons);

    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(newButton);
    listButtons->addWidget(editButton);
    listButtons->addWidget(deleteButton);
    auto *left = new QVBoxLayout;
    left->addWidget(topicList, 1);
    left->addLayout(listButtons);
    left->addWidget(pictureTopic);
    left->addWidget(pictureWords, 1);
    left->addWidget(changePictureButton);
    left->addWidget(originalPictureButton);
    auto *top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(form, 1);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addWidget(status);

    // The form stays hidden until New topic or Edit is used; until then refreshList enables Edit
    // and Delete by the selection alone.
    form->hide();
    refreshList();
    say(QStringLiteral("\"New topic\u2026\" makes a topic of 7 to 12 words, each with a photo."), false);
}

// Combo entries below TopicCount are bundled topics, read from contentFolder_; the entries that
// refreshList appends are own topics under folder_.
QString TopicEditor::pictureTopicFolder() const {
    const int i = pictureTopic->currentIndex();
    return i < TopicCount ? contentFolder_ : folder_;
}

// Lists the chosen topic's words by their definite form. For word i, the teacher's own picture in
// ownPictures_ is used first; otherwise the topic's Pictures folder is searched for the .jpg, then
// for the .bmp. An empty code or root, or an unreadable topic file, leaves the list empty.
void TopicEditor::refreshPictureWords() {
    pictureWords->clear();
    const QString code = pictureTopic->currentData().toString(), root = pictureTopicFolder();
    if (code.isEmpty() || root.isEmpty())
        return;
    const QString data = findContentFile(root, QStringLiteral("Data/") + names::topicData(code));
    const auto content = data.isEmpty() ? std::nullopt : readTopicFile(data);
    if (!content)
        return;
    const QString pictures = QDir::cleanPath(root) + QStringLiteral("/Pictures/");
    for (int i = 0; i < content->wordCount; ++i) {
        const QString name = names::wordPicture(code, i) + QStringLiteral(".jpg");
        const bool mine = QFileInfo::exists(ownPictures_ + name);
        QString path = mine ? ownPictures_ + name : findContentFile(pictures, name);
        if (path.isEmpty())
            path = findContentFile(pictures, names::wordPicture(code, i) + QStringLiteral(".bmp"));
        const QImage picture = path.isEmpty() ? QImage() : readPictureFile(path, PictureShape::Word);
        auto *row = new QListWidgetItem(content->definite[i], pictureWords);
        row->setIcon(picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
        // Every row carries the topic's word count, which changeWordPicture passes on together
        // with the word's index.
        row->setData(Qt::UserRole, content->wordCount);
        // Words showing the teacher's own picture are coloured, so she can see which ones "Back to
        // the original picture" would change.
        if (mine)
            row->setForeground(Mine);
    }
}

void TopicEditor::chooseWordPicture() {
    if (pictureWords->currentRow() < 0) {
        say(QStringLiteral("Choose a topic and a word first, then \"Change picture\u2026\"."), true);
        return;
    }
    openPhotoDialog([this](const QString &path) { changeWordPicture(path); });
}

// The dialog is opened with open() rather than exec(), so this returns at once, and the dialog
// deletes itself on close, which also clears the fileDialog guard. chosen is connected with this
// as context, so Qt drops the connection if the editor is destroyed first.
void TopicEditor::openPhotoDialog(std::function<void(const QString &)> chosen) {
    fileDialog = new QFileDialog(this, QStringLiteral("A photo for this word"));
    fileDialog->setFileMode(QFileDialog::ExistingFile);
    fileDialog->setNameFilter(PhotoFilter);
    fileDialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(fileDialog, &QFileDialog::fileSelected, this, std::move(chosen));
    fileDialog->open();
}

// The word index and topic code come from the chooser's selection when the file is taken. The
// photo is decoded no larger than PhotoCover, and on failure why holds the reason shown after the
// file name. The store call is qualified with mytopics:: so that it reaches the free function
// rather than this method.
bool TopicEditor::changeWordPicture(const QString &path) {
    const QListWidgetItem *row = pictureWords->currentItem();
    if (!row)
        return false;
    QString why;
    const QImage photo = readPhoto(path, PhotoCover, &why);
    const int word = pictureWords->currentRow(), count = row->data(Qt::UserRole).toInt();
    const QString code = pictureTopic->currentData().toString(), text = row->text();
    if (photo.isNull()) {
        say(QStringLiteral("%1 %2.").arg(QFileInfo(path).fileName(), why), true);
        return false;
    }
    if (!mytopics::changeWordPicture(ownPictures_, code, word, count, photo, &why)) {
        say(QStringLiteral("The picture of \"%1\" could not be changed: %2").arg(text, why), true);
        return false;
    }
    // refreshPictureWords clears and refills the list, which loses the selection, so the same word
    // is chosen again.
    refreshPictureWords();
    pictureWords->setCurrentRow(word);
    say(QStringLiteral("\"%1\" has your picture now, in the page and in Memory.").arg(text), false);
    return true;
}

void TopicEditor::backToOriginalPicture() {
    const QListWidgetItem *row = pictureWords->currentItem();
    if (!row)
        return;
    const int word = pictureWords->currentRow();
    const QString text = row->text();
    QString why;
    // why comes from the store and is shown as it is, so its wording is the whole message.
    if (!restoreWordPicture(ownPictures_, pictureTopic->currentData().toString(), word, &why)) {
        say(why, true);
        return;
    }
    refreshPictureWords();
    pictureWords->setCurrentRow(word);
    say(QStringLiteral("\"%1\" has the topic's own picture again.").arg(text), false);
}

void TopicEditor::refreshList() {
    // When no row is chosen, code_ decides, so a topic just saved with the list unselected is
    // chosen once the list is rebuilt.
    const QString chosen = topicList->currentItem() ? topicList->currentItem()->data(Qt::UserRole).toString() : code_;
    topicList->clear();
    for (const MyTopicEntry &e : listTopics(folder_)) {
        auto *row = new QListWidgetItem(e.title, topicList);
        row->setData(Qt::UserRole, e.code);
        row->setToolTip(e.code);
        if (e.code == chosen)
            topicList->setCurrentItem(row);
    }
    editButton->setEnabled(topicList->currentRow() >= 0 && form->isHidden());
    deleteButton->setEnabled(topicList->currentRow() >= 0 && form->isHidden());
    // Her own topics follow the 32 among those whose pictures she may change.
    const QString pictureCode = pictureTopic->currentData().toString();
    {
        // Signals are blocked so that removing and adding entries does not refill the word list at
        // each step; it is refreshed once below. If the remembered topic is gone, index 0, the
        // first bundled topic, is chosen.
        const QSignalBlocker quiet(pictureTopic);
        while (pictureTopic->count() > TopicCount)
            pictureTopic->removeItem(TopicCount);
        for (int i = 0; i < topicList->count(); ++i)
            pictureTopic->addItem(topicList->item(i)->text(), topicList->item(i)->data(Qt::UserRole));
        pictureTopic->setCurrentIndex(std::max(0, pictureTopic->findData(pictureCode)));
    }
    refreshPictureWords();
}

// bad selects the Bad colour, otherwise Good; the text replaces the previous message.
void TopicEditor::say(const QString &text, bool bad) {
    QPalette pal = status->palette();
    pal.setColor(QPalette::WindowText, bad ? Bad : Good);
    status->setPalette(pal);
    status->setText(text);
}

// Word rows are numbered 0 to WordRows-1 and sentence rows follow them, so the second sentence is
// WordRows + 1. Returns -1 when the chosen table has no current cell. The result indexes
// pictures_.
int TopicEditor::currentRow() const {
    if (sentenceChosen_)
        return sentenceTable->currentRow() < 0 ? -1 : WordRows + sentenceTable->currentRow();
    return wordTable->currentRow();
}

// A word picture's shape depends on how many word rows have a definite form: with 8 such rows it
// is wordPictureSize(8). Neither the indefinite column nor photos count here.
QSize TopicEditor::rowShape(int row) const {
    if (row >= WordRows)
        return PictureShape::Sentence;
    int words = 0;
    for (int r = 0; r < WordRows; ++r)
        words += cellText(wordTable, r, 0).isEmpty() ? 0 : 1;
    return wordPictureSize(words);
}

// The row's photo is cut at its shape's sharp size and offset; an offset of 50 passes 0.5. The
// icon is set under filling_ because setIcon emits itemChanged. Only the current row updates the
// preview, at half size, and a row without a photo clears it.
void TopicEditor::refreshRow(int row) {
    if (row < 0)
        return;
    QTableWidget *t = row < WordRows ? wordTable : sentenceTable;
    const int r = row < WordRows ? row : row - WordRows;
    const RowPicture &p = pictures_[std::size_t(row)];
    const QImage cut = p.photo.isNull() ? QImage() : cutToShape(p.photo, sharp(rowShape(row)), p.offset / 100.0);
    filling_ = true;
    t->item(r, t->columnCount() - 1)->setIcon(cut.isNull() ? QIcon() : QIcon(QPixmap::fromImage(cut)));
    filling_ = false;
    if (row == currentRow())
        preview->setPixmap(cut.isNull() ? QPixmap()
                                        : QPixmap::fromImage(cut.scaled(cut.size() / 2, Qt::KeepAspectRatio,
                                                                        Qt::SmoothTransformation)));
}

// Every row is captured, empty or not, with trimmed texts. The topic's own pictures stay empty,
// because the photos and offsets are copied from pictures_ instead.
TopicEditor::FormState TopicEditor::state() const {
    FormState s;
    s.topic.code = code_;
    s.topic.title = titleEdit->text();
    s.topic.articles = articlesBox->isChecked();
    for (int r = 0; r < WordRows; ++r)
        s.topic.words.append({cellText(wordTable, r, 0), cellText(wordTable, r, 1), {}});
    for (int r = 0; r < SentenceRows; ++r)
        s.topic.sentences.append({cellText(sentenceTable, r, 0), cellText(sentenceTable, r, 1), {}});
    s.pictures = pictures_;
    return s;
}

// filling_ keeps every widget write here out of the undo history. Rows beyond the state's words or
// sentences are blanked, and pictures_ is padded or cut to one entry per row, so an empty
// FormState clears the whole form. shown_ is then retaken from the widgets, so the next change is
// measured against what is shown.
void TopicEditor::setState(const FormState &s) {
    filling_ = true;
    code_ = s.topic.code;
    titleEdit->setText(s.topic.title);
    articlesBox->setChecked(s.topic.articles);
    for (int r = 0; r < WordRows; ++r) {
        setCellText(wordTable, r, 0, r < s.topic.words.size() ? s.topic.words[r].definite : QString());
        setCellText(wordTable, r, 1, r < s.topic.words.size() ? s.topic.words[r].indefinite : QString());
    }
    for (int r = 0; r < SentenceRows; ++r) {
        setCellText(sentenceTable, r, 0, r < s.topic.sentences.size() ? s.topic.sentences[r].statement : QString());
        setCellText(sentenceTable, r, 1, r < s.topic.sentences.size() ? s.topic.sentences[r].question : QString());
    }
    pictures_ = s.pictures;
    pictures_.resize(WordRows + SentenceRows);
    shown_ = state();
    filling_ = false;
    for (int row = 0; row < WordRows + SentenceRows; ++row)
        refreshRow(row);
    // Undo is enabled only while the stack holds something, which also disables it after the last
    // undo.
    undoButton->setEnabled(!undo_.isEmpty());
}

// Call this only after the widgets or pictures_ hold the new value: shown_, the state before the
// change, goes onto the stack and the new state replaces it. The stack keeps at most 50 entries,
// dropping the oldest first.
void TopicEditor::changed() {
    undo_.append(shown_);
    shown_ = state();
    // Undo takes back the last changes, not the whole afternoon's.
    if (undo_.size() > 50)
        undo_.removeFirst();
    undoButton->setEnabled(true);
}

void TopicEditor::undo() {
    if (undo_.isEmpty())
        return;
    // setState both shows the popped state and makes it the new shown_, so a change made after an
    // undo stacks on top of it.
    setState(undo_.takeLast());
    say(QStringLiteral("The last change was taken back."), false);
}

void TopicEditor::newTopic() {
    // An empty FormState clears the rows, the title and code_.
    openForm({}, QStringLiteral("Type the title and 7 to 12 words, then give each word a photo (\"Picture\u2026\")."));
    titleEdit->setFocus();
}

// The undo stack is cleared before setState so that Undo starts disabled. refreshList runs after
// show() so that Edit and Delete are turned off. Choosing cell (0,0) makes the word table the
// chosen one and shows the first row's picture.
void TopicEditor::openForm(const FormState &s, const QString &hint) {
    undo_.clear();
    setState(s);
    form->show();
    refreshList();
    wordTable->setCurrentCell(0, 0);
    say(hint, false);
}

// The stored pictures are already cut to their shape, so each becomes its row's photo with offset
// 0, and moving the slider then cuts within that picture.
void TopicEditor::editTopic() {
    const QListWidgetItem *row = topicList->currentItem();
    if (!row)
        return;
    QString why;
    const auto topic = readTopic(folder_, row->data(Qt::UserRole).toString(), &why);
    if (!topic) {
        say(QStringLiteral("\"%1\" cannot be read: %2").arg(row->text(), why), true);
        return;
    }
    FormState s;
    s.topic = *topic;
    s.pictures.resize(WordRows + SentenceRows);
    for (int i = 0; i < topic->words.size(); ++i)
        s.pictures[std::size_t(i)].photo = topic->words[i].picture;
    for (int i = 0; i < topic->sentences.size(); ++i)
        s.pictures[std::size_t(WordRows + i)].photo = topic->sentences[i].picture;
    openForm(s, QStringLiteral("Change what you like, then \"Save\"."));
}

// The box is non-modal and deletes itself on close. code and title are captured by value, so the
// answer acts on the topic named in the question. Only the Delete button removes the topic; the
// list is rebuilt whatever the answer.
void TopicEditor::deleteTopic() {
    const QListWidgetItem *row = topicList->currentItem();
    if (!row)
        return;
    const QString code = row->data(Qt::UserRole).toString(), title = row->text();
    question = new QMessageBox(QMessageBox::Question, QStringLiteral("Delete a topic"),
                               QStringLiteral("Delete the topic \"%1\", its words and its pictures?").arg(title),
                               QMessageBox::NoButton, this);
    QPushButton *yes = question->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    question->addButton(QStringLiteral("Keep it"), QMessageBox::RejectRole);
    question->setAttribute(Qt::WA_DeleteOnClose);
    connect(question, &QMessageBox::buttonClicked, this, [this, yes, code, title](QAbstractButton *b) {
        if (b != yes)
            return;
        QString why;
        if (removeTopic(folder_, code, &why)) {
            say(QStringLiteral("\"%1\" was deleted.").arg(title), false);
            emit topicsChanged();
        } else
            say(QStringLiteral("\"%1\" could not be deleted: %2").arg(title, why), true);
        refreshList();
    });
    question->open();
}

void TopicEditor::choosePicture(int row) {
    if (row < 0) {
        say(QStringLiteral("Choose a word first, then \"Picture\u2026\"."), true);
        return;
    }
    // row is captured now, so the photo goes to the row chosen when the dialog opened, even if
    // another row is chosen in the meantime.
    openPhotoDialog([this, row](const QString &path) { setPicture(row, path); });
}

// A new photo starts centred with offset 0. The undo step is recorded before refreshRow redraws,
// and the slider is reset only if the row is still the current one.
bool TopicEditor::setPicture(int row, const QString &path) {
    if (row < 0 || row >= WordRows + SentenceRows)
        return false;
    QString why;
    const QImage photo = readPhoto(path, PhotoCover, &why);
    if (photo.isNull()) {
        say(QStringLiteral("%1 %2.").arg(QFileInfo(path).fileName(), why), true);
        return false;
    }
    pictures_[std::size_t(row)] = {photo, 0};
    changed();
    refreshRow(row);
    if (row == currentRow())
        cropSlider->setValue(0);
    say(QStringLiteral("Move the slider to show another part of the photo."), false);
    return true;
}

// Nothing is recorded for a row without a photo, or when the offset did not change, so releasing
// the slider where it was adds no undo step.
void TopicEditor::moveCrop(int offset) {
    const int row = currentRow();
    if (filling_ || row < 0 || pictures_[std::size_t(row)].photo.isNull() ||
        pictures_[std::size_t(row)].offset == offset)
        return;
    pictures_[std::size_t(row)].offset = offset;
    changed();
    refreshRow(row);
}

// Rows empty in both texts and without a photo are dropped, so the filled rows close up: words
// typed in rows 1, 2 and 5 become words 0 to 2. With articles off, the indefinite forms are left
// out.
MyTopic TopicEditor::formTopic() const {
    MyTopic t;
    t.code = code_;
    t.title = titleEdit->text().trimmed();
    t.articles = articlesBox->isChecked();
    for (int r = 0; r < WordRows; ++r) {
        const QString definite = cellText(wordTable, r, 0), indefinite = cellText(wordTable, r, 1);
        if (definite.isEmpty() && indefinite.isEmpty() && pictures_[std::size_t(r)].photo.isNull())
            continue;
        t.words.append({definite, t.articles ? indefinite : QString(), {}});
    }
    for (int r = 0; r < SentenceRows; ++r) {
        const QString statement = cellText(sentenceTable, r, 0), question = cellText(sentenceTable, r, 1);
        if (statement.isEmpty() && question.isEmpty() && pictures_[std::size_t(WordRows + r)].photo.isNull())
            continue;
        t.sentences.append({statement, question, {}});
    }
    // The pictures, cut for the number of words the topic has now.
    int w = 0, s = 0;
    // This pass skips exactly the rows the first pass dropped, so w and s step through the words
    // and sentences appended there. Every word picture is cut to the shape for the final word
    // count, and a row with text but no photo keeps a null picture.
    for (int r = 0; r < WordRows + SentenceRows; ++r) {
        const RowPicture &p = pictures_[std::size_t(r)];
        const bool word = r < WordRows;
        const QString first = word ? cellText(wordTable, r, 0) : cellText(sentenceTable, r - WordRows, 0);
        const QString second = word ? cellText(wordTable, r, 1) : cellText(sentenceTable, r - WordRows, 1);
        if (first.isEmpty() && second.isEmpty() && p.photo.isNull())
            continue;
        const QSize shape = word ? wordPictureSize(int(t.words.size())) : PictureShape::Sentence;
        QImage &into = word ? t.words[w++].picture : t.sentences[s++].picture;
        if (!p.photo.isNull())
            into = cutToShape(p.photo, sharp(shape), p.offset / 100.0);
    }
    return t;
}

bool TopicEditor::save() {
    MyTopic t = formTopic();
    QString why;
    // On failure the form stays open with its contents, and the reason is shown.
    if (!saveTopic(folder_, t, &why)) {
        say(QStringLiteral("Not saved: %1.").arg(why), true);
        return false;
    }
    // code_ takes t.code as it stands after saveTopic, so refreshList chooses the saved topic.
    code_ = t.code;
    emit topicsChanged();
    say(QStringLiteral("\"%1\" is saved: the children find it in the topics, after the others.").arg(t.title), false);
    closeForm();
    return true;
}

// The form's contents are left in place until the next openForm replaces them; refreshList
// re-enables Edit and Delete now that the form is hidden.
void TopicEditor::closeForm() {
    form->hide();
    undo_.clear();
    refreshList();
}

} // namespace lirabel
