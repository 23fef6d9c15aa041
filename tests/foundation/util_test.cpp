/*
 * Tests the app's small helpers one by one, mostly by feeding fixed input and comparing the exact
 * result. The file saver, the random source and the permission handler are reached through setter
 * functions, so a replacement outlives the test body unless it is taken out; the tests that
 * install one pass nullptr when done. The two fakes here answer their coroutines at once, and
 * QCoro::waitFor turns the awaited result into a plain value to compare. The message bar tests
 * create widgets, so a QApplication must exist before they run.
 */
#include "app/loomwork/util/cast_to_type.h"
#include "app/loomwork/widget_util/download_file.h"
#include "app/loomwork/widget_util/file_saver.h"
#include "app/loomwork/util/form_field_controller.h"
#include "app/loomwork/util/get_json_field.h"
#include "app/loomwork/util/json_path.h"
#include "app/loomwork/util/leftover_recordings.h"
#include "app/loomwork/util/list_helpers.h"
#include "app/loomwork/util/map_helpers.h"
#include "app/loomwork/widget_util/message_bar.h"
#include "app/loomwork/util/permissions.h"
#include "app/loomwork/util/random_source.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillon;
using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

TEST(CastToType, NumbersConvertOnlyWhereTheValueIsKept) {
    EXPECT_EQ(castToType<int>(json(3.0)), 3);
    EXPECT_EQ(castToType<int>(json(3)), 3);
    EXPECT_THROW(castToType<int>(json(3.5)), std::invalid_argument);
    // The JSON library's own get<int>() would turn true into 1, so the refusal has to come from
    // castToType itself.
    EXPECT_THROW(castToType<int>(json(true)), std::invalid_argument);
    // 1e300 has no fraction, so a check for whole numbers alone would let it through; the range of
    // int rules it out.
    EXPECT_THROW(castToType<int>(json(1e300)), std::invalid_argument);
    // ASSERT stops the test here if the optional is empty, before the next line dereferences it.
    const auto d = castToType<double>(json(3));
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(*d, 3.0);
    // A JSON null means "no value" and gives an empty optional, while a value of the wrong kind
    // throws.
    EXPECT_FALSE(castToType<int>(json(nullptr)).has_value());
    EXPECT_FALSE(castToType<QString>(json(nullptr)).has_value());
    EXPECT_EQ(castToType<QString>(json("文")), QStringLiteral("文"));
    EXPECT_THROW(castToType<QString>(json(3)), std::invalid_argument);
    EXPECT_THROW(castToType<bool>(json(1)), std::invalid_argument);
}

// The shape of the result depends on the number of matches: an empty optional for none, the bare
// value for one, an array for several. The same path can thus give a string for one reply and a
// list for another.
TEST(GetJsonField, MatchesGiveNoneOneValueOrAList) {
    const json reply = json::parse(R"({
        "choices": [{"message": {"content": "first"}}],
        "responses": [{"fullTextAnnotation": {"text": "a"}}, {"fullTextAnnotation": {"text": "b"}}],
        "list": [1, 2, 3, 4],
        "a.b": {"c": true}
    })");
    // One match through a slice is the value itself, not a list of one.
    EXPECT_EQ(getJsonField(reply, std::string("$.choices[:].message.content")), json("first"));
    EXPECT_EQ(getJsonField(reply, std::string("$.responses[:].fullTextAnnotation.text")), json::parse(R"(["a","b"])"));
    EXPECT_FALSE(getJsonField(reply, std::string("$.missing")).has_value());
    EXPECT_EQ(getJsonField(reply, std::string("$")), reply);
    // A negative index counts from the end: -1 + 4 is index 3, which holds 4.
    EXPECT_EQ(getJsonField(reply, std::string("$.list[-1]")), json(4));
    // The end is left out, so 1:3 takes indexes 1 and 2.
    EXPECT_EQ(getJsonField(reply, std::string("$.list[1:3]")), json::parse("[2,3]"));
    EXPECT_EQ(getJsonField(reply, std::string("$.list[::2]")), json::parse("[1,3]"));
    EXPECT_EQ(getJsonField(reply, std::string("$.list[0,3]")), json::parse("[1,4]"));
    // A quoted name in brackets keeps its dot; written as $.a.b.c the path would look for a key
    // "a" first.
    EXPECT_EQ(getJsonField(reply, std::string("$['a.b'].c")), json(true));
    EXPECT_EQ(getJsonField(reply, std::string("$..text")), json::parse(R"(["a","b"])"));
    // Both wildcards meet a single child here, so one match is left and it comes back bare.
    EXPECT_EQ(getJsonField(reply, std::string("$.choices[*].message.*")), json("first"));
    // A malformed path throws, so a typing error is not mistaken for a missing field. The list
    // covers a path without $, a name or bracket left unfinished, a filter, a step of zero, which
    // would never advance, and an open quote.
    for (const char* bad : {"choices", "$.", "$[", "$[?(@.x)]", "$.list[::0]", "$['open"})
        EXPECT_THROW(getJsonField(reply, std::string(bad)), std::invalid_argument) << bad;
}

