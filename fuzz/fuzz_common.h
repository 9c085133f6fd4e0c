#pragma once
// What the fuzz targets share: a shared state with its folders in a scratch folder
// of the process, and services that do nothing.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "core/state.h"

namespace lirabel::fuzz {

// The readers under test never wait, play or draw: none of this is called.
class StillClock final : public Clock {
public:
    std::int64_t nowMs() const override { return 0; }

protected:
    void arm(Timer &) override {}
    void disarm(Timer &) override {}
};

class NoRandom final : public RandomSource {
public:
    double next() override { return 0; }
    void seedFromClock() override {}
};

// One folder per process for the files the readers open, in memory where the
// system offers it: the program's folder (Data, Pictures, Sounds) and its settings
// folder.
class Scratch {
public:
    Scratch()
        : dir_((QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
               QStringLiteral("/lirabel-fuzz-XXXXXX")) {
        if (!dir_.isValid())
            std::abort();
        for (const char *sub : {"app/Data", "app/Pictures", "app/Sounds", "settings"})
            QDir(dir_.path()).mkpath(QString::fromLatin1(sub));
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

inline QString scratch() {
    static const Scratch folder;
    return folder.path();
}

struct State {
    StillClock clock;
    RecordingSoundPlayer sound;
    NoRandom random;
    SharedState s{{clock, sound, random}, scratch() + QStringLiteral("/app"), scratch() + QStringLiteral("/settings")};
};

inline void writeFile(const QString &path, const uint8_t *data, size_t size) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    if (f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
        std::abort();
}

// Pictures become pixmaps, which need a GUI application: one per process, on the
// offscreen platform.
inline void makeGuiApplication() {
    static int argc = 1;
    static char name[] = "lirabel-fuzz";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

} // namespace lirabel::fuzz
