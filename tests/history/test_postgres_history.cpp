#include "history/HistoryCsv.h"
#include "history/HistoryError.h"
#include "history/HistoryFixtures.h"
#include "history/HistoryLocation.h"
#include "history/HistoryStore.h"
#include "history/PostgresHistory.h"
#include "support/CheckerProgram.h"
#include "support/PostgresServer.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <vector>

namespace {

const QDateTime kMorning(QDate(2026, 12, 1), QTime(6, 0, 0), Qt::UTC);

struct PostgresHistoryTest : ::testing::Test {
    PostgresServer& server = PostgresServer::shared();
    QString database = server.createDatabase();
    QString conninfo = server.conninfo(database);

    QString sql(const QString& statement) const { return server.value(database, statement); }
};

TEST_F(PostgresHistoryTest, ProgramsStartingAtOnceMigrateOnceAndAllOpenTheHistory)
{
    std::atomic<int> opened = 0;
    std::vector<std::unique_ptr<QThread>> programs;
    for (int i = 0; i < 8; ++i) {
        programs.emplace_back(QThread::create([&] {
            try {
                PostgresHistory history(conninfo);
                history.record(sampleCheck(kMorning));
                ++opened;
            } catch (const HistoryError& e) {
                ADD_FAILURE() << e.what();
            }
        }));
        programs.back()->start();
    }
    for (auto& program : programs)
        program->wait();
    EXPECT_EQ(opened, 8);
    EXPECT_EQ(sql("SELECT version FROM kestrova.history_schema"), QStringLiteral("7"));
    EXPECT_EQ(sql("SELECT count(*) FROM kestrova.history_schema"), QStringLiteral("1"));
    EXPECT_EQ(sql("SELECT count(*) FROM kestrova.checks"), QStringLiteral("8"));
}

TEST_F(PostgresHistoryTest, NewerOrForeignSchemaIsRefusedWithoutAChange)
{
    PostgresHistory(conninfo).record(sampleCheck(kMorning));
    sql("UPDATE kestrova.history_schema SET version = 99");
    try {
        PostgresHistory history(conninfo);
        FAIL() << "a newer schema was opened";
    } catch (const HistoryError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("более новой версией программы (схема 99)")))
            << e.what();
    }
    EXPECT_EQ(sql("SELECT version FROM kestrova.history_schema"), QStringLiteral("99"));
    EXPECT_EQ(sql("SELECT count(*) FROM kestrova.checks"), QStringLiteral("1"));

    sql("CREATE SCHEMA shop; CREATE TABLE shop.checks (id int)");
    try {
        PostgresHistory history(conninfo, QStringLiteral("shop"));
        FAIL() << "another program's schema was taken";
    } catch (const HistoryError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("таблицами другой программы"))) << e.what();
    }
    EXPECT_EQ(sql("SELECT count(*) FROM pg_tables WHERE schemaname = 'shop'"), QStringLiteral("1"));
}

TEST_F(PostgresHistoryTest, EachSchemaIsAHistoryOfItsOwn)
{
    PostgresHistory(conninfo).record(sampleCheck(kMorning));
    PostgresHistory other(conninfo, QStringLiteral("team_b"));
    EXPECT_TRUE(other.allChecks().isEmpty());
    other.record(sampleCheck(kMorning));
    other.record(sampleCheck(kMorning.addDays(1)));
    EXPECT_EQ(PostgresHistory(conninfo).allChecks().size(), 1);
    EXPECT_EQ(sql("SELECT count(*) FROM team_b.checks"), QStringLiteral("2"));
    for (const char* name : { "Kestrova", "a-b", "x; DROP TABLE y", "pg_catalog", "" })
        EXPECT_THROW(PostgresHistory(conninfo, QString::fromUtf8(name)), HistoryError) << name;
}

TEST(PostgresConnection, APasswordInTheConnectionStringIsRefusedAndNeverRepeated)
{
    const char* rows[] = {
        "postgresql://anna:s3cr3t-word@127.0.0.1/history",
        "host=127.0.0.1 dbname=history password=s3cr3t-word",
        "host=127.0.0.1 password = 's3cr3t-word' dbname=history",
        "postgres://anna@127.0.0.1/history?password=s3cr3t-word",
    };
    for (const char* row : rows) {
        const QString conninfo = QString::fromUtf8(row);
        EXPECT_TRUE(HistoryLocation::isServer(conninfo)) << row;
        try {
            PostgresHistory history(conninfo);
            ADD_FAILURE() << "accepted: " << row;
        } catch (const HistoryError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("~/.pgpass"))) << e.what();
            EXPECT_FALSE(e.message().contains(QStringLiteral("s3cr3t"))) << e.what();
        }
        HistoryStore store(conninfo);
        store.setLocalFile(QStringLiteral("/nonexistent/history.sqlite"));
        QString problem;
        store.setProblemHandler([&problem](const QString& text) { problem = text; });
        EXPECT_FALSE(store.record(sampleCheck(kMorning)));
        EXPECT_TRUE(problem.contains(QStringLiteral(".pgpass"))) << problem.toStdString();
        EXPECT_FALSE(problem.contains(QStringLiteral("s3cr3t"))) << problem.toStdString();
    }
}

