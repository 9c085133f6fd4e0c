#include "topics/topicchooser.h"

#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>

#include "core/keyboardreach.h"
#include "core/state.h"
#include "core/widgets.h"
#include "platform/desktop.h"

namespace lirabel {

namespace {
// Each column makes room for its pictures: a picture, a gap, then the caption.
constexpr int PictureWidth = 645, PictureHeight = 465, PictureGap = 60;
constexpr int ColumnShift = PictureWidth + PictureGap;
constexpr int ColumnWidth = 3000, FirstColumn = 360;
int column(int left) {
    return (left - FirstColumn) / ColumnWidth;
}
} // namespace

TopicChooser::TopicChooser(SharedState &s, ChooserHost &h, QWidget *parent)
    : ModalBox(s.services.clock, parent), hold_(s.services.clock, HoldMs), m(s), host(h) {
    setUpBoxWindow(this, 9690 + 3 * ColumnShift, 6540);
    setKeyboardReach(this, KeyboardReach::Box);

    QFont captionFont(QStringLiteral("Comic Sans MS"));
    captionFont.setPointSize(12);
    captionFont.setBold(true);
    for (int t = 0; t < TopicCount; ++t) {
        auto *l = new ClickLabel(this);
        l->setFont(captionFont);
        l->setText(QString::fromUtf8(Topics[t].caption));
        l->setToolTip(QString::fromUtf8(Topics[t].tooltip));
        l->adjustSize();
        const int left = Topics[t].left + (column(Topics[t].left) + 1) * ColumnShift;
        const QRect r = twipsRect(left, Topics[t].top, 0, 375);
        l->setGeometry(r.x(), r.y(), l->sizeHint().width(), r.height());
        auto *picture = new PictureBox(this);
        picture->setTwips(left - ColumnShift, Topics[t].top - (PictureHeight - 375) / 2, PictureWidth, PictureHeight);
        picture->setBackColor(palette().color(QPalette::Window));
        picture->setToolTip(l->toolTip());
        for (QWidget *w : {static_cast<QWidget *>(l), static_cast<QWidget *>(picture)}) {
            w->setCursor(Qt::PointingHandCursor);
            w->installEventFilter(this);
        }
        connect(l, &ClickLabel::clicked, this, [this, t] { FileTitle_Click(t); });
        connect(l, &ClickLabel::doubleClicked, this, [this, t] { FileTitle_DblClick(t); });
        connect(picture, &PictureBox::clicked, this, [this, t] { FileTitle_Click(t); });
        connect(picture, &PictureBox::doubleClicked, this, [this, t] { FileTitle_DblClick(t); });
        FileTitle[t] = l;
        topicPictures[t] = picture;
    }
    DemoPicture = new PictureBox(this);
    DemoPicture->setTwips(3360 + 2 * ColumnShift, 120, 2490, 1800);
    DemoPicture->setBackColor(palette().color(QPalette::Base));

    hold_.setHandler([this] {
        hold_.setEnabled(false);
        if (isVisible() && heldTopic_ >= 0)
            FileTitle_DblClick(heldTopic_);
        heldTopic_ = -1;
    });

    auto button = [&](const char *caption, int left) {
        return addBoxButton(this, QString::fromLatin1(caption), left + 3 * ColumnShift, 5280, QColor(0, 192, 192));
    };
    okButton = button("OK", 6360);
    okButton->setEnabled(false);
    cancelButton = button("Cancel", 8040);
    connect(okButton, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancelClicked(); });
}

void TopicChooser::colourCaptions(int green) {
    for (int t = 0; t < TopicCount; ++t) {
        QPalette pal = FileTitle[t]->palette();
        pal.setColor(QPalette::WindowText, t == green ? QColor(0, 128, 0) : QColor(Qt::black));
        FileTitle[t]->setPalette(pal);
    }
}

