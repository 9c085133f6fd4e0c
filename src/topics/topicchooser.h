#pragma once
// The topic chooser: the 32 topics in three columns (a teacher's own topics in
// rows below them), each a small picture and its
// caption, the chosen topic's picture, OK and Cancel. A click on a topic (caption
// or picture) chooses it and says its title; a double click, a double tap or a
// press held for a moment loads it. Shown modal without a nested event loop: whoever opens
// it continues in the callback given to showChooser() once it has hidden itself.

#include <QList>
#include <array>
#include <functional>

#include "core/modalbox.h"
#include "platform/timer.h"
#include "topics/catalogue.h"

class QPushButton;

namespace lirabel {

class ClickLabel;
class PictureBox;
class SharedState;

// What the chooser asks of whoever opened it.
class ChooserHost {
public:
    virtual ~ChooserHost() = default;
    virtual void SelectTopic() = 0;
    // Loads the chosen topic and tells the activities; false when its file failed,
    // or held no words (then nothing is loaded and topicHasNoWords() says so).
    virtual bool LoadTopic() = 0;
    virtual bool topicHasNoWords() const = 0;
    virtual void ShowMessage(const QString &text, std::function<void()> then) = 0;
    // A topic was taken: the main window stops seeing keys first.
    virtual void topicTaken() = 0;
};

class TopicChooser : public ModalBox {
    Q_OBJECT
public:
    TopicChooser(SharedState &s, ChooserHost &host, QWidget *parent);

    // The topic in force is the one Cancel goes back to, even when Cancel comes
    // before the box has filled itself.
    void showChooser(std::function<void()> whenHidden);

    void FileTitle_Click(int t);
    void FileTitle_DblClick(int t);
    void okClicked();     // OK
    void cancelClicked(); // Cancel

    std::array<ClickLabel *, TopicCount> FileTitle{};
    // Each topic's menu picture, beside its caption, for those who cannot read it.
    std::array<PictureBox *, TopicCount> topicPictures{};
    // A teacher's own topics (the shared state's OwnTopics when the box was made),
    // numbered from TopicCount on.
    QList<ClickLabel *> ownTitles;
    QList<PictureBox *> ownPictures;
    // Every topic's caption and picture by its number, and how many there are.
    ClickLabel *title(int t) const;
    PictureBox *picture(int t) const;
    int topicCount() const;
    PictureBox *DemoPicture = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    qint16 PreviousTopicIndex = -1;

protected:
    void fill() override;
    void cancel() override { cancelClicked(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addTopic(int t, const QString &caption, const QString &tooltip, int left, int top);
    void colourCaptions(int green);
    // Topic t's menu picture for a place of this (designed) size.
    QPixmap menuPicture(int t, QSize size) const;

    // A press held this long on a topic loads it, as a double click does.
    static constexpr int HoldMs = 800;
    Timer hold_;
    int heldTopic_ = -1;
    // The box's scale the topics' pictures were read for; none yet.
    double picturesScale_ = 0;

    SharedState &m;
    ChooserHost &host;
};

} // namespace lirabel
