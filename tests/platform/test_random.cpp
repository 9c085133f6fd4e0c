#include <QtTest>

#include "platform/random.h"

using namespace lirabel;

// below(n) picks an index among n, so it must stay inside 0..n-1 for every draw
// the source may give, its ends included.
class TestRandom : public QObject {
    Q_OBJECT
private slots:
    void belowStaysAnIndex_data() {
        QTest::addColumn<double>("draw");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("index");
        QTest::newRow("0.0 of 4") << 0.0 << 4 << 0;
        QTest::newRow("0.5 of 9") << 0.5 << 9 << 4;
        QTest::newRow("just under 1 of 4") << 0.9999 << 4 << 3;
        QTest::newRow("1.0 of 4") << 1.0 << 4 << 3;
        QTest::newRow("1.0 of 1") << 1.0 << 1 << 0;
    }
    void belowStaysAnIndex() {
        QFETCH(double, draw);
        QFETCH(int, n);
        QFETCH(int, index);
        ScriptedRandom random;
        random.push(draw);
        QCOMPARE(random.below(n), index);
    }
};

QTEST_GUILESS_MAIN(TestRandom)
#include "test_random.moc"
