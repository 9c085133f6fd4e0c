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
constexpr int FirstOwnRow = 6360, OwnRowHeight = 480;
int column(int left) {
    return (left - FirstColumn) / ColumnWidth;
}
} // namespace

TopicChooser::TopicChooser(SharedState &s, ChooserHost &h, QWidget *parent)
    : ModalBox(s.services.clock, parent), hold_(s.services.clock, HoldMs), m(s), host(h) {
    const int ownRows = int(m.OwnTopics.size() + 2) / 3;
    setUpBoxWindow(this, 9690 + 3 * ColumnShift, 6540 + ownRows * OwnRowHeight);
    setKeyboardReach(this, KeyboardReach::Box);
    for (int t = 0; t < TopicCount; ++t)
        addTopic(t, QString::fromUtf8(Topics[t].caption), QString::fromUtf8(Topics[t].tooltip), Topics[t].left,
                 Topics[t].top);
    // A teacher's own topics, in rows of three below the others.
    for (int k = 0; k < m.OwnTopics.size(); ++k)
        addTopic(TopicCount + k, m.OwnTopics[k].title, QString(), FirstColumn + (k % 3) * ColumnWidth,
                 FirstOwnRow + (k / 3) * OwnRowHeight);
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
    setLeavesBox(cancelButton);
    connect(okButton, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancelClicked(); });
}

void TopicChooser::addTopic(int t, const QString &caption, const QString &tooltip, int left, int top) {
    QFont captionFont(QStringLiteral("Comic Sans MS"));
    captionFont.setPointSize(12);
    captionFont.setBold(true);
    auto *l = new ClickLabel(this);
    l->setFont(captionFont);
    l->setText(caption);
    l->setToolTip(tooltip);
    l->adjustSize();
    left += (column(left) + 1) * ColumnShift;
    const QRect r = twipsRect(left, top, 0, 375);
    l->setGeometry(r.x(), r.y(), l->sizeHint().width(), r.height());
    auto *picture = new PictureBox(this);
    picture->setTwips(left - ColumnShift, top - (PictureHeight - 375) / 2, PictureWidth, PictureHeight);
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
    if (t < TopicCount) {
        FileTitle[t] = l;
        topicPictures[t] = picture;
    } else {
        ownTitles.append(l);
        ownPictures.append(picture);
    }
}

int TopicChooser::topicCount() const {
    return TopicCount + int(ownTitles.size());
}

ClickLabel *TopicChooser::title(int t) const {
    return t < TopicCount ? FileTitle[t] : ownTitles.value(t - TopicCount);
}

PictureBox *TopicChooser::picture(int t) const {
    return t < TopicCount ? topicPictures[t] : ownPictures.value(t - TopicCount);
}

void TopicChooser::colourCaptions(int green) {
    for (int t = 0; t < topicCount(); ++t) {
        QPalette pal = title(t)->palette();
        pal.setColor(QPalette::WindowText, t == green ? QColor(0, 128, 0) : QColor(Qt::black));
        title(t)->setPalette(pal);
    }
}

bool TopicChooser::eventFilter(QObject *watched, QEvent *event) {
    // A press held on a topic loads it: a child on a touch board may not manage a
    // double tap. Any release before the moment has passed is an ordinary click.
    const QEvent::Type type = event->type();
    // The keyboard's frame on a topic's picture says its title as a click does;
    // Space or Enter loads it.
    if (type == keyboardFramedEvent() || type == keyboardPressEvent()) {
        int t = 0;
        while (t < topicCount() && watched != picture(t))
            ++t;
        if (t == topicCount())
            return false;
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
            for (int t = 0; t < topicCount(); ++t)
                if (watched == title(t) || watched == picture(t)) {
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
    const QString path = t < TopicCount ? m.PicturesPath + QStringLiteral("Menu/") + QString::fromLatin1(Topics[t].code)
                                        : m.OwnTopics[t - TopicCount].folder + QStringLiteral("Pictures/Menu/") +
                                              m.OwnTopics[t - TopicCount].code;
    QPixmap p = m.LoadPicture(path + QStringLiteral(".bmp"), (QSizeF(size) * scale).toSize(), false);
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
        for (int t = 0; t < topicCount(); ++t)
            picture(t)->setPicture(menuPicture(t, shownSize::fromTwips(PictureWidth, PictureHeight)));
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
    if (t < TopicCount)
        m.PlaySoundFile(QStringLiteral("Menu/Title%1.wav").arg(t));
    else if (const QString &code = m.OwnTopics[t - TopicCount].code;
             !m.PlaySoundFile(QStringLiteral("Menu/") + code + QStringLiteral(".wav")))
        m.SpeakText(title(t)->text()); // her title, in the synthetic voice until she records it
    okButton->setEnabled(true);
    okButton->setFocus();
}

void TopicChooser::FileTitle_DblClick(int t) {
    hold_.setEnabled(false);
    m.TopicTitle = title(t)->text();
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
    if (m.TopicIndex >= 0 && m.TopicIndex < topicCount())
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
