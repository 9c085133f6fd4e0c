// The toolkit floor: the least a Qt program with a window and a sound output costs
// here, for bench-app to set the program's figures beside.
//
//   toolkit-floor T0     (T0: the runner's CLOCK_MONOTONIC time in ms at the start)
//
// Shows a bare window of the splash's size, opens a PulseAudio playback stream on
// the default output (as the program's sound does) and prints "frame <ms from T0 to the window's first paint>", then,
// once the window is up and the stream has played a little, "rss <kB resident>".

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

#include <pulse/simple.h>

#include "../common/measure.h"

namespace {

using lirabel::bench::monotonicMs;
using lirabel::bench::residentKb;

class FirstPaint : public QWidget {
public:
    double paintedAt = -1;

protected:
    bool event(QEvent *e) override {
        if (e->type() == QEvent::Paint && paintedAt < 0)
            paintedAt = monotonicMs();
        return QWidget::event(e);
    }
};

} // namespace

int main(int argc, char **argv) {
    const double t0 = argc > 1 ? QByteArray(argv[1]).toDouble() : monotonicMs();
    QApplication app(argc, argv);
    FirstPaint window;
    window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    window.setFixedSize(435, 435);
    window.show();

    const pa_sample_spec format{PA_SAMPLE_S16LE, 22050, 1};
    pa_simple *out = pa_simple_new(nullptr, "toolkit-floor", PA_STREAM_PLAYBACK, nullptr, "floor", &format, nullptr,
                                   nullptr, nullptr);
    if (out) {
        const QByteArray silence(22050 / 10 * 2, '\0'); // a tenth of a second
        pa_simple_write(out, silence.constData(), size_t(silence.size()), nullptr);
    }

    lirabel::bench::waitUntil([&] { return window.paintedAt >= 0; }, 5000);
    std::printf("frame %.3f\n", window.paintedAt - t0);
    std::fflush(stdout);
    lirabel::bench::sleepInLoop(500);
    std::printf("rss %ld\n", residentKb());
    if (out)
        pa_simple_free(out);
    return 0;
}