TEST(JsonPathSlice, BoundsEveryStartEndAndStep) {
    // Huge and extreme numbers must neither overflow the stepping nor read
    // outside the array; the results follow the usual slice rules.
    const json list = json::parse("[0, 1, 2, 3, 4]");
    // Bounds are brought into the array before stepping: -100:100:2 over five items becomes 0 to 5
    // and picks 0, 2, 4. With a negative step the walk starts at the last item, so :-3:-1 picks 4
    // and 3 and stops before index 2 (-3 + 5). With the largest 64-bit step from index 1 the walk
    // must end after one item, since adding the step again would overflow.
    const struct {
        const char* path;
        const char* picked;
    } cases[] = {
        {"$[1::9223372036854775807]", "[1]"},
        {"$[::9223372036854775807]", "[0]"},
        {"$[4::-9223372036854775808]", "[4]"},
        {"$[::-9223372036854775808]", "[4]"},
        {"$[-9223372036854775808:9223372036854775807]", "[0,1,2,3,4]"},
        {"$[9223372036854775807:-9223372036854775808:-1]", "[4,3,2,1,0]"},
        {"$[-9223372036854775808::-1]", "[]"},
        {"$[-100:100:2]", "[0,2,4]"},
        {"$[3:1:-1]", "[3,2]"},
        {"$[1:3:-1]", "[]"},
        {"$[-2:]", "[3,4]"},
        {"$[:-3:-1]", "[4,3]"},
        {"$[10:]", "[]"},
        {"$[::-2]", "[4,2,0]"},
        {"$[2:2]", "[]"},
    };
    for (const auto& c : cases) {
        // Collecting the matches in an array makes the comparison cover their order as well as
        // their values, which the negative steps need.
        json picked = json::array();
        for (const json* m : JsonPath(c.path).select(list)) picked.push_back(*m);
        EXPECT_EQ(picked, json::parse(c.picked)) << c.path;
    }
    // An empty array has no valid index, so even the default start must not be read.
    for (const char* path : {"$[1::9223372036854775807]", "$[::-9223372036854775808]", "$[0:5:3]"})
        EXPECT_TRUE(JsonPath(path).select(json::array()).empty()) << path;
    // Twenty nines do not fit in 64 bits; the constructor refuses such a number, while the largest
    // one that fits is accepted above.
    EXPECT_THROW(JsonPath("$[1::99999999999999999999]"), std::invalid_argument);
}

TEST(GetJsonField, TextOnlyFromOneTextMatch) {
    const json reply = json::parse(R"({"a": "文", "n": 3, "deep": [[["x"]]], "two": ["p", "q"]})");
    EXPECT_EQ(getJsonText(reply, "$.a"), QStringLiteral("文"));
    // A number is not turned into text: 3 gives no value, not "3".
    EXPECT_EQ(getJsonText(reply, "$.n"), std::nullopt);
    // The one match is a nested list, and it is not unwrapped to reach the "x" inside.
    EXPECT_EQ(getJsonText(reply, "$.deep"), std::nullopt);
    EXPECT_EQ(getJsonText(reply, "$.two[*]"), std::nullopt);
    EXPECT_EQ(getJsonText(reply, "$.missing"), std::nullopt);
}

TEST(ListHelpers, DivideAndFriends) {
    int made = 0;
    // Each call gives a new number, so the results show how often and in what order the separator
    // was built.
    const std::function<int()> sep = [&] { return 100 + made++; };
    EXPECT_TRUE(divide(QList<int>{}, sep).isEmpty());
    EXPECT_EQ(divide(QList<int>{1}, sep), QList<int>{1});
    // The first separator is 100 only because the empty and the one-item list above made none; two
    // gaps then take 100 and 101.
    EXPECT_EQ(divide(QList<int>{1, 2, 3}, sep), (QList<int>{1, 100, 2, 101, 3}));
    EXPECT_EQ(addToStart(QList<int>{2}, 1), (QList<int>{1, 2}));
    EXPECT_EQ(addToEnd(QList<int>{1}, 2), (QList<int>{1, 2}));
    // Starts the numbering again, as the divide above has used 100 and 101.
    made = 0;
    EXPECT_EQ(around(QList<int>{5}, sep), (QList<int>{100, 5, 101}));
    EXPECT_EQ(enumerate(QList<QString>{"a", "b"}).at(1).first, 1);
}

