/*
 * Builds the two-player setup dialog and the Players helper, which decides whether to ask the
 * children by their faces or to let names be typed. The dialog's widgets write into a working copy
 * (EditName1/2, EditKey1/2, EditColour1/2) through TextBox_Change, Option_Click and
 * ColourBar_Click. updateOk enables OK only when that copy is complete, and only okClicked stores
 * it in the shared state. fill runs at each showing: it reloads the boxes from the shared state,
 * then focuses the first empty box. Players owns one dialog, made on first use, and chains the
 * faces dialog's callbacks: askFaces, then askSecond, falling back to typedBox, each ending in
 * then.
 */
#include "players/playersdialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include "core/keyboardreach.h"
#include "core/state.h"
#include "core/widgets.h"
#include "platform/desktop.h"
#include "players/colours.h"
#include "players/whoisplaying.h"

namespace lirabel {

namespace {
// Longest name a name box accepts; playerName cuts a child's name to the same length.
constexpr int NameLength = 25;

QFont comic12() {
    QFont f(QStringLiteral("Comic Sans MS"));
    f.setPointSize(12);
    return f;
}

// ASCII letters only, so an accented lower-case letter is never capitalised in a name box and is
// refused in a key box.
bool isLower(QChar c) {
    return c >= QLatin1Char('a') && c <= QLatin1Char('z');
}

bool isUpper(QChar c) {
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// A stored key shows only if it is a capital A to Z; 0 (no key) or any other code gives an empty
// box.
QString keyText(qint16 key) {
    return key >= 'A' && key <= 'Z' ? QString(QChar(key)) : QString();
}
} // namespace

PlayersDialog::PlayersDialog(SharedState &s, QWidget *parent) : ModalBox(s.services.clock, parent), m(s) {
    setUpBoxWindow(this, 7785, 5175);
    setKeyboardReach(this, KeyboardReach::Box);
    const QFont font = comic12();
    auto frame = [&](const QString &caption, const QString &tip, int left) {
        auto *g = new QGroupBox(caption, this);
        g->setFont(font);
        g->setToolTip(tip);
        g->setGeometry(twipsRect(left, 120, 3735, 4215));
        return g;
    };
    player1Frame = frame(QStringLiteral("Joueur 1"), QStringLiteral(" Player 1 "), 120);
    player2Frame = frame(QStringLiteral("Joueur 2"), QStringLiteral(" Player 2 "), 3960);
    const std::array<QGroupBox *, 2> frames{player1Frame, player2Frame};

    // Indices 0 and 1 are the names, 2 and 3 the keys; i % 2 puts even indices in player 1's frame
    // and odd ones in player 2's, so box 2 is player 1's key and box 3 player 2's. A key box takes
    // one character.
    for (int i = 0; i < 4; ++i) {
        const bool name = i < 2;
        auto *box = new QLineEdit(frames[static_cast<std::size_t>(i % 2)]);
        box->setFont(font);
        box->setMaxLength(name ? NameLength : 1);
        box->setGeometry(name ? twipsRect(120, 360, 3495, 495) : twipsRect(3000, 960, 615, 495));
        if (!name)
            box->setAlignment(Qt::AlignCenter);
        // The dialog filters each box's key presses, so nameBoxKey and keyBoxKey can swallow a key
        // before the box sees it.
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this, i] { TextBox_Change(i); });
        TextBox[static_cast<std::size_t>(i)] = box;
    }
    auto keyLabel = [&](QGroupBox *parentFrame) {
        auto *l = new QLabel(QStringLiteral("Touche:"), parentFrame);
        l->setFont(font);
        l->setToolTip(QStringLiteral(" Key? "));
        l->setGeometry(twipsRect(2040, 990, 855, 375));
        return l;
    };
    player1KeyLabel = keyLabel(player1Frame);
    player2KeyLabel = keyLabel(player2Frame);

