#include "LaunchedBinary.h"

#include <QRegularExpression>
#include <QtTest>

// The whole tour from a fresh home, as ./run --tour walks it, with the application's own
// animations: guide, login, registration, every tab and a wall.
class TestTour : public QObject
{
    Q_OBJECT
private slots:
    void walksTheMainRoad();
};

void TestTour::walksTheMainRoad()
{
    LaunchedBinary bin;
    QCOMPARE(bin.tour(QString()), 0);
    const QStringList names = bin.shots();
    for (int tab = 0; tab < 5; ++tab)
        QVERIFY2(!names.filter(QRegularExpression(QString("^\\d\\d-tab%1-").arg(tab))).isEmpty(),
                 qPrintable(names.join(' ')));
    QVERIFY2(!names.filter("OfferWallScreen").isEmpty(), qPrintable(names.join(' ')));
    QVERIFY2(!bin.output().contains("image missing"), qPrintable(bin.output()));
    QVERIFY(bin.output().contains("tour: done"));
    QCOMPARE(bin.sandbox().requestsTo("users/ios/visitorLogin").size(), 1);
}

QTEST_GUILESS_MAIN(TestTour)
#include "tst_tour.moc"