TEST_F(PostgresHistoryTest, ThePasswordComesFromThePasswordFile)
{
    sql("CREATE ROLE anna LOGIN PASSWORD 'слон-42'; GRANT ALL ON DATABASE " + database + " TO anna");
    sql("GRANT CREATE ON SCHEMA public TO anna");
    QTemporaryDir home;
    const QString passFile = home.filePath(QStringLiteral("pgpass"));
    QFile file(passFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("127.0.0.1:%1:%2:anna:слон-42\n").arg(server.port()).arg(database).toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QString tcp = server.tcpConninfo(database, QStringLiteral("anna"));

    qputenv("PGPASSFILE", "/nonexistent/pgpass");
    try {
        PostgresHistory history(tcp);
        ADD_FAILURE() << "connected without a password";
    } catch (const HistoryError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("нет связи с сервером PostgreSQL"))) << e.what();
    }
    qputenv("PGPASSFILE", QFile::encodeName(passFile));
    PostgresHistory history(tcp);
    history.record(sampleCheck(kMorning));
    EXPECT_EQ(history.allChecks().size(), 1);
    qunsetenv("PGPASSFILE");
}

TEST_F(PostgresHistoryTest, AReaderSeesEverythingAndAWriteIsKeptHereOnceSaid)
{
    HistoryStore admin(conninfo);
    ASSERT_TRUE(admin.record(sampleCheck(kMorning, 9)));
    sql("CREATE ROLE reader LOGIN; GRANT USAGE ON SCHEMA kestrova TO reader;"
        " GRANT SELECT ON ALL TABLES IN SCHEMA kestrova TO reader");
    QTemporaryDir local;
    HistoryStore reader(server.conninfo(database, QStringLiteral("reader")));
    reader.setLocalFile(local.filePath(QStringLiteral("history.sqlite")));
    QStringList problems;
    reader.setProblemHandler([&problems](const QString& text) { problems << text; });

    const QString site = sampleCheck(kMorning).site;
    EXPECT_EQ(reader.siteHistory(site).checkCount(), 1);
    EXPECT_EQ(reader.latestCheck(site)->results.value(0).position, 9);
    const QString csv = local.filePath(QStringLiteral("site.csv"));
    writeHistoryCsv(csv, reader, &site);
    EXPECT_EQ(fileBytes(csv).count("\r\n"), 1 + 2);

    EXPECT_TRUE(reader.record(sampleCheck(kMorning.addDays(1))));
    EXPECT_TRUE(reader.record(sampleCheck(kMorning.addDays(2))));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].startsWith(
        QStringLiteral("История позиций не записана в общую базу: нет прав на запись в базу истории")))
        << problems[0].toStdString();
    EXPECT_TRUE(problems[0].contains(QStringLiteral("kestrova-check --history-sync")));
    EXPECT_EQ(sql("SELECT count(*) FROM kestrova.checks"), QStringLiteral("1"));
    HistoryDatabase kept(local.filePath(QStringLiteral("history.sqlite")));
    int pending = 0;
    kept.forEachPendingCheck([&](const RecordedCheck&, const QString& server) {
        EXPECT_EQ(server, reader.location());
        ++pending;
    });
    EXPECT_EQ(pending, 2);
}

// kestrova-check with its data in a folder of the test.
class CheckerWithHistory : public PostgresHistoryTest {
protected:
    int run(const QStringList& arguments, QByteArray* err = nullptr)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path());
        environment.insert(QStringLiteral("KESTROVA_HISTORY"), m_shared);
        process.setProcessEnvironment(environment);
        process.start(checkerProgram(), arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        if (err)
            *err = process.readAllStandardError();
        return process.exitCode();
    }
    QString localFile() const
    {
        return m_home.filePath(QStringLiteral("Tellvik/Kestrova Sertrix/history.sqlite"));
    }

    QTemporaryDir m_home;
    QString m_shared = conninfo;
};