// Setting an equal value is silent. Clearing the selection to nullopt counts as a change, so one
// new value and one clearing make two notices.
TEST(FormFieldController, NotifiesOnlyWhenTheSelectionChanges) {
    FormFieldController<QString> c(QStringLiteral("English"));
    int notified = 0;
    c.addListener([&] { ++notified; });
    c.setValue(QStringLiteral("English"));
    EXPECT_EQ(notified, 0);
    c.setValue(QStringLiteral("中文"));
    c.setValue(std::nullopt);
    EXPECT_EQ(notified, 2);
    // Goes back to the value given to the constructor, not to the last one set. The count was read
    // before this, so the test leaves open whether a reset notifies.
    c.reset();
    EXPECT_EQ(c.value(), QStringLiteral("English"));
}

TEST(MapHelpers, WithoutNullsKeepsTheOrderOfTheRest) {
    const json m = json::parse(R"({"z": 1, "a": null, "m": "x"})");
    // Comparing the dumped text checks the order too: z was written before m and must stay there,
    // where a sorted map would put m first.
    EXPECT_EQ(withoutNulls(m).dump(), R"({"z":1,"m":"x"})");
}

TEST(Filenames, ExtensionIsTheTextAfterTheLastDot) {
    EXPECT_EQ(getExtensionFromFilename("report.2024.xlsx"), QStringLiteral("xlsx"));
    EXPECT_FALSE(getExtensionFromFilename("README").has_value());
    // A dot at the end gives a present but empty extension, unlike a name without a dot, which
    // gives none.
    EXPECT_EQ(getExtensionFromFilename("name."), QString());
}

// Stands in for the real saver: it keeps each request for the test to inspect and answers with a
// made-up path, so no dialog opens and nothing is written.
class RecordingSaver : public FileSaver {
public:
    QCoro::Task<QString> saveAs(SaveAsRequest request) override {
        requests.push_back(request);
        co_return QStringLiteral("/chosen/") + request.baseName;
    }
    std::vector<SaveAsRequest> requests;
};

class DownloadFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        saver = std::make_shared<RecordingSaver>();
        setFileSaver(saver);
    }
    // Takes the fake out again, so that later tests do not save through it.
    void TearDown() override { setFileSaver(nullptr); }
    // Runs the download to its end and returns the newest request. back() relies on downloadFile
    // having called saveAs, as an empty vector has no last element.
    SaveAsRequest save(const QString& name, const LWUploadedFile& file) {
        QCoro::waitFor(downloadFile(name, file));
        return saver->requests.back();
    }
    std::shared_ptr<RecordingSaver> saver;
};

TEST_F(DownloadFileTest, NamingFollowsTheNameThenTheFileThenTheContent) {
    // These four bytes begin any ZIP archive, so the Excel type expected below has to come from
    // the name.
    LWUploadedFile report{QStringLiteral("report.xlsx"), QByteArray("PK\x03\x04", 4), {}, {}, {}, {}};
    auto r = save(QStringLiteral("Student_Report_1.xlsx"), report);
    EXPECT_EQ(r.baseName, QStringLiteral("Student_Report_1"));
    EXPECT_EQ(r.extension, QStringLiteral("xlsx"));
    EXPECT_EQ(r.mimeType.name, QStringLiteral("microsoftExcel"));

    // No dot in the name: the extension comes from the file's own name.
    r = save(QStringLiteral("Summary"),
             LWUploadedFile{QStringLiteral("x.pdf"), QByteArray("%PDF-1.4"), {}, {}, {}, {}});
    EXPECT_EQ(r.baseName, QStringLiteral("Summary"));
    EXPECT_EQ(r.extension, QStringLiteral("pdf"));
    EXPECT_EQ(r.mimeType.name, QStringLiteral("pdf"));

    // Neither name helps: the type detected from the bytes gives the extension.
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    r = save(QStringLiteral("picture"), LWUploadedFile{std::nullopt, png, {}, {}, {}, {}});
    EXPECT_EQ(r.baseName, QStringLiteral("picture"));
    EXPECT_EQ(r.extension, QStringLiteral("png"));
    EXPECT_EQ(r.mimeType.name, QStringLiteral("png"));
    EXPECT_EQ(r.bytes, png);

    // Nothing known at all: no extension, the "other" type.
    r = save(QStringLiteral("blob"), LWUploadedFile{std::nullopt, QByteArray(), {}, {}, {}, {}});
    EXPECT_EQ(r.extension, QString());
    EXPECT_EQ(r.mimeType.name, QStringLiteral("other"));
}

