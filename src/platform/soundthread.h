#pragma once
// The sound player's thread, and what the player and the thread share: the player
// makes numbered requests (a sound, or stop) and the thread acts on the newest one,
// so a burst of requests costs one stream, and a sound cut off stops counting at
// once. The thread runs a PulseAudio main loop of its own and one connection to the
// server, opened when a sound needs it and dropped when the server goes away, so
// that the next sound connects afresh to whatever server is there by then.

#include <QtGlobal>
#include <chrono>
#include <memory>
#include <mutex>

#include "platform/soundfile.h"

namespace lirabel::detail {

// What the caller's thread and the sound thread both see, under m.
struct SoundRequests {
    SoundRequests();
    ~SoundRequests();
    SoundRequests(const SoundRequests &) = delete;
    SoundRequests &operator=(const SoundRequests &) = delete;

    // Wakes the sound thread from its poll.
    void wake() const;
    // The request is over: ended, failed or stopped.
    void finish(int request);

    std::mutex m;
    int requested = 0; // newest play() or stop()
    int finished = 0;  // newest request that is over: ended, failed or stopped
    int sound = 0;     // newest play()
    int deliveredFor = 0;
    qint64 delivered = 0;
    std::chrono::steady_clock::time_point firstSamples{};
    int sinksCreated = 0;
    int underflows = 0;
    int keepOpenMs = 0;              // set before the sound thread starts
    std::unique_ptr<SoundFile> next; // the newest request's file; none for stop()
    bool quit = false;
    // Owned here, as play() writes to it until the player is gone and the thread
    // may outlive the player.
    const int wakeFd;
};

// The sound thread's body: plays what is requested until quit is set. Shared, so
// that a thread abandoned by its player never reads freed memory.
void runSoundThread(std::shared_ptr<SoundRequests> requests);

} // namespace lirabel::detail
