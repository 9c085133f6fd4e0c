/*
 * Tests that a Timer counts its interval on a clock it is given and calls its handler when the
 * interval is up. ManualClock moves time only when advance is called, so each firing time can be
 * checked exactly, while QtClock lets the real event loop drive the same Timer. Enabling arms a
 * timer on its clock and disabling disarms it. A handler may disable its own timer, making it
 * one-shot, or enable another timer while an advance is still running.
 */
#include <QtTest>

#include "platform/timer.h"

using namespace lirabel;

class TestTimer : public QObject {
    Q_OBJECT
private slots:
    void repeatsUntilDisabled();
    void oneShotDisablesItself();
    void firesInTimeOrderAtTheirOwnTimes();
    void intervalChangeRestartsTheCountdown();
    void enablingAnEnabledTimerKeepsItsCountdown();
    void handlerArmingAnotherTimerDuringAdvance();
    void qtClockDrivesTimersFromTheEventLoop();
};

void TestTimer::repeatsUntilDisabled() {
    ManualClock c;
    int fired = 0;
    Timer t(c, 100, [&] { ++fired; });
    t.setEnabled(true);
    // With an interval of 100 it fires at 100, 200 and 300; the last 50 ms do not reach 400.
    c.advance(350);
    QCOMPARE(fired, 3);
    t.setEnabled(false);
    c.advance(1000);
    QCOMPARE(fired, 3);
    // Disabling takes the timer off the clock, so nothing is left armed.
    QCOMPARE(c.armedCount(), 0);
}

void TestTimer::oneShotDisablesItself() {
    ManualClock c;
    int fired = 0;
    Timer t(c, 20);
    t.setHandler([&] {
        t.setEnabled(false);
        ++fired;
    });
    t.setEnabled(true);
    c.advance(1000);
    QCOMPARE(fired, 1);
    QVERIFY(!t.enabled());
}

void TestTimer::firesInTimeOrderAtTheirOwnTimes() {
    ManualClock c;
    QList<QPair<QString, qint64>> log;
    // b and d share a 100 ms interval; the expected log has b before d, the order in which they
    // were enabled.
    Timer a(c, 300), b(c, 100), d(c, 100);
    a.setHandler([&] {
        a.setEnabled(false);
        log.append({QStringLiteral("a"), c.nowMs()});
    });
    b.setHandler([&] {
        b.setEnabled(false);
        log.append({QStringLiteral("b"), c.nowMs()});
    });
    d.setHandler([&] {
        d.setEnabled(false);
        log.append({QStringLiteral("d"), c.nowMs()});
    });
    a.setEnabled(true);
    b.setEnabled(true);
    d.setEnabled(true);
    c.advance(1000);
    const QList<QPair<QString, qint64>> expected{{"b", 100}, {"d", 100}, {"a", 300}};
    QCOMPARE(log, expected);
    QCOMPARE(c.nowMs(), qint64(1000));
}

void TestTimer::intervalChangeRestartsTheCountdown() {
    ManualClock c;
    qint64 at = -1;
    Timer t(c, 1000);
    t.setHandler([&] {
        t.setEnabled(false);
        at = c.nowMs();
    });
    t.setEnabled(true);
    c.advance(600);
    // The new interval counts from the change at 600, so the timer fires at 1100 rather than at
    // 1000.
    t.setInterval(500);
    c.advance(499);
    QCOMPARE(at, qint64(-1));
    c.advance(1);
    QCOMPARE(at, qint64(1100));
}

void TestTimer::enablingAnEnabledTimerKeepsItsCountdown() {
    ManualClock c;
    qint64 at = -1;
    Timer t(c, 100);
    t.setHandler([&] {
        t.setEnabled(false);
        at = c.nowMs();
    });
    t.setEnabled(true);
    c.advance(60);
    // Enabling it again at 60 keeps the running countdown, so it fires at 100 and not at 160.
    t.setEnabled(true);
    c.advance(40);
    QCOMPARE(at, qint64(100));
}

void TestTimer::handlerArmingAnotherTimerDuringAdvance() {
    ManualClock c;
    qint64 second = -1;
    Timer t2(c, 50);
    t2.setHandler([&] {
        t2.setEnabled(false);
        second = c.nowMs();
    });
    Timer t1(c, 20);
    t1.setHandler([&] {
        t1.setEnabled(false);
        // t2 is armed at 20, inside the advance, and fires at 20 + 50 = 70 within that same
        // advance.
        t2.setEnabled(true);
    });
    t1.setEnabled(true);
    c.advance(70);
    QCOMPARE(second, qint64(70));
}

void TestTimer::qtClockDrivesTimersFromTheEventLoop() {
    QtClock c;
    int fired = 0;
    Timer t(c, 5);
    t.setHandler([&] {
        if (++fired == 3)
            t.setEnabled(false);
    });
    t.setEnabled(true);
    QTRY_COMPARE_WITH_TIMEOUT(fired, 3, 5000);
    // Waiting ten more intervals shows that no fourth firing comes after the handler disables the
    // timer.
    QTest::qWait(50);
    QCOMPARE(fired, 3);
}

QTEST_MAIN(TestTimer)
#include "test_timer.moc"
