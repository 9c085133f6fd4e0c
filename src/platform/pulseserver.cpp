/*
 * Runs libpulse's threaded main loop and one context on it. startLoop must come first. The other
 * calls, except shutDown and the accessors, hold the loop's lock, and waitLocked gives that lock
 * up for short spells so libpulse's thread can deliver the answers being waited for. connectLocked
 * makes or remakes the context and waits for it. dropLocked runs beforeDrop, then lets the context
 * go.
 */
#include "platform/pulseserver.h"

#include <QElapsedTimer>
#include <QThread>

#include <pulse/introspect.h>
#include <pulse/operation.h>

#include <utility>

namespace lirabel {

namespace {

// Filled by libpulse's thread in the answer callbacks and read by the caller, both under the
// loop's lock; each flag tells that one answer has ended.
struct SourceList {
    QString defaultName;
    QStringList names, descriptions;
    bool serverDone = false, listDone = false;
};

} // namespace

PulseServer::PulseServer(const char *clientName, pa_context_notify_cb_t onState, void *userdata,
                         std::function<void()> beforeDrop)
    : clientName_(clientName), onState_(onState), userdata_(userdata), beforeDrop_(std::move(beforeDrop)) {
}

PulseServer::~PulseServer() {
    shutDown();
}

void PulseServer::shutDown() {
    if (!loop_)
        return;
    pa_threaded_mainloop_lock(loop_);
    dropLocked();
    pa_threaded_mainloop_unlock(loop_);
    // Stopped only after unlocking: stopping waits for the loop's thread, which may itself be
    // waiting for the lock.
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}

bool PulseServer::startLoop() {
    if (loop_)
        return true;
    loop_ = pa_threaded_mainloop_new();
    if (loop_ && pa_threaded_mainloop_start(loop_) >= 0)
        return true;
    // A loop that would not start is freed and loop_ left null, so running() stays false and a
    // later call tries again.
    if (loop_)
        pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
    return false;
}

void PulseServer::lock() {
    pa_threaded_mainloop_lock(loop_);
}

void PulseServer::unlock() {
    pa_threaded_mainloop_unlock(loop_);
}

// Polls every 2 ms with the lock released, so libpulse's thread can take it and run the callbacks
// that make done() true. With AnswerMs that is at most about 1500 rounds, and the lock is held
// again on return either way.
bool PulseServer::waitLocked(const std::function<bool()> &done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        pa_threaded_mainloop_unlock(loop_);
        QThread::usleep(2000);
        pa_threaded_mainloop_lock(loop_);
    }
    return true;
}

bool PulseServer::good() const {
    return context_ && PA_CONTEXT_IS_GOOD(pa_context_get_state(context_));
}

bool PulseServer::connectLocked() {
    // A context that failed or ended cannot be reused, so it is dropped and a fresh one made; one
    // still connecting is kept and waited on again.
    if (context_ && !good())
        dropLocked();
    if (!context_) {
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), clientName_);
        if (!context_)
            return false;
        pa_context_set_state_callback(context_, onState_, userdata_);
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) {
            dropLocked();
            return false;
        }
    }
    waitLocked(
        [this] {
            const pa_context_state_t s = pa_context_get_state(context_);
            return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
        },
        AnswerMs);
    if (pa_context_get_state(context_) == PA_CONTEXT_READY)
        return true;
    dropLocked();
    return false;
}

void PulseServer::dropLocked() {
    // Run even with no context, so a stream goes before the context it was made on.
    if (beforeDrop_)
        beforeDrop_();
    if (!context_)
        return;
    pa_context_set_state_callback(context_, nullptr, nullptr);
    if (PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)))
        pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

std::optional<PulseInputs> PulseServer::inputsLocked() {
    SourceList list;
    pa_operation *server = pa_context_get_server_info(
        context_,
        [](pa_context *, const pa_server_info *i, void *l) {
            auto *list = static_cast<SourceList *>(l);
            if (i && i->default_source_name)
                list->defaultName = QString::fromUtf8(i->default_source_name);
            list->serverDone = true;
        },
        &list);
    pa_operation *sources = pa_context_get_source_info_list(
        context_,
        [](pa_context *, const pa_source_info *i, int eol, void *l) {
            auto *list = static_cast<SourceList *>(l);
            if (eol) {
                list->listDone = true;
                return;
            }
            // A monitor hears the outputs: the program's own voices.
            if (i && i->monitor_of_sink == PA_INVALID_INDEX) {
                list->names.append(QString::fromUtf8(i->name));
                list->descriptions.append(QString::fromUtf8(i->description ? i->description : i->name));
            }
        },
        &list);
    waitLocked([&] { return (list.serverDone && list.listDone) || !good(); }, AnswerMs);
    // Cancelled: a late answer must not write into the list once it is gone.
    for (pa_operation *o : {server, sources}) {
        if (!o)
            continue;
        pa_operation_cancel(o);
        pa_operation_unref(o);
    }
    if (!list.listDone)
        return std::nullopt;
    // indexOf gives -1 when the default is not among the inputs and 0 when it is first already;
    // neither moves anything. Names a, b, c with c as default become c, a, b, and descriptions
    // move alike so they stay parallel.
    const qsizetype first = list.names.indexOf(list.defaultName);
    if (first > 0) {
        list.names.move(first, 0);
        list.descriptions.move(first, 0);
    }
    return PulseInputs{list.names, list.descriptions};
}

} // namespace lirabel
