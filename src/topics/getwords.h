#pragma once
// The topic chooser: the 32 topic captions in three columns, the chosen topic's
// picture, OK and Cancel. Shown modal without a nested event loop: whoever opens
// it continues in the callback given to showChooser() once it has hidden itself.

#include <QDialog>
#include <array>
#include <functional>

#include "platform/timer.h"
#include "topics/catalogue.h"

class QPushButton;

namespace lirabel {

class Module1;
class ClickLabel;
class PictureBox;

class GetWords : public QDialog {
    Q_OBJECT
public:
    GetWords(Module1 &m, QWidget *parent);

    void showChooser(std::function<void()> whenHidden);

    void FileTitle_Click(int t);
    void FileTitle_DblClick(int t);
    void Command1_Click(); // OK
    void Command2_Click(); // Cancel

    std::array<ClickLabel *, TopicCount> FileTitle{};
    PictureBox *DemoPicture = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    Timer Timer1;
    qint16 PreviousTopicIndex = -1;

protected:
    void reject() override; // Escape works as Cancel
    void closeEvent(QCloseEvent *e) override;

private:
    void setUp();
    void colourCaptions(int green);
    void hideChooser();

    Module1 &m;
    std::function<void()> whenHidden_;
};

} // namespace lirabel