// Copying a QByteArray shares its buffer, so b equals a. c holds the same three letters in a
// buffer of its own and is therefore unequal.
TEST(UploadedFile, EqualityNeedsTheSameBuffer) {
    const QByteArray bytes("abc");
    LWUploadedFile a{QStringLiteral("a"), bytes, {}, {}, {}, {}};
    LWUploadedFile b = a;
    LWUploadedFile c{QStringLiteral("a"), QByteArray("abc"), {}, {}, {}, {}};
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == c);
    EXPECT_EQ(a.toString(),
              QStringLiteral(
                  "LWUploadedFile(name: a, bytes: 3, height: null, width: null, blurHash: null, originalFilename: ,)"));
}

// Start-up removes the oral screens' own leftovers from an earlier run, and
// nothing else: not other files, not links, not files a running copy still uses.
TEST(LeftoverRecordings, OnlyOldFilesOfTheScreensOwnNamesGo) {
    QTemporaryDir folder;
    const QDateTime now = QDateTime::currentDateTime();
    const auto make = [&](const QString& name, const QDateTime& written) {
        QFile f(QDir(folder.path()).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
        f.close();
        // The time is set in a second opening, after the write has been flushed, so that the write
        // cannot move it to the present. ReadWrite keeps the content, where WriteOnly would cut
        // the file to nothing.
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        EXPECT_TRUE(f.setFileTime(written, QFileDevice::FileModificationTime));
    };
    const QStringList ours = {u"recording_0123456789abcdef0123456789abcdef.wav"_s,
                              u"oral_preview_wav.1700000000000.wav"_s, u"video_answer_q2_1700000000000.mp3"_s,
                              u"oral2_playback.mp3"_s};
    // Near misses, made as old as the others, so only their names can spare them: letters that are
    // not hex, a missing number, a further suffix.
    const QStringList others = {u"recording_notahexname.wav"_s, u"my_answer.wav"_s, u"video_answer_q2.mp3"_s,
                                u"oral2_playback.wav.bak"_s};
    for (const QString& name : ours + others) make(name, now.addSecs(-7200));
    make(u"recording_ffffffffffffffffffffffffffffffff.wav"_s, now);  // a running copy's
    // The link carries a name of the screens' form and points to an old file, so neither name nor
    // age spares it, only its being a link.
    QFile::link(QDir(folder.path()).filePath(u"my_answer.wav"_s),
                QDir(folder.path()).filePath(u"oral2_playback.wav"_s));
    // The cut-off is an hour ago: files written two hours ago fall before it, the one written now
    // does not.
    EXPECT_EQ(removeLeftoverRecordings(folder.path(), now.addSecs(-3600)), int(ours.size()));
    // QDir::System also lists broken links, so the link would still show up if its target had been
    // removed.
    QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::System);
    left.sort();
    QStringList expected = others + QStringList{u"recording_ffffffffffffffffffffffffffffffff.wav"_s,
                                                 u"oral2_playback.wav"_s};
    expected.sort();
    EXPECT_EQ(left, expected);
    // An empty path must end the call at once, because QDir takes it to mean the current
    // directory.
    EXPECT_EQ(removeLeftoverRecordings(QString(), now), 0);
}

TEST(RandomData, StringsHaveTheirLengthAndLetters) {
    // A fixed seed makes each run draw the same values, so a failure can be repeated.
    setUtilRandom(std::make_shared<SeededRandomSource>(7));
    static const QRegularExpression letters(QStringLiteral("^[a-z]{8}$"));
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(letters.match(randomString(8, 8)).hasMatch());
    // Both limits belong to the range. The loop checks that no draw leaves it, not that each end
    // is reached.
    for (int i = 0; i < 200; ++i) {
        const int n = static_cast<int>(randomString(10, 20).size());
        EXPECT_GE(n, 10);
        EXPECT_LE(n, 20);
        const int v = randomInteger(-2, 2);
        EXPECT_GE(v, -2);
        EXPECT_LE(v, 2);
    }
    setUtilRandom(nullptr);
}

