#include "app/fitview.h"

#include "activities/frame.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace lirabel {

FitLayout fitLayout(QSize client, QSize page, QSize menu, int gap) {
    FitLayout l;
    if (page.isEmpty() || client.isEmpty())
        return l;
    const int gaps = menu.isEmpty() ? 0 : 2 * gap;
    const auto fits = [&](int room, int pageSide, int menuSide) {
        return double(std::max(1, room - gaps)) / (pageSide + menuSide);
    };
    // Beside: the pair as wide as the page and the menu; below: as tall.
    const double beside = std::min(fits(client.width(), page.width(), menu.width()),
                                   double(client.height()) / std::max(page.height(), menu.height()));
    const double below = std::min(fits(client.height(), page.height(), menu.height()),
                                  double(client.width()) / std::max(page.width(), menu.width()));
    const bool under = !menu.isEmpty() && below > beside;
    l.scale = under ? below : beside;
    const auto scaled = [&](QSize s) {
        return QSize(int(std::floor(s.width() * l.scale)), int(std::floor(s.height() * l.scale)));
    };
    const QSize shown = scaled(page), menuShown = scaled(menu);
    if (under) {
        const int pair = shown.height() + (menu.isEmpty() ? 0 : gap + menuShown.height());
        const int top = std::max(0, (client.height() - pair) / 2);
        l.page = QRect(QPoint(std::max(0, (client.width() - shown.width()) / 2), top), shown);
        l.menu = QPoint(std::max(0, (client.width() - menuShown.width()) / 2), top + shown.height() + gap);
        return l;
    }
    const int pair = shown.width() + (menu.isEmpty() ? 0 : gap + menuShown.width());
    const int left = std::max(0, (client.width() - pair) / 2);
    const int top = std::max(0, (client.height() - shown.height()) / 2);
    l.page = QRect(QPoint(left, top), shown);
    l.menu = QPoint(left + shown.width() + gap, std::max(0, std::min(top, client.height() - menuShown.height())));
    return l;
}

FitView::FitView(QWidget *client)
    : client_(client), scene_(new QGraphicsScene(client)), view_(new QGraphicsView(scene_, client)),
      stage_(new QWidget) {
    view_->setFrameShape(QFrame::NoFrame);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    view_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view_->setBackgroundBrush(client->palette().color(QPalette::Window));
    view_->hide();
    stage_->setAutoFillBackground(true);
    stage_->setPalette(client->palette());
    proxy_ = scene_->addWidget(stage_);
    // The stage has never been shown on its own: shown, it lives in the scene.
    proxy_->show();
}

FitView::~FitView() {
    // The window goes with the view: nothing is read for it any more.
    reports_ = false;
    if (active_)
        giveBack();
}

namespace {
// The pictures read from now on are read for the scale the page is shown at
// (SharedState::PageScale): the frame's, whose client the view stands in.
void showsAt(QWidget *client, double scale) {
    if (auto *frame = dynamic_cast<Frame *>(client->window()))
        frame->state().PageScale = scale;
}

// Reparented widgets are hidden by Qt: each keeps whether it was shown.
void moveTo(QWidget *w, QWidget *parent) {
    const bool shown = !w->isHidden();
    const QPoint at = w->pos();
    w->setParent(parent);
    w->move(at);
    w->setVisible(shown);
}
} // namespace

void FitView::take(const std::vector<QWidget *> &widgets, QSize page, const FitLayout &layout) {
    stage_->setFixedSize(page);
    for (QWidget *w : widgets)
        moveTo(w, stage_);
    scene_->setSceneRect(QRectF(QPointF(0, 0), QSizeF(page)));
    active_ = true;
    place(layout);
    view_->show();
    view_->raise();
}

void FitView::place(const FitLayout &layout) {
    layout_ = layout;
    view_->setGeometry(layout.page);
    view_->setTransform(QTransform::fromScale(layout.scale, layout.scale));
    if (reports_)
        showsAt(client_, layout.scale);
}

void FitView::giveBack() {
    view_->hide();
    if (reports_)
        showsAt(client_, 1);
    const QList<QWidget *> on = stage_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : on)
        moveTo(w, client_);
    active_ = false;
}

} // namespace lirabel
