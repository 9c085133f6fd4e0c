#include "app/keyboardfocus.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

#include "app/fitview.h"
#include "app/mainform.h"
#include "app/picturemenu.h"
#include "core/keyboardreach.h"
#include "core/widgets.h"

namespace lirabel {

namespace {

// A step of the switch scanning.
constexpr int ScanMs = 1500;

// The frame drawn over the focused target: thick enough to be seen on a projector
// from the back of a classroom, with a dark inner edge so it shows on any picture.
class FocusFrame : public QWidget {
public:
    explicit FocusFrame(QWidget *parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(QStringLiteral("keyboardFocusFrame"));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        const int thick = std::clamp(std::min(width(), height()) / 12, 4, 10);
        const QRect r = rect();
        p.fillRect(r.left(), r.top(), r.width(), thick, Outer);
        p.fillRect(r.left(), r.bottom() - thick + 1, r.width(), thick, Outer);
        p.fillRect(r.left(), r.top(), thick, r.height(), Outer);
        p.fillRect(r.right() - thick + 1, r.top(), thick, r.height(), Outer);
        p.setPen(QPen(Qt::black, 2));
        p.drawRect(r.adjusted(thick, thick, -thick - 1, -thick - 1));
    }

private:
    static inline const QColor Outer{255, 120, 0};
};

bool isClickable(const QWidget *w) {
    if (const auto *p = qobject_cast<const PictureBox *>(w))
        return p->clickable();
    return qobject_cast<const QAbstractButton *>(w) != nullptr;
}

// Shown, enabled, not left out, and reached by a mouse click somewhere on it:
// at its centre or the middle of a quarter (a caption strip laid over a picture
// covers part of it, another control all of it).
bool takesPart(QWidget *w) {
    if (!w->isVisible() || !w->isEnabled() || keyboardReach(w) == KeyboardReach::LeftOut || !isClickable(w))
        return false;
    QWidget *window = w->window();
    const int x = w->width(), y = w->height();
    for (const QPoint at : {QPoint(x / 2, y / 2), QPoint(x / 4, y / 4), QPoint(3 * x / 4, y / 4),
                            QPoint(x / 4, 3 * y / 4), QPoint(3 * x / 4, 3 * y / 4)}) {
        QWidget *hit = window->childAt(w->mapTo(window, at));
        if (hit == w || (hit && w->isAncestorOf(hit) && !isClickable(hit)))
            return true;
    }
    return false;
}

// The first piece of a picture taken as one that takes part; null when none does.
QWidget *firstPiece(const QWidget *whole) {
    for (QWidget *w : whole->findChildren<QWidget *>())
        if (takesPart(w))
            return w;
    return nullptr;
}

// What the keyboard frames for a control that takes part: the control, or the
// picture of pieces it belongs to.
QWidget *framedFor(QWidget *w, const QWidget *pages) {
    for (QWidget *up = w->parentWidget(); up && up != pages; up = up->parentWidget())
        if (keyboardReach(up) == KeyboardReach::AsOne && up->isVisible() && up->isEnabled())
            return up;
    return w;
}

// The targets among `root`'s controls, but those under `skip`.
std::vector<QWidget *> targetsIn(const QWidget *root, const QWidget *skip) {
    std::vector<QWidget *> targets;
    for (QWidget *w : root->findChildren<QWidget *>())
        if (!(skip && skip->isAncestorOf(w)) && takesPart(w))
            if (QWidget *t = framedFor(w, root); std::find(targets.begin(), targets.end(), t) == targets.end())
                targets.push_back(t);
    return targets;
}

// A control keys are typed into: the keys stay its own.
bool takesText(const QWidget *w) {
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

// Reading order: top to bottom, then left to right.
void sortForReading(std::vector<QWidget *> &targets) {
    auto place = [](const QWidget *w) { return w->mapToGlobal(QPoint(0, 0)); };
    std::stable_sort(targets.begin(), targets.end(), [&](const QWidget *a, const QWidget *b) {
        const QPoint pa = place(a), pb = place(b);
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
}

} // namespace

KeyboardFocus::KeyboardFocus(MainForm &form)
    : f(form), scan_(f.makeTimer(this, QStringLiteral("switchScan"), ScanMs, [this] { scanStep(); })) {
    // With the other options for non-readers, before the class's items.
    scanningItem_ = new QAction(QStringLiteral("Switch scanning"), f.mnuSettings);
    f.mnuSettings->insertAction(f.classItems, scanningItem_);
    scanningItem_->setCheckable(true);
    scanningItem_->setChecked(f.state().SwitchScanning);
    connect(scanningItem_, &QAction::triggered, this, [this] {
        setScanning(scanningItem_->isChecked());
        f.state().SaveSettings();
    });
    // The mark follows the option, read from the settings after this was made.
    connect(f.mnuSettings, &QMenu::aboutToShow, this, [this] { scanningItem_->setChecked(f.state().SwitchScanning); });
    scan_.setEnabled(f.state().SwitchScanning);
    qApp->installEventFilter(this);
}

KeyboardFocus::~KeyboardFocus() {
    qApp->removeEventFilter(this);
    delete frame_.data();
}

QWidget *KeyboardFocus::focused() const {
    return shown_ && target_ && frame_ && frame_->isVisible() ? target_.data() : nullptr;
}

void KeyboardFocus::timersStopped() {
    if (f.state().SwitchScanning)
        scan_.setEnabled(true);
}

void KeyboardFocus::setScanning(bool on) {
    f.state().SwitchScanning = on;
    scan_.setEnabled(on);
}

std::vector<QWidget *> KeyboardFocus::pageTargets() const {
    std::vector<QWidget *> targets = targetsIn(f.page(Page::Title)->parentWidget(), f.pictureMenu());
    sortForReading(targets);
    return targets;
}

QWidget *KeyboardFocus::box() const {
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() && keyboardReach(modal) == KeyboardReach::Box ? modal : nullptr;
}

std::vector<QWidget *> KeyboardFocus::boxTargets() const {
    std::vector<QWidget *> targets;
    if (const QWidget *b = box())
        targets = targetsIn(b, nullptr);
    sortForReading(targets);
    return targets;
}

std::vector<QWidget *> KeyboardFocus::menuTargets() const {
    std::vector<QWidget *> targets;
    if (const PictureMenu *menu = f.pictureMenu(); menu && menu->isVisible())
        for (PictureBox *b : menu->Button)
            if (b->isVisible() && b->isEnabled())
                targets.push_back(b);
    return targets;
}

bool KeyboardFocus::inMenu() const {
    const PictureMenu *menu = f.pictureMenu();
    return target_ && menu && menu->isAncestorOf(target_);
}

std::vector<QWidget *> KeyboardFocus::areaTargets() const {
    if (box())
        return boxTargets();
    if (inMenu())
        if (std::vector<QWidget *> menu = menuTargets(); !menu.empty())
            return menu;
    return pageTargets();
}

QWidget *KeyboardFocus::current(const std::vector<QWidget *> &targets) const {
    return target_ && std::find(targets.begin(), targets.end(), target_.data()) != targets.end() ? target_.data()
                                                                                                 : nullptr;
}

void KeyboardFocus::showOn(QWidget *target) {
    const bool moved = target_ != target || !shown_;
    target_ = target;
    if (!inMenu() && !box())
        pageTarget_ = target;
    if (!frame_)
        frame_ = new FocusFrame(target);
    else if (frame_->parentWidget() != target)
        frame_->setParent(target);
    frame_->setGeometry(target->rect());
    frame_->show();
    frame_->raise();
    shown_ = true;
    // In a box the framed button takes the focus too, for the keys to come from it.
    if (box() && target->focusPolicy() & Qt::TabFocus)
        target->setFocus(Qt::OtherFocusReason);
    if (moved) {
        QEvent framed(keyboardFramedEvent());
        QCoreApplication::sendEvent(target, &framed);
    }
}

void KeyboardFocus::hideFrame() {
    shown_ = false;
    if (frame_)
        frame_->hide();
}

void KeyboardFocus::move(Direction d) {
    const std::vector<QWidget *> targets = areaTargets();
    QWidget *from = current(targets);
    if (!from)
        return;
    const bool across = d == Direction::Left || d == Direction::Right;
    const QRect r0(from->mapToGlobal(QPoint(0, 0)), from->size());
    // The nearest in the arrow's direction among those in line with the framed
    // one (in its row or column, overlapping it by a quarter at least: a row
    // set half a picture aside still counts); failing that, the nearest
    // anywhere ahead, a step aside counting twice a step ahead.
    QWidget *best = nullptr;
    bool bestInLine = false;
    long long bestScore = 0;
    for (QWidget *w : targets) {
        const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
        const QPoint v = r.center() - r0.center();
        const int ahead = d == Direction::Right  ? v.x()
                          : d == Direction::Left ? -v.x()
                          : d == Direction::Down ? v.y()
                                                 : -v.y();
        if (w == from || ahead <= 0)
            continue;
        const int aside = across ? std::abs(v.y()) : std::abs(v.x());
        const int overlap = across ? std::min(r.bottom(), r0.bottom()) - std::max(r.top(), r0.top()) + 1
                                   : std::min(r.right(), r0.right()) - std::max(r.left(), r0.left()) + 1;
        const int smaller = across ? std::min(r.height(), r0.height()) : std::min(r.width(), r0.width());
        const bool inLine = 4 * overlap >= smaller;
        const long long score = inLine ? ahead * 100000LL + aside : ahead + 2LL * aside;
        if (!best || (inLine && !bestInLine) || (inLine == bestInLine && score < bestScore)) {
            best = w;
            bestInLine = inLine;
            bestScore = score;
        }
    }
    if (best)
        showOn(best);
}

void KeyboardFocus::tab(bool forward) {
    const std::vector<QWidget *> menu = menuTargets();
    const std::vector<QWidget *> page = pageTargets();
    // From the menu, back to the picture last framed on the page at once.
    if (inMenu() && shown_ && current(menu) && !page.empty()) {
        const bool there = std::find(page.begin(), page.end(), pageTarget_.data()) != page.end();
        showOn(pageTarget_ && there ? pageTarget_.data() : page.front());
        return;
    }
    showOn(forward ? menu.front() : menu.back());
}

void KeyboardFocus::step(const std::vector<QWidget *> &targets, bool forward) {
    if (targets.empty())
        return;
    const auto at = std::find(targets.begin(), targets.end(), current(targets));
    if (at == targets.end())
        showOn(forward ? targets.front() : targets.back());
    else if (forward)
        showOn(at + 1 == targets.end() ? targets.front() : *(at + 1));
    else
        showOn(at == targets.begin() ? targets.back() : *(at - 1));
}

void KeyboardFocus::press() {
    QWidget *t = keyboardReach(target_) == KeyboardReach::AsOne ? firstPiece(target_) : target_.data();
    // Unless the box has done what the press stands for (and accepted it), a click.
    QEvent pressed(keyboardPressEvent());
    pressed.ignore();
    QCoreApplication::sendEvent(target_, &pressed);
    if (!pressed.isAccepted()) {
        if (auto *p = qobject_cast<PictureBox *>(t))
            emit p->clicked();
        else if (auto *b = qobject_cast<QAbstractButton *>(t))
            b->click();
    }
    // The child has just chosen: the next step comes a whole step later.
    if (f.state().SwitchScanning && scan_.enabled()) {
        scan_.setEnabled(false);
        scan_.setEnabled(true);
    }
}

void KeyboardFocus::scanStep() {
    if (!f.state().SwitchScanning) {
        scan_.setEnabled(false);
        return;
    }
    if ((QApplication::activeModalWidget() && !box()) || !f.isVisible())
        return;
    step(scanTargets(), true);
}

std::vector<QWidget *> KeyboardFocus::scanTargets() const {
    if (box())
        return boxTargets();
    std::vector<QWidget *> targets = pageTargets();
    // Where a child chooses what to play, the menu's buttons come after the pictures.
    if (f.state().CurrentActivity == Activity::Words)
        for (QWidget *b : menuTargets())
            targets.push_back(b);
    return targets;
}

bool KeyboardFocus::handleKey(QWidget *receiver, int key, bool shift, bool autoRepeat) {
    // The main window, the floating picture menu, or the page's stage while the
    // page is shown scaled.
    const QWidget *window = receiver->window();
    const PictureMenu *menu = f.pictureMenu();
    const FitView *fit = f.fitView();
    const bool ours = window == &f || (menu && window == menu) || (fit && window == fit->stage());
    if (QWidget *b = box()) {
        if ((window != b && !ours) || takesText(receiver))
            return false;
    } else if (QApplication::activeModalWidget() || !ours) {
        return false;
    }
    // Letters, and what Ctrl makes, are never taken: Snap's players' keys (A to
    // Z) and whatever a unit reads in keyPressed go on to the window's handler.
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const std::vector<QWidget *> targets = areaTargets();
        if (targets.empty())
            return false;
        if (!shown_ || !current(targets)) {
            QWidget *start = current(targets);
            if (!start && pageTarget_ && std::find(targets.begin(), targets.end(), pageTarget_.data()) != targets.end())
                start = pageTarget_;
            showOn(start ? start : targets.front());
            return true;
        }
        move(key == Qt::Key_Left    ? Direction::Left
             : key == Qt::Key_Right ? Direction::Right
             : key == Qt::Key_Up    ? Direction::Up
                                    : Direction::Down);
        return true;
    }
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (!shown_ || !target_ || !current(areaTargets())) {
            // Enter presses the box's button the program gave the focus to (OK once
            // a topic is chosen, "Oui"), as a click would; otherwise, and always for
            // Space, the first press in a box shows where the frame is: nothing
            // unseen that leaves the box unanswered is pressed.
            if (QWidget *b = box(); b && key != Qt::Key_Space) {
                auto *focused = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
                if (focused && b->isAncestorOf(focused) && focused->isEnabled() && !leavesBox(focused))
                    return false;
            }
            const std::vector<QWidget *> targets = boxTargets();
            if (targets.empty())
                return false;
            showOn(targets.front());
            return true;
        }
        // A switch held down clicks once.
        if (!autoRepeat)
            press();
        return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (box()) {
            const std::vector<QWidget *> targets = boxTargets();
            const bool forward = key == Qt::Key_Tab && !shift;
            // Before the frame has shown, Tab goes on from the button with the
            // focus, as it always has.
            const auto at = std::find(targets.begin(), targets.end(), QApplication::focusWidget());
            if ((!shown_ || !current(targets)) && at != targets.end())
                showOn(forward ? (at + 1 == targets.end() ? targets.front() : *(at + 1))
                               : (at == targets.begin() ? targets.back() : *(at - 1)));
            else
                step(targets, forward);
            return true;
        }
        if (menuTargets().empty())
            return false;
        tab(key == Qt::Key_Tab && !shift);
        return true;
    default:
        return false;
    }
}

bool KeyboardFocus::eventFilter(QObject *watched, QEvent *e) {
    if (e->type() == QEvent::MouseButtonPress && shown_) {
        hideFrame();
    } else if (e->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *k = static_cast<QKeyEvent *>(e);
        const Qt::KeyboardModifiers mods = k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        if (mods == Qt::NoModifier && handleKey(static_cast<QWidget *>(watched), k->key(),
                                                k->modifiers().testFlag(Qt::ShiftModifier), k->isAutoRepeat()))
            return true;
    }
    return QObject::eventFilter(watched, e);
}

} // namespace lirabel
