#include "runner/platform.h"
#include "runner/plugin_registrant.h"
#include "tests/support/test_helpers.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A program folder of its own: the program, the libraries beside it and a
// "data" folder holding the stand-in application library.
class RunnerProcess : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString prog() const { return tmp.path() + "/prog"; }
    QString xdg() const { return tmp.path() + "/xdg"; }

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        const QString bin = quillon::test::binDir();
        QDir().mkpath(prog() + "/data/app_assets");
        QDir().mkpath(tmp.path() + "/elsewhere");
        for (const char* f : {"quillon", "libquillon_engine.so", "libvornplayer_plugin.so", "libvornplayer_media.so"})
            ASSERT_TRUE(QFile::copy(bin + "/" + f, prog() + "/" + f)) << f;
        QFile::setPermissions(prog() + "/quillon", QFile::permissions(bin + "/quillon"));
    }
    void installProbe() {
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("QUILLON_PROBE_APP"), prog() + "/data/app.so"));
    }

    int run(const QStringList& args, const QString& scale = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", xdg());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LC_ALL", "C.UTF-8");
        if (!scale.isEmpty()) env.insert("QT_SCALE_FACTOR", scale);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(tmp.path() + "/elsewhere");
        p.start(prog() + "/quillon", args);
        EXPECT_TRUE(p.waitForFinished(20000)) << "runner did not exit";
        stderrText = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QJsonObject report() {
        QFile f(xdg() + "/Quillon/probe.json");
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "no report; stderr: " << stderrText.toStdString();
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    QString stderrText;
};

TEST_F(RunnerProcess, RunsTheAppFromAnyFolderAndExitsZeroOnClose) {
    installProbe();
    const QStringList args = {"plain", "with spaces inside", QString::fromUtf8("中文 ü ✨"), ""};
    EXPECT_EQ(run(args), 0) << stderrText.toStdString();
    QJsonObject r = report();

    QStringList got;
    for (auto v : r["arguments"].toArray()) got << v.toString();
    EXPECT_EQ(got, args);
    // The working folder moved to the per-user folder; "data" was still found beside the program.
    EXPECT_EQ(QDir(r["cwd"].toString()).canonicalPath(), QDir(xdg() + "/Quillon").canonicalPath());
    EXPECT_EQ(r["assets"].toString(), QDir::cleanPath(prog() + "/data/app_assets"));
    EXPECT_EQ(r["title"].toString(), "Quillon");
    EXPECT_EQ(r["geometry"].toArray(), (QJsonArray{10, 10, 1280, 800}));
    EXPECT_TRUE(r["rootFillsView"].toBool());

    QStringList plugins;
    for (auto v : r["plugins"].toArray()) plugins << v.toString();
    ASSERT_EQ(plugins.size(), 14);
    EXPECT_EQ(plugins.front(), "VornplayerPlugin");
    EXPECT_EQ(plugins.back(), "UrlLauncherPlugin");
    EXPECT_EQ(QSet<QString>(plugins.begin(), plugins.end()).size(), 14);  // one registration per key
}

// The first frame comes without the media engine; the first command loads it and runs.
TEST_F(RunnerProcess, LoadsTheMediaEngineOnTheFirstCommand) {
    installProbe();
    EXPECT_EQ(run({"--probe-media"}), 0) << stderrText.toStdString();
    QJsonObject r = report();
    EXPECT_FALSE(r["mediaAtFirstFrame"].toBool(true));
    EXPECT_EQ(r["executeCode"].toInt(-2), 0) << r["executeError"].toString().toStdString();
    EXPECT_TRUE(r["mediaAfterExecute"].toBool());
}

// Without the module the command is answered with the reason; the program runs on.
TEST_F(RunnerProcess, AnswersACommandWithAnErrorWhenTheMediaEngineIsMissing) {
    installProbe();
    ASSERT_TRUE(QFile::remove(prog() + "/libvornplayer_media.so"));
    EXPECT_EQ(run({"--probe-media"}), 0) << stderrText.toStdString();
    QJsonObject r = report();
    EXPECT_EQ(r["executeCode"].toInt(-2), -1);
    EXPECT_TRUE(r["executeError"].toString().startsWith("ENGINE_UNAVAILABLE: The media engine could not be loaded"))
        << r["executeError"].toString().toStdString();
    EXPECT_FALSE(r["mediaAfterExecute"].toBool(true));
}