bool TopicChooser::eventFilter(QObject *watched, QEvent *event) {
    // A press held on a topic loads it: a child on a touch board may not manage a
    // double tap. Any release before the moment has passed is an ordinary click.
    const QEvent::Type type = event->type();
    // The keyboard's frame on a topic's picture says its title as a click does;
    // Space or Enter loads it.
    if (type == keyboardFramedEvent() || type == keyboardPressEvent()) {
        const auto *at = std::find(topicPictures.begin(), topicPictures.end(), watched);
        if (at == topicPictures.end())
            return false;
        const int t = int(at - topicPictures.begin());
        event->accept();
        if (type == keyboardFramedEvent())
            FileTitle_Click(t);
        else
            FileTitle_DblClick(t);
        return true;
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
        hold_.setEnabled(false);
        heldTopic_ = -1;
        if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            for (int t = 0; t < TopicCount; ++t)
                if (watched == FileTitle[t] || watched == topicPictures[t]) {
                    heldTopic_ = t;
                    hold_.setEnabled(true);
                }
    }
    return ModalBox::eventFilter(watched, event);
}

QPixmap TopicChooser::menuPicture(int t, QSize size) const {
    // Read at the size the box is shown at (scaled for a class's screen) and
    // marked so, so that it stays sharp where the box draws it scaled.
    // Not counted in the topic's budget: the topic it shows is not loaded.
    const double scale = ModalBox::boxScale();
    QPixmap p = m.LoadPicture(m.PicturesPath + QStringLiteral("Menu/") + QString::fromLatin1(Topics[t].code) +
                                  QStringLiteral(".bmp"),
                              (QSizeF(size) * scale).toSize(), false);
    // As many times its size as it was read larger than the box: a picture no
    // larger than the box as designed keeps its size (and is drawn enlarged).
    if (!p.isNull())
        p.setDevicePixelRatio(std::max({1.0, double(p.width()) / size.width(), double(p.height()) / size.height()}));
    return p;
}

void TopicChooser::showChooser(std::function<void()> whenHidden) {
    PreviousTopicIndex = m.TopicIndex;
    showBox(std::move(whenHidden));
}

void TopicChooser::fill() {
    colourCaptions(m.TopicIndex); // all black, the topic in force green
    DemoPicture->clearPicture();
    hold_.setEnabled(false);
    if (picturesScale_ != ModalBox::boxScale()) {
        picturesScale_ = ModalBox::boxScale();
        for (int t = 0; t < TopicCount; ++t)
            topicPictures[t]->setPicture(menuPicture(t, shownSize::fromTwips(PictureWidth, PictureHeight)));
    }
    if (m.TopicIndex >= 0) {
        DemoPicture->setPicture(menuPicture(m.TopicIndex, shownSize::MenuPicture));
        okButton->setEnabled(true);
    } else {
        okButton->setEnabled(false);
    }
}

void TopicChooser::FileTitle_Click(int t) {
    m.TopicIndex = static_cast<qint16>(t);
    host.SelectTopic();
    DemoPicture->setPicture(menuPicture(t, shownSize::MenuPicture));
    colourCaptions(t);
    m.PlaySoundFile(QStringLiteral("Menu/Title%1.wav").arg(t));
    okButton->setEnabled(true);
    okButton->setFocus();
}

void TopicChooser::FileTitle_DblClick(int t) {
    hold_.setEnabled(false);
    m.TopicTitle = FileTitle[t]->text();
    m.TopicIndex = static_cast<qint16>(t);
    host.SelectTopic();
    const bool loaded = host.LoadTopic();
    auto finish = [this] {
        host.topicTaken();
        hideBox();
    };
    if (loaded) {
        finish();
    } else {
        // The chooser closes once the message has been read.
        host.ShowMessage(host.topicHasNoWords() ? QStringLiteral("This topic has no words.")
                                                : QStringLiteral("There was an error loading the file!"),
                         finish);
    }
}

void TopicChooser::okClicked() {
    DemoPicture->clearPicture();
    if (m.TopicIndex >= 0 && m.TopicIndex < TopicCount)
        FileTitle_DblClick(m.TopicIndex);
}

void TopicChooser::cancelClicked() {
    m.TopicCancelled = true;
    m.TopicIndex = PreviousTopicIndex;
    host.SelectTopic();
    DemoPicture->clearPicture();
    hideBox();
}

} // namespace lirabel
