#pragma once
// Fit to screen: in a window that fills its screen, the page and everything on it
// (its controls, its pictures, the caption strip) are shown scaled as one, to the
// largest size that fits beside the docked picture menu. The widgets move onto a
// stage that a graphics view shows scaled; they come back to the window, as they
// were, when the window is restored or the option is turned off.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

class QGraphicsProxyWidget;
class QGraphicsScene;
class QGraphicsView;
class QWidget;

namespace lirabel {

// Where the scaled page and the docked picture menu stand in the window's client
// area, in its pixels. The menu is scaled with the page.
struct FitLayout {
    double scale = 1;
    QRect page;
    QPoint menu;
};

// The page (of size `page`) and the menu (of size `menu` as designed, empty for
// none) scaled as one, uniformly, to the largest size that fits the client with
// a gap on each side of the menu: the menu beside the page, level with its top
// (moved up as far as it must to stay whole), or on a screen taller than wide
// below it where that shows the page larger. The page and the menu are centred
// as a pair.
FitLayout fitLayout(QSize client, QSize page, QSize menu, int gap);

class FitView {
public:
    explicit FitView(QWidget *client);
    ~FitView();
    FitView(const FitView &) = delete;
    FitView &operator=(const FitView &) = delete;

    bool active() const { return active_; }
    // Moves the widgets (children of the client, in their stacking order) onto the
    // stage, of the page's size, each as shown or hidden as it was, and shows the
    // stage scaled as the layout says.
    void take(const std::vector<QWidget *> &widgets, QSize page, const FitLayout &layout);
    // Also tells the frame's state the scale the page is now shown at, so that
    // pictures read from now on are read for it.
    void place(const FitLayout &layout);
    // Gives every widget back to the client, as shown or hidden as it was, in its
    // stacking order; their places are the caller's to set again. The page is
    // shown at its own size again (a scale of 1).
    void giveBack();

    QGraphicsView *view() const { return view_; }
    // The widget the page's controls stand on while fitted.
    QWidget *stage() const { return stage_; }
    double scale() const { return layout_.scale; }
    const FitLayout &layout() const { return layout_; }

private:
    QWidget *client_;
    QGraphicsScene *scene_;
    QGraphicsView *view_;
    QWidget *stage_;
    QGraphicsProxyWidget *proxy_ = nullptr;
    FitLayout layout_;
    bool active_ = false;
    // Whether the frame's state learns the scale (SharedState::PageScale).
    bool reports_ = true;
};

} // namespace lirabel