// Gives the same answer to a status check and to a request, so a test can put the helpers in front
// of any one status.
class FixedPermission : public PermissionHandler {
public:
    explicit FixedPermission(PermissionStatus s) : s_(s) {}
    QCoro::Task<PermissionStatus> status(Permission) override { co_return s_; }
    QCoro::Task<PermissionStatus> request(Permission) override { co_return s_; }
    PermissionStatus s_;
};

TEST(Permissions, StatusTableAndTheDesktopMicrophone) {
    // Has to run before the loop installs a handler, since it checks the default one.
    EXPECT_TRUE(QCoro::waitFor(getPermissionStatus(Permission::microphone)));  // desktop grants it
    const std::pair<PermissionStatus, bool> table[] = {{PermissionStatus::granted, true},
                                                       {PermissionStatus::limited, true},
                                                       {PermissionStatus::denied, false},
                                                       {PermissionStatus::restricted, false},
                                                       {PermissionStatus::permanentlyDenied, false},
                                                       {PermissionStatus::provisional, false}};
    for (const auto& [status, granted] : table) {
        setPermissionHandler(std::make_shared<FixedPermission>(status));
        // The request must finish and leave the following status check with the handler's answer.
        QCoro::waitFor(requestPermission(Permission::microphone));
        EXPECT_EQ(QCoro::waitFor(getPermissionStatus(Permission::microphone)), granted);
    }
    setPermissionHandler(nullptr);
}

TEST(MessageBar, ANewMessageReplacesTheShownOne) {
    QWidget shell;
    shell.resize(400, 300);
    // The host and the label are children of shell, which deletes them. The label is only a
    // sibling of the host, so showSnackbar has to find the host from a widget elsewhere in the
    // same window.
    auto* host = new MessageBarHost(&shell);
    auto* inner = new QLabel(&shell);
    shell.show();
    showSnackbar(inner, QStringLiteral("first"));
    EXPECT_EQ(host->currentMessage(), QStringLiteral("first"));
    showSnackbar(inner, QStringLiteral("second"));
    EXPECT_EQ(host->currentMessage(), QStringLiteral("second"));
    // findChildren searches all levels, so a first message left beneath the second would raise the
    // count.
    EXPECT_EQ(host->findChildren<QWidget*>().size(), 1);
    QWidget orphan;
    // A widget whose window has no host is a caller's mistake and throws, so the message is not
    // lost in silence.
    EXPECT_THROW(showSnackbar(&orphan, QStringLiteral("x")), std::logic_error);
    // A long text stays within four lines, and long enough to be read.
    host->showMessageBar(QString(2000, QLatin1Char('w')), std::nullopt, 50);
    // The 40 pixels leave room for the space around the text.
    EXPECT_LE(host->height(), 4 * host->fontMetrics().lineSpacing() + 40);
    EXPECT_EQ(host->shownForMs(), MessageBarHost::kLongMessageMinMs);
    host->showMessageBar(QStringLiteral("short"), std::nullopt, 50);
    EXPECT_EQ(host->shownForMs(), 50);
    // qWaitFor keeps the event loop running, which the 50 ms timer needs to hide the bar; 2000 ms
    // is only the limit for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !host->isShowing(); }, 2000));
}

// Two lines stay at least six seconds, whatever time the caller gave; a
// longer time given stays.
TEST(MessageBar, ATwoLineMessageStaysAtLeastSixSeconds) {
    QWidget shell;
    shell.resize(400, 300);
    auto* host = new MessageBarHost(&shell);
    shell.show();
    const QString twoLines = QStringLiteral("Transcription is not set up on this computer. Ask the person who "
                                            "looks after it to set it up.");
    host->showMessageBar(twoLines, std::nullopt, 3000);
    // Makes sure the text really wraps at this width and font; on one line the six-second rule
    // would not be what is tested.
    ASSERT_GE(host->height(), 2 * host->fontMetrics().lineSpacing());
    EXPECT_EQ(host->shownForMs(), 6000);
    host->showMessageBar(twoLines, std::nullopt, 9000);
    EXPECT_EQ(host->shownForMs(), 9000);
    // The longer minimum must not carry over: a one-line message after a long one keeps its 3000
    // ms.
    host->showMessageBar(QStringLiteral("Saved"), std::nullopt, 3000);
    EXPECT_EQ(host->shownForMs(), 3000);
}

}  // namespace
