#include "topics/topicchooser.h"

#include <QPushButton>

#include "core/state.h"
#include "core/widgets.h"
#include "platform/desktop.h"

namespace lirabel {

TopicChooser::TopicChooser(SharedState &s, ChooserHost &h, QWidget *parent)
    : ModalBox(s.services.clock, parent), m(s), host(h) {
    setUpBoxWindow(this, 9690, 6540);

    QFont captionFont(QStringLiteral("Comic Sans MS"));
    captionFont.setPointSize(12);
    captionFont.setBold(true);
    for (int t = 0; t < TopicCount; ++t) {
        auto *l = new ClickLabel(this);
        l->setFont(captionFont);
        l->setText(QString::fromUtf8(Topics[t].caption));
        l->setToolTip(QString::fromUtf8(Topics[t].tooltip));
        l->adjustSize();
        const QRect r = twipsRect(Topics[t].left, Topics[t].top, 0, 375);
        l->setGeometry(r.x(), r.y(), l->sizeHint().width(), r.height());
        l->setCursor(Qt::PointingHandCursor);
        connect(l, &ClickLabel::clicked, this, [this, t] { FileTitle_Click(t); });
        connect(l, &ClickLabel::doubleClicked, this, [this, t] { FileTitle_DblClick(t); });
        FileTitle[t] = l;
    }
    DemoPicture = new PictureBox(this);
    DemoPicture->setTwips(3360, 120, 2490, 1800);
    DemoPicture->setBackColor(palette().color(QPalette::Base));

    auto button = [&](const char *caption, int left) {
        return addBoxButton(this, QString::fromLatin1(caption), left, 5280, QColor(0, 192, 192));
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

void TopicChooser::showChooser(std::function<void()> whenHidden) {
    PreviousTopicIndex = m.TopicIndex;
    showBox(std::move(whenHidden));
}

void TopicChooser::fill() {
    colourCaptions(m.TopicIndex); // all black, the topic in force green
    DemoPicture->clearPicture();
    if (m.TopicIndex >= 0) {
        // Not counted in the topic's budget: the topic it shows is not loaded.
        DemoPicture->setPicture(
            m.LoadPicture(m.PicturesPath + QStringLiteral("Menu/") + m.TopicCode + QStringLiteral(".bmp"),
                          shownSize::MenuPicture, false));
        okButton->setEnabled(true);
    } else {
        okButton->setEnabled(false);
    }
}

void TopicChooser::FileTitle_Click(int t) {
    m.TopicIndex = static_cast<qint16>(t);
    host.SelectTopic();
    DemoPicture->setPicture(
        m.LoadPicture(m.PicturesPath + QStringLiteral("Menu/") + m.TopicCode + QStringLiteral(".bmp"),
                      shownSize::MenuPicture, false));
    colourCaptions(t);
    m.PlaySoundFile(QStringLiteral("Menu/Title%1.wav").arg(t));
    okButton->setEnabled(true);
    okButton->setFocus();
}

void TopicChooser::FileTitle_DblClick(int t) {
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
