// Screens are opened by their class names (ScreenFactory::create), from other features and from
// tables; an unknown name only shows a placeholder at run time. Every class name the sources
// spell in quotes must be one the factory knows, so a renamed screen that leaves an opener
// behind fails here.
#include "platform/ScreenFactory.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {
// The ranking boards: pages of one class, told apart by these object names; nothing opens them
// by name.
const QStringList kObjectNamesOnly{QStringLiteral("KorLoyaltyViewController"),
                                   QStringLiteral("KorRichMenViewController"), QStringLiteral("KorEliteViewController"),
                                   QStringLiteral("KorManitoViewController")};

struct Use {
    QString name;
    QString where; // file:line of its first use
};

QList<Use> quotedScreenNames()
{
    static const QRegularExpression quoted(QStringLiteral(R"re("(Kor[A-Za-z0-9]+ViewController)")re"));
    QList<Use> uses;
    QSet<QString> seen;
    const QString root = QStringLiteral(LUMENO_SOURCE_DIR "/src");
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            auto match = quoted.globalMatch(lines.at(i));
            while (match.hasNext()) {
                const QString name = match.next().captured(1);
                if (!seen.contains(name)) {
                    seen.insert(name);
                    uses.append({name, QStringLiteral("%1:%2").arg(QDir(root).relativeFilePath(path)).arg(i + 1)});
                }
            }
        }
    }
    return uses;
}
} // namespace

class TestRegisteredNames : public QObject
{
    Q_OBJECT
private slots:
    void theSourcesNameScreens();
    void everyNamedScreenIsRegistered_data();
    void everyNamedScreenIsRegistered();
    void aNameTheFactoryDoesNotKnowIsCaught();
};

// The scan finds the openers it is meant to check: the tab shell's five tabs, the catalogues
// and the game centre's games are all opened by name.
void TestRegisteredNames::theSourcesNameScreens()
{
    QStringList names;
    for (const Use &use : quotedScreenNames())
        names << use.name;
    for (const char *expected : {"KorHomePageViewController", "KorExchangeQBViewController", "KorShare3ViewController",
                                 "KorTigerMachineViewController", "KorLoginViewController"})
        QVERIFY2(names.contains(QLatin1String(expected)), expected);
    QVERIFY(names.size() >= 40);
    // The names left out are still what they were left out for.
    for (const QString &name : kObjectNamesOnly) {
        QVERIFY2(names.contains(name), qPrintable(name));
        QVERIFY(!ScreenFactory::contains(name));
    }
}

void TestRegisteredNames::everyNamedScreenIsRegistered_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("where");
    for (const Use &use : quotedScreenNames())
        if (!kObjectNamesOnly.contains(use.name))
            QTest::newRow(qPrintable(use.name)) << use.name << use.where;
}

void TestRegisteredNames::everyNamedScreenIsRegistered()
{
    QFETCH(QString, name);
    QFETCH(QString, where);
    QVERIFY2(ScreenFactory::contains(name), qPrintable(name + QStringLiteral(" is opened at ") + where
                                                       + QStringLiteral(" but no screen registers it")));
}

void TestRegisteredNames::aNameTheFactoryDoesNotKnowIsCaught()
{
    QVERIFY(!ScreenFactory::contains(QStringLiteral("KorRenamedAwayViewController")));
    QVERIFY(ScreenFactory::contains(QStringLiteral("KorQuDao2ViewController")));
}

QTEST_MAIN(TestRegisteredNames)
#include "tst_registerednames.moc"