    for (int player = 1; player <= 2; ++player) {
        auto &options = player == 1 ? player1Colours : player2Colours;
        auto &bars = player == 1 ? player1Bars : player2Bars;
        QGroupBox *g = frames[static_cast<std::size_t>(player - 1)];
        for (int row = 0; row < ColourCount; ++row) {
            auto *o = new QRadioButton(g);
            // Row r sits at top 1500 + 360 × r twips; row 2, for example, at 2220, with its radio
            // button and bar side by side.
            o->setGeometry(twipsRect(360, 1500 + 360 * row, 255, 255));
            connect(o, &QRadioButton::clicked, this, [this, player, row] { Option_Click(player, row); });
            options[static_cast<std::size_t>(row)] = o;
            auto *bar = new ClickLabel(g);
            bar->setFrameShape(QFrame::Box);
            bar->setAutoFillBackground(true);
            QPalette p = bar->palette();
            p.setColor(QPalette::Window, playerColour(row));
            bar->setPalette(p);
            bar->setGeometry(twipsRect(840, 1500 + 360 * row, 2055, 255));
            // A bar click goes through ColourBar_Click, which ignores it while the matching radio
            // button is disabled because the other player holds that colour.
            connect(bar, &ClickLabel::clicked, this, [this, player, row] { ColourBar_Click(player, row); });
            bars[static_cast<std::size_t>(row)] = bar;
        }
    }
    const QColor face(0x00, 0xC0, 0xC0);
    okButton = addBoxButton(this, QStringLiteral("OK"), 1440, 4440, face);
    cancelButton = addBoxButton(this, QStringLiteral("Cancel"), 5160, 4440, face);
    // Enter in the boxes follows the dialog's own rules, never a default button.
    okButton->setDefault(false);
    connect(okButton, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancelClicked(); });
}

void PlayersDialog::fill() {
    const bool keys = asksKeys();
    for (QWidget *w : {static_cast<QWidget *>(player1KeyLabel), static_cast<QWidget *>(player2KeyLabel),
                       static_cast<QWidget *>(TextBox[2]), static_cast<QWidget *>(TextBox[3])})
        w->setVisible(keys);
    // setText fires TextBox_Change, so the working copy is filled by the same path as typing, not
    // copied directly.
    TextBox[0]->setText(m.Player1Name);
    TextBox[1]->setText(m.Player2Name);
    // Two children of the class chose their faces: the names are theirs, and the
    // teacher changes colours and keys.
    const bool byFaces = m.Class.partner() != nullptr;
    TextBox[0]->setReadOnly(byFaces);
    TextBox[1]->setReadOnly(byFaces);
    // Both key boxes are emptied first, so a key left from a cancelled opening is
    // never taken for the other player's.
    TextBox[2]->clear();
    TextBox[3]->clear();
    TextBox[2]->setText(keyText(m.Player1Key));
    TextBox[3]->setText(keyText(m.Player2Key));
    // Every colour button is enabled first, so a row disabled at an earlier showing does not stay
    // greyed; the two Option_Click calls below then disable each player's colour in the other's
    // column.
    for (int row = 0; row < ColourCount; ++row) {
        player1Colours[static_cast<std::size_t>(row)]->setEnabled(true);
        player2Colours[static_cast<std::size_t>(row)]->setEnabled(true);
    }
    // Stored colours outside the rows are clamped: a negative value becomes row 0, and one past
    // the end becomes the last row.
    const int c1 = std::clamp<int>(m.Player1Colour, 0, ColourCount - 1);
    const int c2 = std::clamp<int>(m.Player2Colour, 0, ColourCount - 1);
    player1Colours[static_cast<std::size_t>(c1)]->setChecked(true);
    Option_Click(1, c1);
    player2Colours[static_cast<std::size_t>(c2)]->setChecked(true);
    Option_Click(2, c2);

    // Focus goes to the first empty box in the order name 1, key 1, name 2, key 2, skipping key
    // boxes while keys are not asked; if all are filled, it stays on name 1. With both names set
    // and only key 2 empty, it lands on box 3.
    QLineEdit *focus = TextBox[0];
    for (QLineEdit *box : {TextBox[0], TextBox[2], TextBox[1], TextBox[3]}) {
        if ((keys || (box != TextBox[2] && box != TextBox[3])) && box->text().isEmpty()) {
            focus = box;
            break;
        }
    }
    focus->setFocus();
    if (m.Player1Name.isEmpty())
        m.PlaySoundFile(QStringLiteral("FG003.wav"));
    updateOk();
}

