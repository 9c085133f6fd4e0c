#pragma once
// The recorder's connection to the sound server: libpulse's threaded main loop,
// started when first needed, and one context on it, made again when the server
// went away since. libpulse's thread reports every change of the connection's
// state to the callback given; the rest happens on the caller's thread. "Locked":
// called holding the main loop's lock (lock() and unlock()).

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include <pulse/context.h>
#include <pulse/thread-mainloop.h>

namespace lirabel {

// The server's inputs, in device-number order: its default source first, then the
// others in the server's order. Monitors of outputs are left out: they would
// record the program's own voices.
struct PulseInputs {
    QStringList names;        // the server's names, to connect to
    QStringList descriptions; // the names a user reads
};

class PulseServer {
public:
    // How long a call waits for the server to answer: connecting, listing, opening
    // a stream.
    static constexpr int AnswerMs = 3000;

    // onState runs on libpulse's thread, with userdata, at every change of the
    // connection's state. beforeDrop runs, locked, just before the connection is
    // dropped: a stream on it goes first.
    PulseServer(const char *clientName, pa_context_notify_cb_t onState, void *userdata,
                std::function<void()> beforeDrop);
    ~PulseServer();
    PulseServer(const PulseServer &) = delete;
    PulseServer &operator=(const PulseServer &) = delete;

    // Starts the main loop's thread unless it runs; false when it cannot start.
    bool startLoop();
    bool running() const { return loop_ != nullptr; }
    void lock();
    void unlock();
    // Locked: lets libpulse's thread work until done() or ms have passed.
    bool waitLocked(const std::function<bool()> &done, int ms);

    // Locked: a connection that works, made afresh when there is none or the
    // server went away since; false when no server answers.
    bool connectLocked();
    // Whether there is a connection, and whether it is not failed or ended.
    bool connected() const { return context_ != nullptr; }
    bool good() const;
    pa_context *context() const { return context_; }
    // Locked: drops the connection (beforeDrop first).
    void dropLocked();

    // Locked, on a connection that works: the server's inputs; nothing when it
    // did not answer in time.
    std::optional<PulseInputs> inputsLocked();

    // Drops the connection and stops the main loop's thread; nothing of libpulse's
    // runs after it.
    void shutDown();

private:
    const char *clientName_;
    pa_context_notify_cb_t onState_;
    void *userdata_;
    std::function<void()> beforeDrop_;
    pa_threaded_mainloop *loop_ = nullptr;
    pa_context *context_ = nullptr;
};

} // namespace lirabel