TEST_F(RunnerProcess, ScalesTheWindowByThePixelRatio) {
    installProbe();
    EXPECT_EQ(run({}, "1.25"), 0) << stderrText.toStdString();
    QJsonObject r = report();
    EXPECT_DOUBLE_EQ(r["ratio"].toDouble(), 1.25);
    // Logical 1280 x 800 at (10, 10): 1600 x 1000 device pixels at (12, 12).
    QJsonArray g = r["geometry"].toArray();
    EXPECT_EQ(int(g[0].toInt() * 1.25), 12);
    EXPECT_EQ(int(g[2].toInt() * 1.25), 1600);
    EXPECT_EQ(int(g[3].toInt() * 1.25), 1000);
    EXPECT_TRUE(r["arguments"].toArray().isEmpty());
}

TEST_F(RunnerProcess, ExitsOneWhenTheApplicationLibraryIsMissing) {
    EXPECT_EQ(run({}), 1);
    EXPECT_TRUE(stderrText.contains("Failed to create view controller.")) << stderrText.toStdString();
}

TEST_F(RunnerProcess, ExitsOneWhenTheEntryPointIsMissing) {
    // A library that loads but has no entry point.
    ASSERT_TRUE(QFile::copy(prog() + "/libvornplayer_plugin.so", prog() + "/data/app.so"));
    EXPECT_EQ(run({}), 1);
}

// The real program shows its first frame before anything that plays,
// records or renders PDF pages (the media module with Qt Multimedia and Qt
// PDF), writes workbooks, resamples sound or runs media commands is mapped:
// each is opened on its first need. (A first start installs the shipped
// lesson packs in the background, which may open the ZIP library early.)
TEST(RealProgram, ShowsItsFirstFrameBeforeTheLibrariesOpenedOnFirstNeed) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) env.insert(name, home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(quillon::test::binDir() + "/quillon", QStringList());
    ASSERT_TRUE(p.waitForStarted(10000));
    QByteArray err;
    QElapsedTimer clock;
    clock.start();
    while (!err.contains("first frame after") && clock.elapsed() < 60000 && p.state() == QProcess::Running) {
        p.waitForReadyRead(20);
        err += p.readAllStandardError();
    }
    QByteArray maps;
    QStringList open;  // the files the program holds open at its first frame
    QFile file(QStringLiteral("/proc/%1/maps").arg(p.processId()));
    if (err.contains("first frame after") && file.open(QIODevice::ReadOnly)) {
        maps = file.readAll();
        const QString fds = QStringLiteral("/proc/%1/fd").arg(p.processId());
        for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System))
            open << QFileInfo(fds + "/" + fd).symLinkTarget();
    }
    p.kill();
    p.waitForFinished();
    ASSERT_TRUE(err.contains("first frame after")) << err.toStdString();
    // A first start reads the shipped word database where it lies and writes
    // no database of its own.
    EXPECT_TRUE(std::any_of(open.begin(), open.end(),
                            [](const QString& f) { return f.endsWith("/sqlite_db_files/vrkword.db"); }))
        << open.join(' ').toStdString();
    QDirIterator written(home.path(), {"*.db", "*.db-journal"}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(written.hasNext()) << written.next().toStdString();
    ASSERT_TRUE(maps.contains("/data/app.so"));
    for (const char* later :
         {"/app_media.so", "libQt6Multimedia", "libQt6Pdf", "libpulse", "libxlsxwriter", "libswresample",
          "libvornplayer_media.so"})
        EXPECT_FALSE(maps.contains(later)) << later << " is mapped at the first frame";
}