// Only key presses on the four boxes are routed here; returning true swallows the key.
bool PlayersDialog::eventFilter(QObject *watched, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        for (int i = 0; i < 4; ++i) {
            if (watched != TextBox[static_cast<std::size_t>(i)])
                continue;
            auto *k = static_cast<QKeyEvent *>(e);
            return i < 2 ? nameBoxKey(i, k->text(), k->key()) : keyBoxKey(i, k->text(), k->key());
        }
    }
    return ModalBox::eventFilter(watched, e);
}

bool PlayersDialog::nameBoxKey(int i, const QString &typed, int key) {
    QLineEdit *box = TextBox[static_cast<std::size_t>(i)];
    // Enter moves forward: name 1 goes to key 1 when keys are asked, else to name 2; name 2 goes
    // to key 2, or presses OK if it is enabled, else goes back to name 1.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (i == 0) {
            (asksKeys() ? TextBox[2] : TextBox[1])->setFocus();
        } else if (asksKeys()) {
            TextBox[3]->setFocus();
        } else if (okButton->isEnabled()) {
            okClicked();
        } else {
            TextBox[0]->setFocus();
        }
        return true;
    }
    // A lower-case letter typed into an empty box or after a space goes in as a capital, so typing
    // "anne marie" gives "Anne Marie"; a read-only box gets nothing.
    if (typed.size() == 1 && isLower(typed.at(0)) && !box->isReadOnly()) {
        const QString text = box->text();
        if (text.isEmpty() || text.endsWith(QLatin1Char(' '))) {
            box->insert(typed.toUpper());
            return true;
        }
    }
    // Any other key falls through to the box's own handling.
    return false;
}

bool PlayersDialog::keyBoxKey(int i, const QString &typed, int key) {
    // Enter from key 1 goes to name 2 while it is still empty, else to key 2; from key 2 it
    // presses OK, or beeps if OK is disabled.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (i == 2)
            (TextBox[1]->text().isEmpty() ? TextBox[1] : TextBox[3])->setFocus();
        else if (okButton->isEnabled())
            okClicked();
        else
            beep();
        return true;
    }
    // Backspace is left to the box, so a key can be cleared and chosen again.
    if (key == Qt::Key_Backspace)
        return false;
    // Keys that type nothing (Tab, the arrows, Delete) are not typed keys.
    if (typed.isEmpty() || typed.at(0).unicode() < 32 || typed.at(0).unicode() == 127)
        return false;
    // Text of more than one character becomes a null QChar, which fails isUpper and beeps.
    QChar c = typed.size() == 1 ? typed.at(0) : QChar();
    if (isLower(c))
        c = c.toUpper();
    // Only A to Z is taken, with lower case folded up: typing "q" stores "Q", while typing "5"
    // beeps and is swallowed.
    if (!isUpper(c)) {
        beep();
        return true;
    }
    QLineEdit *box = TextBox[static_cast<std::size_t>(i)];
    // A box already holding a key keeps it and the new key is swallowed; the player must use
    // Backspace first.
    if (box->text().isEmpty())
        box->insert(QString(c));
    return true;
}

