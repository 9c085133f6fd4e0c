#include "platform/soundplayer.h"

#include <QDeadlineTimer>
#include <QThread>

#include <optional>
#include <utility>

#include "platform/soundfile.h"
#include "platform/soundthread.h"

namespace lirabel {

namespace {

using detail::decode;
using detail::SoundFile;
using detail::SoundRequests;

// How long the player's destructor waits for the sound thread. Nothing there waits
// on the server, but a desktop may spawn one on first connection; past this the
// thread is abandoned rather than the program.
constexpr int kShutdownMs = 2000;

} // namespace

struct PcmSoundPlayer::Impl {
    const std::shared_ptr<SoundRequests> shared = std::make_shared<SoundRequests>();
    SoundRequests &status = *shared;
    QThread *thread = nullptr;

    explicit Impl(int keepOpenMs) {
        status.keepOpenMs = keepOpenMs;
        thread = QThread::create([keep = shared] { detail::runSoundThread(keep); });
        thread->setObjectName(QStringLiteral("lirabel sound"));
        thread->start();
    }

    ~Impl() {
        {
            std::lock_guard lock(status.m);
            status.quit = true;
        }
        status.wake();
        if (thread->wait(QDeadlineTimer(kShutdownMs)))
            delete thread; // else abandoned: destroying a running thread would abort the program
    }
};

PcmSoundPlayer::PcmSoundPlayer(int keepOpenMs) : d(std::make_unique<Impl>(keepOpenMs)) {
}

PcmSoundPlayer::~PcmSoundPlayer() = default;

void PcmSoundPlayer::play(const QString &path) {
    // Only the header and the first slice are read here. A file that cannot be
    // decoded is treated like a missing one: the request is dropped and whatever
    // plays goes on.
    std::unique_ptr<SoundFile> file = SoundFile::open(path);
    if (!file)
        return;
    {
        std::lock_guard lock(d->status.m);
        if (d->status.quit)
            return; // the sound thread could not start: silence
        d->status.sound = ++d->status.requested;
        // The file it replaces is closed below, outside the lock.
        std::swap(d->status.next, file);
    }
    d->status.wake();
}

void PcmSoundPlayer::stop() {
    std::unique_ptr<SoundFile> dropped;
    {
        std::lock_guard lock(d->status.m);
        if (d->status.quit)
            return;
        d->status.finished = ++d->status.requested;
        std::swap(d->status.next, dropped);
    }
    d->status.wake();
}

bool PcmSoundPlayer::isPlaying() const {
    std::lock_guard lock(d->status.m);
    return d->status.finished < d->status.requested;
}

qint64 PcmSoundPlayer::bytesDelivered() const {
    std::lock_guard lock(d->status.m);
    return d->status.deliveredFor == d->status.sound ? d->status.delivered : 0;
}

int PcmSoundPlayer::sinksCreated() const {
    std::lock_guard lock(d->status.m);
    return d->status.sinksCreated;
}

int PcmSoundPlayer::underflows() const {
    std::lock_guard lock(d->status.m);
    return d->status.underflows;
}

std::chrono::steady_clock::time_point PcmSoundPlayer::firstSamplesTime() const {
    std::lock_guard lock(d->status.m);
    return d->status.deliveredFor == d->status.sound ? d->status.firstSamples : std::chrono::steady_clock::time_point{};
}

QByteArray PcmSoundPlayer::decodeForTest(const QString &path, int *sampleRate, int *channels) {
    int rate = 0;
    int count = 0;
    std::optional<QByteArray> pcm = decode(path, &rate, &count);
    if (sampleRate)
        *sampleRate = rate;
    if (channels)
        *channels = count;
    return pcm ? std::move(*pcm) : QByteArray();
}

} // namespace lirabel
