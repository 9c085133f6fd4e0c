#pragma once
// The splash window: shown at start, it hands over to the main window after
// 2000 ms.

#include <QWidget>

#include "platform/timer.h"

class QLabel;

namespace lirabel {

class Program;
class PictureBox;

class StartForm : public QWidget {
    Q_OBJECT
public:
    explicit StartForm(Program &m);

    PictureBox *splash = nullptr;
    QLabel *title = nullptr;
    QLabel *notice = nullptr;
    Timer handOverTimer;

protected:
    bool event(QEvent *e) override;

private:
    void handOver();
    bool loadingQueued_ = false;
    Program &m;
};

} // namespace lirabel