void PlayersDialog::TextBox_Change(int i) {
    QLineEdit *box = TextBox[static_cast<std::size_t>(i)];
    if (i == 0) {
        EditName1 = box->text();
    } else if (i == 1) {
        EditName2 = box->text();
    } else if (!refusing_) {
        QLineEdit *other = TextBox[static_cast<std::size_t>(i == 2 ? 3 : 2)];
        // Two equal non-empty keys are refused and the box just changed is emptied. The message
        // names the other player, taking the name confirmed in the shared state first, then the
        // one typed in that player's name box, else a generic phrase.
        if (!box->text().isEmpty() && box->text() == other->text()) {
            beep();
            const QString &confirmed = i == 2 ? m.Player2Name : m.Player1Name;
            const QString typed = TextBox[static_cast<std::size_t>(i == 2 ? 1 : 0)]->text();
            const QString who = !confirmed.isEmpty() ? confirmed
                                : !typed.isEmpty()   ? typed
                                                     : QStringLiteral("The other player");
            // The message opens without blocking and deletes itself on close; keyMessage_ is a
            // QPointer, so keyMessage() becomes null once the message has gone.
            auto *box2 = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Lirabel"),
                                         who + QStringLiteral(" chose that key."), QMessageBox::Ok, this);
            box2->setTextFormat(Qt::PlainText);
            box2->setWindowModality(Qt::ApplicationModal);
            box2->setAttribute(Qt::WA_DeleteOnClose);
            keyMessage_ = box2;
            box2->open();
            refusing_ = true;
            box->clear();
            refusing_ = false;
        }
        const QString t = box->text();
        // The key is stored as the character code of the box's text, or 0 when the box is empty,
        // as it is after a refusal.
        const qint16 code = t.isEmpty() ? 0 : static_cast<qint16>(t.at(0).unicode());
        (i == 2 ? EditKey1 : EditKey2) = code;
    } else {
        (i == 2 ? EditKey1 : EditKey2) = 0;
    }
    updateOk();
}

// Records the row as this player's colour and disables that row in the other player's column,
// enabling all the others, so the dialog cannot give both players one colour. Rows out of range
// are ignored.
void PlayersDialog::Option_Click(int player, int i) {
    if (i < 0 || i >= ColourCount)
        return;
    auto &others = player == 1 ? player2Colours : player1Colours;
    (player == 1 ? EditColour1 : EditColour2) = static_cast<qint16>(i);
    for (int row = 0; row < ColourCount; ++row)
        others[static_cast<std::size_t>(row)]->setEnabled(row != i);
}

// Clicking a bar acts like clicking its radio button, unless the other player holds that colour.
void PlayersDialog::ColourBar_Click(int player, int i) {
    QRadioButton *o = (player == 1 ? player1Colours : player2Colours)[static_cast<std::size_t>(i)];
    if (!o->isEnabled())
        return;
    o->setChecked(true);
    Option_Click(player, i);
}

void PlayersDialog::updateOk() {
    // A name of spaces only names nobody.
    bool ok = !EditName1.trimmed().isEmpty() && !EditName2.trimmed().isEmpty();
    // With keys asked, both key boxes must hold a key too.
    if (asksKeys())
        ok = ok && !TextBox[2]->text().isEmpty() && !TextBox[3]->text().isEmpty();
    okButton->setEnabled(ok);
}

void PlayersDialog::okClicked() {
    // Returns early while OK is disabled, so a direct call cannot store an incomplete copy.
    if (!okButton->isEnabled())
        return;
    // Names are stored trimmed: "  Anne " becomes "Anne".
    m.Player1Name = EditName1.trimmed();
    m.Player2Name = EditName2.trimmed();
    m.Player1Key = EditKey1;
    m.Player2Key = EditKey2;
    m.Player1Colour = EditColour1;
    m.Player2Colour = EditColour2;
    hideBox();
}

// Cancel leaves the shared state untouched; the next fill reloads the working copy from it.
void PlayersDialog::cancelClicked() {
    hideBox();
}

void PlayersDialog::beep() {
    ++beeps;
    QApplication::beep();
}

// Cuts to NameLength UTF-16 units and drops a trailing high surrogate, so a character outside the
// basic plane that the cut splits is removed whole.
QString playerName(const QString &childName) {
    QString name = childName.left(NameLength);
    if (!name.isEmpty() && name.back().isHighSurrogate())
        name.chop(1);
    return name;
}

PlayersDialog &Players::playersDialog() {
    // box_ is a QPointer, so if the dialog has been destroyed it reads null and a new dialog is
    // made.
    if (!box_)
        box_ = new PlayersDialog(m, parent_);
    return *box_;
}

