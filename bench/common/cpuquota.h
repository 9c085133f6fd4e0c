#pragma once
// A slow machine for the benchmarks: a CPU quota of a share of one core, through a
// cgroup of its own (the v1 cpu controller, or cgroup v2's cpu.max), that child
// processes are started in. Making a group needs root (or a delegated hierarchy);
// where it cannot be made, why() says so and the throttled figures are skipped.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace lirabel::bench {

class CpuQuota {
public:
    // permille of one core: 250 for a quarter.
    explicit CpuQuota(int permille) {
        const QString name = QStringLiteral("lirabel-bench-%1").arg(::getpid());
        const QString period = QString::number(Period), quota = QString::number(Period * permille / 1000);
        if (QFile::exists(QStringLiteral("/sys/fs/cgroup/cpu/cpu.cfs_quota_us"))) {
            group_ = QStringLiteral("/sys/fs/cgroup/cpu/") + name;
            if (!QDir().mkdir(group_) && !QDir(group_).exists()) {
                fail(QStringLiteral("cannot make %1 (cgroup v1 cpu controller; root needed)").arg(group_));
                return;
            }
            if (!write(QStringLiteral("cpu.cfs_period_us"), period) ||
                !write(QStringLiteral("cpu.cfs_quota_us"), quota)) {
                fail(QStringLiteral("cannot set the quota in %1").arg(group_));
                return;
            }
        } else if (readAll(QStringLiteral("/sys/fs/cgroup/cgroup.controllers")).split(' ').contains("cpu")) {
            group_ = QStringLiteral("/sys/fs/cgroup/") + name;
            writeFile(QStringLiteral("/sys/fs/cgroup/cgroup.subtree_control"), QStringLiteral("+cpu"));
            if (!QDir().mkdir(group_) && !QDir(group_).exists()) {
                fail(QStringLiteral("cannot make %1 (cgroup v2; root or delegation needed)").arg(group_));
                return;
            }
            if (!write(QStringLiteral("cpu.max"), quota + QLatin1Char(' ') + period)) {
                fail(QStringLiteral("cannot set cpu.max in %1").arg(group_));
                return;
            }
        } else {
            why_ = QStringLiteral("no cgroup CPU controller here (neither /sys/fs/cgroup/cpu nor cgroup v2 cpu.max)");
            return;
        }
        procs_ = QFile::encodeName(group_ + QStringLiteral("/cgroup.procs")).toStdString();
    }
    ~CpuQuota() {
        if (!group_.isEmpty())
            QDir().rmdir(group_); // empty once its processes have ended
    }
    CpuQuota(const CpuQuota &) = delete;
    CpuQuota &operator=(const CpuQuota &) = delete;

    bool ready() const { return !procs_.empty(); }
    QString why() const { return why_; }

    // The child starts inside the group, before it runs a single instruction of the
    // program: the group is entered between fork and exec, where only plain system
    // calls may be made.
    void startIn(QProcess &process) const {
        const std::string procs = procs_;
        process.setChildProcessModifier([procs] {
            char digits[24];
            char *p = digits + sizeof digits;
            for (long pid = ::getpid(); pid > 0 || p == digits + sizeof digits; pid /= 10)
                *--p = char('0' + pid % 10);
            const int fd = ::open(procs.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0) {
                [[maybe_unused]] const auto written = ::write(fd, p, size_t(digits + sizeof digits - p));
                ::close(fd);
            }
        });
    }

private:
    static constexpr int Period = 100000; // microseconds

    static QByteArray readAll(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
    }
    static bool writeFile(const QString &path, const QString &value) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(value.toLatin1()) == value.size() && f.flush();
    }
    bool write(const QString &file, const QString &value) const { return writeFile(group_ + '/' + file, value); }
    void fail(const QString &why) {
        why_ = why;
        if (!group_.isEmpty())
            QDir().rmdir(group_);
        group_.clear();
    }

    QString group_, why_;
    std::string procs_;
};

} // namespace lirabel::bench
