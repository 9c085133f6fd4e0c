#pragma once
// The two kinds of control the windows are built from: a picture box (a
// background colour with a picture drawn at its top left, optionally framed) and
// a label that reports clicks. Positions are given in twips.

#include <QLabel>
#include <QPixmap>
#include <QWidget>

namespace lirabel {

// Windows with no caption of their own (the picture menu, the boxes): a blank
// title, or the window manager would show the program's name in their title bar.
void setBlankTitle(QWidget *window);

// Moves a shown top-level window so that its frame's top left is at `frameTopLeft`,
// pulled back where needed so that the whole frame, title bar included, lies on
// the available part of the screen it is placed on (the main window's when the
// spot is on no screen). A window not framed yet is placed again once the window
// manager has framed it.
void moveOntoScreen(QWidget *window, QPoint frameTopLeft, const QWidget *mainWindow);

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    void setPicture(const QPixmap &p);
    const QPixmap &picture() const { return picture_; }
    void clearPicture() { setPicture(QPixmap()); }
    void setBackColor(const QColor &c);
    QColor backColor() const { return back_; }
    void setBorder(bool on);
    bool border() const { return border_; }

    // Geometry in twips, kept exactly so the design's numbers read back unchanged.
    void setTwips(int left, int top, int width, int height);
    void setLeftTwips(int left) { setTwips(left, top_, width_, height_); }
    void setTopTwips(int top) { setTwips(left_, top, width_, height_); }
    void setWidthTwips(int width) { setTwips(left_, top_, width, height_); }
    int leftTwips() const { return left_; }
    int topTwips() const { return top_; }
    int widthTwips() const { return width_; }
    int heightTwips() const { return height_; }
    // The picture drawn at this many times its size (a box shown scaled).
    void setPaintScale(double s);
    // Something listens to its clicks: a picture the child may click (and so one
    // the keyboard reaches).
    bool clickable() const;

signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    QPixmap picture_;
    QColor back_{Qt::white};
    bool border_ = false;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    double paintScale_ = 1;
};

// Shows a box laid out in fixed places (a dialog) at s times its designed size:
// the box, every control's place and size, the fonts, icons and pictures. The
// design is remembered at the first call; s = 1 gives it back as designed.
void scaleBox(QWidget *box, double s);

class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget *parent = nullptr);
    // Content texts are never markup.
    void setPlain(const QString &text);

signals:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
};

} // namespace lirabel