void Players::open(bool askKeys, std::function<void()> then) {
    PlayersDialog &box = playersDialog();
    // An open while the dialog is showing is ignored, and its then never runs.
    if (box.isVisible())
        return;
    box.setAsksKeys(askKeys);
    box.showBox(std::move(then));
}

bool Players::byFaces() const {
    // Faces are asked only when a faces callback was given and a class is set.
    return faces_ && m.Class.hasClass();
}

// Fills only missing keys, avoiding the other player's: with Player2Key 'A' and Player1Key 0,
// player 1 gets 'L'; with both 0, player 1 gets 'A' and then player 2 'L'.
void Players::takeDefaultKeys() {
    if (m.Player1Key == 0)
        m.Player1Key = m.Player2Key == DefaultKey1 ? DefaultKey2 : DefaultKey1;
    if (m.Player2Key == 0)
        m.Player2Key = m.Player1Key == DefaultKey2 ? DefaultKey1 : DefaultKey2;
}

void Players::askFaces(bool keys, std::function<void(bool)> then) {
    const Child *first = m.Class.player(), *second = m.Class.partner();
    // With both a player and a partner already chosen in the class, their names are used and
    // nothing is shown.
    if (first && second) {
        m.Player1Name = playerName(first->name);
        m.Player2Name = playerName(second->name);
        if (keys)
            takeDefaultKeys();
        then(true);
        return;
    }
    // typedAt_ equals choices() only while no new choice has been made since the typed box settled
    // the players, so those players are reused unasked.
    if (typedAt_ == m.Class.choices() && known(keys)) {
        then(true);
        return;
    }
    WhoIsPlaying &who = faces_();
    // The first ask leaves nobody out.
    who.askForGame({});
    who.showBox([this, keys, then = std::move(then)]() mutable {
        const QString id = faces_().chosen();
        // The time from here on is hers; none, and nothing is kept.
        m.Class.choosePlayer(id);
        if (playerShown_)
            playerShown_();
        // When a player results, the second child is asked; otherwise the typed box opens.
        if (const Child *c = m.Class.player()) {
            m.Player1Name = playerName(c->name);
            askSecond(keys, std::move(then));
            return;
        }
        typedBox(keys, std::move(then));
    });
}

void Players::askSecond(bool keys, std::function<void(bool)> then) {
    // A class of one: no other face to offer.
    if (m.Class.children().size() < 2) {
        // Player 2 is cleared so the typed box opens with that name empty, while Player1Name keeps
        // the chosen child.
        m.Player2Name.clear();
        typedBox(keys, std::move(then));
        return;
    }
    WhoIsPlaying &who = faces_();
    // The first child is left out of the second ask.
    who.askForGame(m.Class.player()->id);
    who.showBox([this, keys, then = std::move(then)]() mutable {
        m.Class.choosePartner(faces_().chosen());
        const Child *c = m.Class.partner();
        // Without a partner, player 2's name is cleared and the typed box asks for it, with the
        // first child kept as player 1.
        m.Player2Name = c ? playerName(c->name) : QString();
        if (!c) {
            typedBox(keys, std::move(then));
            return;
        }
        if (keys)
            takeDefaultKeys();
        then(true);
    });
}

void Players::typedBox(bool keys, std::function<void(bool)> then) {
    // Once the dialog closes, the choices() count is saved only if the players are known, so
    // askFaces skips asking until it changes; then receives whether they are known, so a Cancel
    // with a name missing yields false.
    open(keys, [this, keys, then = std::move(then)] {
        if (known(keys))
            typedAt_ = m.Class.choices();
        then(known(keys));
    });
}

// Both names must be non-empty; when keys are asked, both keys must also be non-zero.
bool Players::known(bool keys) const {
    if (m.Player1Name.isEmpty() || m.Player2Name.isEmpty())
        return false;
    return !keys || (m.Player1Key != 0 && m.Player2Key != 0);
}

} // namespace lirabel