// The real program in a folder of its own: the program copied (it finds its
// data beside its own file), the libraries, the application library and the
// shipped data linked from the build, except the deployment settings, which
// are the test's. Each start has its own data folder.
class RealProgramStart : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString prog() const { return tmp.path() + "/prog"; }
    QString home() const { return tmp.path() + "/home"; }
    // Where the program keeps its preferences.
    QString store() const { return home() + "/Quillon/preferences.json"; }

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        const QString bin = quillon::test::binDir();
        ASSERT_TRUE(QDir().mkpath(prog() + "/data/app_assets/config"));
        ASSERT_TRUE(QDir().mkpath(home()));
        ASSERT_TRUE(QFile::copy(bin + "/quillon", prog() + "/quillon"));
        QFile::setPermissions(prog() + "/quillon", QFile::permissions(bin + "/quillon"));
        for (const char* f : {"libquillon_engine.so", "libvornplayer_plugin.so", "libvornplayer_media.so"})
            ASSERT_TRUE(QFile::link(bin + "/" + f, prog() + "/" + f)) << f;
        for (const char* f : {"app.so", "app_media.so"})
            ASSERT_TRUE(QFile::link(bin + "/data/" + f, prog() + "/data/" + f)) << f;
        const QDir assets(bin + "/data/app_assets");
        for (const QString& entry : assets.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (entry != "config") {
                ASSERT_TRUE(QFile::link(assets.filePath(entry), prog() + "/data/app_assets/" + entry));
            }
        ASSERT_TRUE(QFile::copy(assets.filePath("config/deployment.json"), settingsFile()));
        QFile::setPermissions(settingsFile(), QFile::ReadOwner | QFile::WriteOwner);
    }
    QString settingsFile() const { return prog() + "/data/app_assets/config/deployment.json"; }
    void writeFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }

    // Starts the program and reads its log until `until` shows (or it ends,
    // or 60 s pass); then ends it unless it ended by itself.
    struct Run {
        QByteArray log;
        bool ended = false;  // ended by itself
        int exitCode = -1;
    };
    Run run(const QByteArray& until) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", home());
        env.insert("XDG_CONFIG_HOME", home() + "/config");
        env.insert("XDG_CACHE_HOME", home() + "/cache");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(prog() + "/quillon", QStringList());
        Run r;
        if (!p.waitForStarted(10000)) return r;
        QElapsedTimer clock;
        clock.start();
        while (!r.log.contains(until) && clock.elapsed() < 60000 && p.state() == QProcess::Running) {
            p.waitForReadyRead(20);
            r.log += p.readAllStandardError();
        }
        r.ended = p.state() != QProcess::Running;
        if (r.ended) {
            r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        } else {
            p.kill();
            p.waitForFinished();
        }
        r.log += p.readAllStandardError();
        return r;
    }
    QJsonObject storedValues() {
        QFile f(store());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object().value("values").toObject();
    }
};

