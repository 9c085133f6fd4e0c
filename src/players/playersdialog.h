#pragma once
// The players dialog: the two players' names and colours, and for Snap their
// keys. It edits a working copy; OK hands it to the shared state, Cancel drops
// it. The two colours always differ, and so do two keys that are both set.

#include <QMessageBox>
#include <QPointer>
#include <array>
#include <functional>

#include "core/modalbox.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lirabel {

class ClickLabel;
class SharedState;
class WhoIsPlaying;

class PlayersDialog : public ModalBox {
    Q_OBJECT
public:
    PlayersDialog(SharedState &s, QWidget *parent);

    void okClicked();
    void cancelClicked();
    // A player's (1 or 2) colour button of row i selected, or its colour bar clicked.
    void Option_Click(int player, int i);
    void ColourBar_Click(int player, int i);

    QGroupBox *player1Frame = nullptr;
    QGroupBox *player2Frame = nullptr;
    // 0 and 1 the names, 2 and 3 the keys.
    std::array<QLineEdit *, 4> TextBox{};
    QLabel *player1KeyLabel = nullptr;
    QLabel *player2KeyLabel = nullptr;
    std::array<QRadioButton *, 7> player1Colours{};
    std::array<QRadioButton *, 7> player2Colours{};
    std::array<ClickLabel *, 7> player1Bars{};
    std::array<ClickLabel *, 7> player2Bars{};
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

    // The working copy.
    QString EditName1, EditName2;
    qint16 EditKey1 = 0, EditKey2 = 0;
    qint16 EditColour1 = 0, EditColour2 = 1;

    // How often the dialog has beeped; the beep itself cannot be heard by a test.
    int beeps = 0;
    // Whether the dialog asks for the players' keys too.
    void setAsksKeys(bool on) { asksKeys_ = on; }
    bool asksKeys() const { return asksKeys_; }

    // The "... chose that key." box while it is up.
    QMessageBox *keyMessage() const { return keyMessage_.data(); }

protected:
    void fill() override;
    void cancel() override { cancelClicked(); }
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // Whether a key typed into box i is swallowed.
    bool nameBoxKey(int i, const QString &typed, int key);
    bool keyBoxKey(int i, const QString &typed, int key);
    void TextBox_Change(int i);
    void updateOk();
    void beep();

    SharedState &m;
    QPointer<QMessageBox> keyMessage_;
    bool refusing_ = false;
    bool asksKeys_ = false;
};

// A child's name of the class as a player's name: no longer than the dialog's
// name boxes take, never ending in half a character.
QString playerName(const QString &childName);

// The one players dialog of the program, made at its first opening as a child of
// the main window; both two-player games and the Players menu open it here.
// With a class, the games for two ask the children by their faces instead.
class Players {
public:
    // faces: the program's "Qui joue ?"; playerShown: shows who plays now, once
    // the first child has been chosen.
    Players(SharedState &s, QWidget *mainWindow, std::function<WhoIsPlaying &()> faces = {},
            std::function<void()> playerShown = {})
        : m(s), parent_(mainWindow), faces_(std::move(faces)), playerShown_(std::move(playerShown)) {}
    PlayersDialog &playersDialog();
    // Opens the dialog, with the players' keys when askKeys (Snap); then() runs
    // once it has closed, by OK or Cancel.
    void open(bool askKeys, std::function<void()> then);
    // Whether the players are known: both names, and for Snap both keys.
    bool known(bool keys) const;

    // Whether a game for two starting now asks the children of the class.
    bool byFaces() const;
    // The two players of a game for two, with a class: "Qui joue ?" twice, the
    // first child then the second. Their names are the players' names and, for
    // Snap, the keys the teacher set or else the default ones. "Nobody" on
    // either ask opens the typed box, the child chosen first being the first
    // player. The players settled either way play again, unasked, until another
    // topic or child is chosen. then(true) once the players are known;
    // then(false) when the typed box was left without them.
    void askFaces(bool keys, std::function<void(bool)> then);
    // The keys a class start takes where the teacher set none: the far left and
    // far right letters of the keyboard's middle row.
    static constexpr qint16 DefaultKey1 = 'A', DefaultKey2 = 'L';

private:
    void askSecond(bool keys, std::function<void(bool)> then);
    void typedBox(bool keys, std::function<void(bool)> then);
    void takeDefaultKeys();

    SharedState &m;
    QWidget *parent_;
    std::function<WhoIsPlaying &()> faces_;
    std::function<void()> playerShown_;
    QPointer<PlayersDialog> box_;
    // The class's choices() when the typed box settled the players after "Nobody".
    int typedAt_ = -1;
};

} // namespace lirabel
