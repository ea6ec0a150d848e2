// velmora-testrun, the driver CTest runs the cases through, on a fixture executable with
// one case of each outcome: the groups it plans, a group's run going on past a case that
// ends the process or hangs, and each case's report.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A code of -1 means the process did not end by a normal exit, which keeps a crash apart from the
// 0, 1 and 77 the tests expect.
struct Outcome {
    int code = -1;
    QString out;
};

// Runs the driver to its end and gathers its standard output and error in one text, so a check
// finds a message whichever of the two it went to. The wait is limited to 120 seconds, and running
// out of it, or failing to start, is reported as a failed expectation while the function still
// returns an outcome.
Outcome run(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(VELMORA_TESTRUN), args);
    EXPECT_TRUE(p.waitForFinished(120000)) << args.join(' ').toStdString();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// A file that cannot be opened reads as empty text, so the callers' checks for expected content
// fail on it without a separate error path.
QString read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class TestRun : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so scripts and recorded outcomes are
    // not carried from one test to the next.
    QTemporaryDir tmp;
    QString results() const { return tmp.path() + QStringLiteral("/results"); }

    // Plans the fixture's cases in groups of `size`; returns the CTest script.
    QString plan(int size) {
        const QString script = tmp.path() + QStringLiteral("/plan.cmake");
        const Outcome r = run({QStringLiteral("plan"), QStringLiteral(VELMORA_TESTRUN_FIXTURE), QStringLiteral("fixture"),
                           results(), script, QString::number(size), QStringLiteral("A=1;B=2")});
        EXPECT_EQ(r.code, 0) << r.out.toStdString();
        return read(script);
    }
    // Writes a group's case list by hand, one name per line, so the tests of a group's run choose
    // their cases without going through plan(). The assertion inside leaves only this function,
    // not the test that called it.
    void writeGroup(const QString& n, const QStringList& cases) {
        QDir().mkpath(results());
        QFile f(results() + u'/' + n + QStringLiteral(".cases"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((cases.join(u'\n') + u'\n').toUtf8());
    }
    // Asks the driver for the outcome a group's run recorded; without an earlier run of that group
    // there is nothing to report and the answer is a failure.
    Outcome report(const QString& n, const QString& name) {
        return run({QStringLiteral("case"), results() + u'/' + n, name});
    }
};

TEST_F(TestRun, PlanGroupsTheEnabledCasesAndReportsEachOnItsOwn) {
    const QString script = plan(2);
    // Six enabled cases of two suites in groups of about two: three groups, every enabled
    // case reported through its group's fixture, the disabled one registered disabled.
    for (const char* g : {"fixture#1", "fixture#2", "fixture#3"})
        EXPECT_TRUE(script.contains(QStringLiteral("FIXTURES_SETUP [=[%1]=]").arg(QLatin1String(g)))) << g;
    // Six enabled cases at two per group fill exactly three groups, so a fourth would mean the
    // disabled case was counted.
    EXPECT_FALSE(script.contains(QStringLiteral("fixture#4")));
    // The closing bracket is part of the text searched for, so a longer name that begins alike is
    // not counted; exactly one match rules out a case registered twice.
    for (const char* c : {"Fixture.Passes", "Fixture.Fails", "Fixture.EndsItsProcess", "Fixture.Skips",
                          "Fixture.Hangs", "Later.RunsAfterTheOthers"})
        EXPECT_EQ(script.count(QStringLiteral("add_test([=[%1]=]").arg(QLatin1String(c))), 1) << c;
    EXPECT_TRUE(script.contains(QStringLiteral("[=[Later.DISABLED_NeverRuns]=] PROPERTIES DISABLED TRUE")));
    EXPECT_TRUE(script.contains(QStringLiteral("ENVIRONMENT [=[A=1;B=2]=]")));
    QStringList listed;
    // Reading the group files in number order and joining them shows that no case is lost,
    // repeated or moved.
    for (const char* n : {"1", "2", "3"})
        listed += read(results() + QStringLiteral("/%1.cases").arg(QLatin1String(n))).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(listed, (QStringList{"Fixture.Passes", "Fixture.Fails", "Fixture.EndsItsProcess", "Fixture.Skips",
                                   "Fixture.Hangs", "Later.RunsAfterTheOthers"}));
}

TEST_F(TestRun, AGroupGoesOnPastACaseThatEndsItsProcess) {
    writeGroup(QStringLiteral("1"), {"Fixture.Passes", "Fixture.Fails", "Fixture.EndsItsProcess", "Fixture.Skips",
                                     "Later.RunsAfterTheOthers"});
    // The last argument is the seconds a single case may take; 300 is far more than these cases
    // need, so the limit plays no part here.
    const Outcome g = run({QStringLiteral("group"), QStringLiteral(VELMORA_TESTRUN_FIXTURE), results() + "/1",
                       QStringLiteral("300")});
    // The group succeeds although some of its cases fail: failures belong to the single reports,
    // not to the run.
    EXPECT_EQ(g.code, 0) << g.out.toStdString();

    // The expected exit code is 0 for a pass, 1 for a failure or a case that ended its process,
    // and 77 for a skip.
    const struct {
        const char* name;
        int code;
        const char* output;
    } expected[] = {
        {"Fixture.Passes", 0, "the first case's own output"},
        {"Fixture.Fails", 1, "the failing case's own output"},
        {"Fixture.EndsItsProcess", 1, "during this case"},
        {"Fixture.Skips", 77, "nothing to do here"},
        {"Later.RunsAfterTheOthers", 0, "the last case ran"},
    };
    for (const auto& e : expected) {
        const Outcome r = report(QStringLiteral("1"), QLatin1String(e.name));
        EXPECT_EQ(r.code, e.code) << e.name << "\n" << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QLatin1String(e.output))) << e.name << "\n" << r.out.toStdString();
    }
    // Each case's output is its own.
    EXPECT_FALSE(report(QStringLiteral("1"), QStringLiteral("Fixture.Passes")).out.contains(QStringLiteral("failing")));
    EXPECT_TRUE(report(QStringLiteral("1"), QStringLiteral("Fixture.EndsItsProcess"))
                    .out.contains(QStringLiteral("about to end the process")));
}