// A damaged progress file: the program starts with every value that could
// still be read, tells the pupil once where the damaged file's copy is kept,
// and the next start reads a sound file and says nothing.
TEST_F(RealProgramStart, ADamagedProgressFileIsToldOnceAndWhatCanBeReadIsKept) {
    const QByteArray coins = R"("gp_coins": {"type": "int", "value": "72"})";
    const QByteArray name = R"("gp_nickname": {"type": "string", "value": "Mei"})";
    const QByteArray sound = "{\"version\": 1, \"values\": {" + coins + ", " + name + "}}";
    struct Case {
        const char* name;
        QByteArray text;
        QStringList kept;
    } cases[] = {
        {"corrupt", QByteArray("\x01\xfe{{{garbage", 12), {}},
        {"truncated", sound.left(sound.indexOf("Mei")), {"gp_coins"}},
        {"empty", "", {}},
        {"one member nested 100000 deep",
         "{\"version\": 1, \"values\": {" + coins + ", \"gp_avatarConfig\": " + QByteArray(100000, '[') +
             QByteArray(100000, ']') + ", " + name + "}}",
         {"gp_coins", "gp_nickname"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(home()).removeRecursively();
        writeFile(store(), c.text);
        const Run first = run("Told the pupil:");
        ASSERT_TRUE(first.log.contains("Told the pupil:")) << first.log.toStdString();
        const QStringList copies = QDir(home() + "/Quillon").entryList({"preferences.json.damaged-*"});
        ASSERT_EQ(copies.size(), 1);
        EXPECT_TRUE(first.log.contains(QDir(home() + "/Quillon").filePath(copies.first()).toUtf8()))
            << first.log.toStdString();
        QFile copy(QDir(home() + "/Quillon").filePath(copies.first()));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), c.text);
        const QJsonObject values = storedValues();
        for (const QString& key : c.kept) EXPECT_TRUE(values.contains(key)) << key.toStdString();
        EXPECT_FALSE(values.contains("gp_avatarConfig"));

        const Run second = run("first frame after");
        ASSERT_TRUE(second.log.contains("first frame after")) << second.log.toStdString();
        EXPECT_FALSE(second.log.contains("Told the pupil:")) << second.log.toStdString();
        for (const QString& key : c.kept) EXPECT_TRUE(storedValues().contains(key)) << key.toStdString();
    }
}

// A store that cannot be used (its file is a folder, its folder is a file):
// no empty window that waits for ever; a message names the file.
TEST_F(RealProgramStart, AStoreThatCannotBeUsedSaysWhichFileInsteadOfAnEmptyWindow) {
    for (const bool fileIsAFolder : {true, false}) {
        SCOPED_TRACE(fileIsAFolder ? "the file is a folder" : "the data folder is a file");
        QDir(home()).removeRecursively();
        QDir().mkpath(home());
        if (fileIsAFolder) {
            ASSERT_TRUE(QDir().mkpath(store()));
        } else {
            writeFile(home() + "/Quillon", "not a folder");
        }
        const Run r = run("Start-up stopped:");
        ASSERT_TRUE(r.log.contains("Start-up stopped: Quillon cannot start.")) << r.log.toStdString();
        EXPECT_TRUE(r.log.contains(store().toUtf8())) << r.log.toStdString();
        EXPECT_FALSE(r.log.contains("first frame after")) << r.log.toStdString();
    }
}

// A deployment settings file with one comma too many: the log names the file
// and the parser's error, and the notices of the unset services say why.
TEST_F(RealProgramStart, ASettingsFileThatCannotBeReadIsNamedWithItsParseError) {
    writeFile(settingsFile(), "{\n  \"webLink\": \"\",,\n  \"relayUrl\": \"\"\n}\n");
    const Run r = run("first frame after");
    ASSERT_TRUE(r.log.contains("first frame after")) << r.log.toStdString();
    const QByteArray why = "the deployment settings file " + settingsFile().toUtf8() + " could not be read: ";
    EXPECT_TRUE(r.log.contains("Deployment settings: " + why)) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains("at line 2, column")) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains("backend not configured (" + why)) << r.log.toStdString();
}

TEST(RunnerPlatform, Utf16ToUtf8) {
    using quillon::runner::platform::utf16ToUtf8;
    EXPECT_EQ(utf16ToUtf8(nullptr), "");
    EXPECT_EQ(utf16ToUtf8(u""), "");
    EXPECT_EQ(utf16ToUtf8(u"abc 中"), "abc \xe4\xb8\xad");
    EXPECT_EQ(utf16ToUtf8(u"\U0001F600"), "\xf0\x9f\x98\x80");
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    EXPECT_EQ(utf16ToUtf8(lone), "");
    const char16_t trailing[] = {0xDC00, 0};
    EXPECT_EQ(utf16ToUtf8(trailing), "");
}

TEST(RunnerPlatform, PluginTableOrder) {
    const auto& table = quillon::runner::pluginTable();
    ASSERT_EQ(table.size(), 14u);
    EXPECT_STREQ(table.front().key, "VornplayerPlugin");
    EXPECT_STREQ(table.back().key, "UrlLauncherPlugin");
}

}  // namespace