TEST_F(CheckerWithHistory, ACopyInEitherDirectionRunTwiceAddsNothing)
{
    {
        HistoryStore local(localFile());
        for (int day = 0; day < 1200; ++day)
            ASSERT_TRUE(local.record(sampleCheck(kMorning.addDays(day), day % 40 + 1)));
    }
    QByteArray err;
    ASSERT_EQ(run({ QStringLiteral("--history-copy"), localFile(), conninfo }, &err), 0) << err.constData();
    EXPECT_TRUE(err.contains("прочитано проверок: 1000, скопировано: 1000")) << err.constData();
    EXPECT_TRUE(err.contains("скопировано проверок: 1200, уже были: 0")) << err.constData();
    ASSERT_EQ(run({ QStringLiteral("--history-copy"), localFile(), conninfo }, &err), 0) << err.constData();
    EXPECT_TRUE(err.contains("скопировано проверок: 0, уже были: 1200")) << err.constData();
    EXPECT_EQ(sql("SELECT count(*) FROM kestrova.checks"), QStringLiteral("1200"));
    EXPECT_EQ(sql("SELECT count(*) FROM kestrova.results"), QStringLiteral("2400"));

    const QString back = m_home.filePath(QStringLiteral("back.sqlite"));
    HistoryStore(conninfo).record(sampleCheck(kMorning.addYears(5)));
    ASSERT_EQ(run({ QStringLiteral("--history-copy"), conninfo, back }, &err), 0) << err.constData();
    ASSERT_EQ(run({ QStringLiteral("--history-copy"), conninfo, back }, &err), 0) << err.constData();
    EXPECT_TRUE(err.contains("скопировано проверок: 0, уже были: 1201")) << err.constData();
    const QString all = m_home.filePath(QStringLiteral("a.csv")),
                  again = m_home.filePath(QStringLiteral("b.csv"));
    writeHistoryCsv(all, HistoryStore(conninfo), nullptr);
    writeHistoryCsv(again, HistoryStore(back), nullptr);
    EXPECT_EQ(fileBytes(all), fileBytes(again));
}

TEST_F(CheckerWithHistory, AServerThatWentAwayGetsTheKeptChecksOnceBySync)
{
    PostgresServer own;
    const QString ownDatabase = own.createDatabase();
    m_shared = own.conninfo(ownDatabase);
    HistoryStore store(m_shared);
    store.setLocalFile(localFile());
    ASSERT_TRUE(store.record(sampleCheck(kMorning)));
    QString problem;
    store.setProblemHandler([&problem](const QString& text) { problem = text; });

    own.stopAtOnce(); // in the middle of a check: its rows are kept here
    RecordedCheck during = sampleCheck(kMorning.addDays(1), 3);
    EXPECT_TRUE(store.record(during));
    EXPECT_TRUE(problem.contains(QStringLiteral("нет связи с сервером PostgreSQL"))) << problem.toStdString();
    QByteArray err;
    EXPECT_EQ(run({ QStringLiteral("--history-sync") }, &err), 1);
    EXPECT_TRUE(err.contains("нет связи с сервером PostgreSQL")) << err.constData();

    own.start();
    // A check the server took while its answer was lost is not written twice.
    RecordedCheck taken = sampleCheck(kMorning.addDays(2));
    taken.uid = QStringLiteral("7d0e4f3a-1111-4000-8000-000000000002");
    ASSERT_GT(PostgresHistory(m_shared).record(taken), 0);
    HistoryDatabase(localFile()).recordPending(taken, m_shared);

    ASSERT_EQ(run({ QStringLiteral("--history-sync") }, &err), 0) << err.constData();
    EXPECT_TRUE(err.contains("отправлено проверок: 2")) << err.constData();
    ASSERT_EQ(run({ QStringLiteral("--history-sync") }, &err), 0) << err.constData();
    EXPECT_TRUE(err.contains("отправлено проверок: 0")) << err.constData();
    const QList<RecordedCheck> checks = PostgresHistory(m_shared).allChecks();
    ASSERT_EQ(checks.size(), 3);
    EXPECT_EQ(checks[1].results.value(0).position, 3);
}

TEST_F(CheckerWithHistory, APasswordInTheVariableStopsTheCheckBeforeItStarts)
{
    m_shared = QStringLiteral("postgresql://anna:s3cr3t-word@127.0.0.1/history");
    QByteArray err;
    EXPECT_EQ(run({ QStringLiteral("--history-csv"), m_home.filePath(QStringLiteral("x.csv")) }, &err), 2);
    EXPECT_TRUE(err.contains(".pgpass")) << err.constData();
    EXPECT_FALSE(err.contains("s3cr3t")) << err.constData();
    EXPECT_FALSE(QFile::exists(m_home.filePath(QStringLiteral("x.csv"))));
}

} // namespace