TEST_F(TestRun, AHangingCaseIsStoppedAndTheRestRuns) {
    writeGroup(QStringLiteral("1"), {"Fixture.Hangs", "Later.RunsAfterTheOthers"});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The fixture's hanging case returns at once unless this variable is set, and the driver has
    // to pass it on to the process it starts.
    env.insert(QStringLiteral("VELMORA_FIXTURE_HANG"), QStringLiteral("1"));
    const Outcome g = run({QStringLiteral("group"), QStringLiteral(VELMORA_TESTRUN_FIXTURE), results() + "/1",
                       QStringLiteral("2")}, env);
    EXPECT_EQ(g.code, 0) << g.out.toStdString();
    const Outcome hung = report(QStringLiteral("1"), QStringLiteral("Fixture.Hangs"));
    EXPECT_EQ(hung.code, 1);
    EXPECT_TRUE(hung.out.contains(QStringLiteral("more than 2 s"))) << hung.out.toStdString();
    EXPECT_EQ(report(QStringLiteral("1"), QStringLiteral("Later.RunsAfterTheOthers")).code, 0);
}

TEST_F(TestRun, ACaseItsGroupDidNotRunFails) {
    // The list names a case that would pass if it ran, but no group run follows, so the code 1 can
    // only come from the absent record.
    writeGroup(QStringLiteral("1"), {"Fixture.Passes"});
    const Outcome r = report(QStringLiteral("1"), QStringLiteral("Fixture.Passes"));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("No outcome recorded"))) << r.out.toStdString();
}

} // namespace
