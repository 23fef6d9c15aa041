// The range checker: its three modes over a small catalogue, the colouring
// read back from the text layout, and what it does when a catalogue or a
// search fails.

#include "app/app_state/lw_app_state.h"
#include "app/backend/sqlite/asset_files.h"
#include "app/custom_code/actions/chardata/lesson_catalogues.h"
#include "app/custom_code/widgets/search_range_control/range_highlight_text_controller.h"
#include "app/custom_code/widgets/search_range_control/range_results_view.h"
#include "app/custom_code/widgets/search_range_control/search_range_control.h"
#include "app/loomwork/controls/drop_down_menu.h"
#include "app/loomwork/controls/loomwork_drop_down_base.h"
#include "app/loomwork/controls/lw_button_widget.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "tests/support/test_helpers.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <stdexcept>

namespace quillon {
namespace {

using Type = RangeHighlightTextController::HighlightType;
using namespace syllabus_labels;

// data1 holds what a lesson teaches for reading and data2 what it teaches for writing. The second
// book has a single lesson, which gives the book change a different first level to land on.
constexpr const char* kRange = R"json([
  {"book": "小学华文", "data": [
    {"lesson": "1A01 天地", "data1": "天 地 上", "data2": "天 上"},
    {"lesson": "1A02 人们", "data1": "人 们 大", "data2": "人 地"},
    {"lesson": "1A03 山水", "data1": "山 水", "data2": "山 水 口"}]},
  {"book": "第二册", "data": [{"lesson": "2A01 学校", "data1": "学 校"}]}])json";
// The word lists for the same lessons. The brackets, in both ASCII and full width, are there on
// purpose: a result must show （高）山 as 高山. The second book has no entry here.
constexpr const char* kLessons = R"json([
  {"book": "小学华文", "data": [
    {"lesson": "1A01 天地", "data1": "天地 上(学)", "data2": "天 上"},
    {"lesson": "1A02 人们", "data1": "人们 大人 人", "data2": "人 大地"},
    {"lesson": "1A03 山水", "data1": "山水 （高）山", "data2": "山 水"}]}])json";

// The format of each code unit of the first block, as the layout draws it.
QList<QTextCharFormat> unitFormats(QPlainTextEdit* field) {
    // Delivers events that are already queued, so that colouring still waiting to be applied is in
    // the layout before it is read.
    QCoreApplication::processEvents();
    const QTextBlock block = field->document()->firstBlock();
    // The length of a block counts its closing separator, so one less is the number of text units.
    // Units that no range covers keep a default format, which the tests read as uncoloured.
    QList<QTextCharFormat> formats(block.length() - 1);
    for (const QTextLayout::FormatRange& r : block.layout()->formats())
        for (int i = r.start; i < r.start + r.length && i < formats.size(); ++i) formats[i] = r.format;
    return formats;
}

// Gives each test its own preferences folder, asset folder and parsed catalogues, with the 2015
// syllabus, the first book and lesson 1A01 chosen. Tests open a control through open() and drive
// it with check(); both wait, so the outcome can be read straight afterwards.
class RangeCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::resetDefaultInstance();
        // The folder has to be set before the state is reset and loaded, or the state would start
        // from preferences stored outside this test.
        Preferences::setDefaultFolder(prefs.path());
        LWAppState::resetForTests();
        QCoro::waitFor(state().initializePersistedState());
        state().setSelectedSyllabus(QStringLiteral("2015"));
        state().setSelectedBookName(QStringLiteral("小学华文"));
        state().setSelectedLesson(QStringLiteral("1A01 天地"));
        AssetFiles::setRoot(assets.path());
        write(catalog::kRange2015, kRange);
        write(catalog::kLessons2015, kLessons);
        // The newer syllabus gets valid but empty lists, so reading them succeeds and adds no
        // books.
        write(catalog::kRange2024, "[]");
        write(catalog::kLessons2024, "[]");
    }
    void TearDown() override {
        // The window goes first, while the state, the asset root and the fixture that its
        // callbacks capture still exist. Turning the event loop then lets deferred work finish
        // before those are reset.
        delete window;
        test::turnEventLoop();
        AssetFiles::setRoot(QString());
        LWAppState::resetForTests();
        Preferences::resetDefaultInstance();
        Preferences::setDefaultFolder({});
    }
    static LWAppState& state() { return LWAppState::instance(); }
    void write(const QString& asset, const QByteArray& content) {
        // Opening a file for writing does not create folders, so the asset's parent path is made
        // first.
        QDir().mkpath(QFileInfo(assets.filePath(asset)).absolutePath());
        QFile f(assets.filePath(asset));
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
    // The book lists and the search are the real ones, run against the temporary assets. Only two
    // points are under the test's control: the search can be made to fail, and a rebuild of the
    // word list is merely counted.
    SearchRangeContext context() {
        SearchRangeContext c;
        c.appState = &state();
        c.rangeBooks = [](QString s) { return getEffectiveBooksForSyllabus(s); };
        c.lessonBooks = [](QString s) { return getEffectiveCiBooksForSyllabus(s); };
        c.outOfRange = [this](QString text, bool read, bool write,
                              SyllabusSelection sel) -> QCoro::Task<QList<ZiStruct>> {
            // The flag is read on each search through the fixture, so a test can set it after the
            // control is open. As the lambda is a coroutine, the error surfaces where the task is
            // awaited.
            if (failSearch) throw AssetError("search-books-2015.json cannot be read");
            co_return co_await searchOutOfRangeCharacters(text, read, write, sel, catalogues);
        };
        c.updateCiList = [this]() -> QCoro::Task<void> {
            ++wordListBuilds;
            co_return;
        };
        return c;
    }
    // Replaces the window of an earlier call, so a control pointer from before is dangling
    // afterwards. The returned control belongs to the window and must not be deleted by the test.
    SearchRangeControl* open(SearchRangeContext c, QSize size = {700, 900},
                             const QString& language = QStringLiteral("en"), bool dark = false) {
        delete window;
        window = new QWidget;
        // Language and brightness are marked on the parent before the control is built inside it,
        // so that it has them from its first texts and colours on.
        LWLocalizations::markScope(window, createLocale(language));
        LoomworkTheme::markBrightness(window, dark);
        auto* control = new SearchRangeControl(std::move(c), window);
        control->resize(size);
        window->resize(size);
        window->show();
        // Loading ends on failure as well as on success, so a test that needs the catalogues also
        // checks loadFailed().
        test::waitUntil([&] { return !control->isLoading(); }, 2000);
        return control;
    }
    // Replaces the whole text and waits for the press to finish, including the awaited search, so
    // results and messages belong to this text when it returns.
    void check(SearchRangeControl* c, const QString& text) {
        c->textField()->setPlainText(text);
        QCoro::waitFor(c->actionButton()->press());
    }

    QTemporaryDir prefs, assets;
    OutOfRangeCatalogues catalogues;
    QWidget* window = nullptr;
    bool failSearch = false;
    int wordListBuilds = 0;
};

TEST_F(RangeCheckerTest, ARangeCheckListsAndColoursWhatLiesBeyondTheLevelAndWhatTheBookLacks) {
    SearchRangeControl* c = open(context());
    ASSERT_FALSE(c->loadFailed());
    EXPECT_FALSE(c->progressBar()->isVisible());
    // Before any check there is no result at all, not even "none found".
    EXPECT_FALSE(c->hasResult());
    EXPECT_FALSE(c->resultsView()->isVisible());

    // 𠮷 lies beyond the Basic Multilingual Plane: one character, reported whole.
    check(c, QStringLiteral("天人x海😀人山𠮷"));
    EXPECT_TRUE(c->hasResult());
    EXPECT_TRUE(c->resultsView()->isVisible());
    // One row per distinct character, in order of first appearance: the second 人 adds none, and
    // neither do 天 (within the level), the Latin letter or the emoji. The lesson column joins the
    // lesson to those of its words that hold the character, without brackets; the lone 人 in the
    // list is not repeated there.
    const QList<ZiStruct> expected{
        ZiStruct({.zi = QStringLiteral("人"), .level = kRead, .lesson = QStringLiteral("1A02 人们 → 人们 大人")}),
        ZiStruct({.zi = QStringLiteral("海"), .level = kMissing, .lesson = kNotInSyllabus}),
        ZiStruct({.zi = QStringLiteral("山"), .level = kRead, .lesson = QStringLiteral("1A03 山水 → 山水 高山")}),
        ZiStruct({.zi = QStringLiteral("𠮷"), .level = kMissing, .lesson = kNotInSyllabus}),
    };
    EXPECT_EQ(c->results(), expected);
    EXPECT_EQ(c->resultsView()->rows(), expected);
    // The row's level is drawn in the error colour although the same 人 is given the warning colour
    // in the text below, so the two colourings must not be merged.
    EXPECT_EQ(c->resultsView()->levelColor(0), LoomworkTheme::of(c).error());

    const LoomworkTheme theme = LoomworkTheme::of(c);
    const QList<QTextCharFormat> f = unitFormats(c->textField());
    // The units are 天 0, 人 1, x 2, 海 3, emoji 4 and 5, 人 6, 山 7, 𠮷 8 and 9.
    ASSERT_EQ(f.size(), 10);  // the emoji and 𠮷 are two code units each
    // The background is the text colour itself with a lower alpha, on a scale of 0 to 255; 77 is
    // about 30 percent and 56 about 22.
    const auto expectKind = [&](int i, const QColor& colour, int alpha) {
        EXPECT_EQ(f[i].foreground().color(), colour) << i;
        EXPECT_EQ(f[i].fontWeight(), 700) << i;
        QColor back = colour;
        back.setAlpha(alpha);
        EXPECT_EQ(f[i].background().color(), back) << i;
    };
    expectKind(1, theme.warning(), 77);  // 人: taught after the level
    expectKind(3, theme.error(), 56);    // 海: not in the book
    expectKind(6, theme.warning(), 77);  // every occurrence
    expectKind(7, theme.warning(), 77);  // 山
    expectKind(8, theme.error(), 56);    // both halves of 𠮷
    expectKind(9, theme.error(), 56);
    for (int i : {0, 2, 4, 5}) {
        // In range, Latin and the emoji: the base colour, normal weight, no background.
        EXPECT_EQ(f[i].foreground().color(), theme.primaryText()) << i;
        EXPECT_NE(f[i].fontWeight(), 700) << i;
        EXPECT_EQ(f[i].background().style(), Qt::NoBrush) << i;
    }
    // Both halves of the emoji carry one and the same format.
    EXPECT_EQ(f[4], f[5]);

    // A character typed after the check is coloured too; the map stays.
    c->textField()->moveCursor(QTextCursor::Start);
    c->textField()->insertPlainText(QStringLiteral("海"));
    const QList<QTextCharFormat> g = unitFormats(c->textField());
    EXPECT_EQ(g[0].foreground().color(), theme.error());
}

TEST_F(RangeCheckerTest, ThePlainRangeMessagesAndRefusals) {
    SearchRangeControl* c = open(context());
    check(c, QStringLiteral("天上"));
    EXPECT_TRUE(c->results().isEmpty());
    EXPECT_EQ(c->lastMessage(), QStringLiteral("All characters are within range!"));
    // An empty map leaves the text in the field's own style.
    EXPECT_TRUE(c->textField()->document()->firstBlock().layout()->formats().isEmpty());

    check(c, QStringLiteral("人"));
    ASSERT_EQ(c->results().size(), 1);
    // Blank covers more than the ASCII space: the ideographic space U+3000, tabs and line feeds
    // alone must also be refused.
    for (const QString& blank : {QString(), QStringLiteral("     "), QStringLiteral(" \n\u3000\t")}) {
        check(c, QStringLiteral("天"));  // a passing check, so that a blank one would show its green message
        check(c, blank);
        EXPECT_EQ(c->lastMessage(), QStringLiteral("Please enter text to check"));
    }
    check(c, QStringLiteral("人"));
    // The write switch was never turned on here, so turning off reading leaves nothing to compare
    // with and the check is refused.
    c->readSwitch()->setChecked(false);
    check(c, QStringLiteral("人"));
    EXPECT_EQ(c->lastMessage(), QStringLiteral("Please select at least one option: Read or Write"));
    EXPECT_EQ(c->results().size(), 1);  // refusals keep the last check
}

TEST_F(RangeCheckerTest, EachModeShowsOnlyItsOwnResults) {
    SearchRangeControl* c = open(context());
    check(c, QStringLiteral("人"));
    ASSERT_FALSE(c->textController()->highlights().isEmpty());

    // A real click, so the button's connection to the mode is covered too; the later changes call
    // setMode directly.
    QTest::mouseClick(c->modeButton(QStringLiteral("appear")), Qt::LeftButton);
    EXPECT_EQ(c->mode(), QStringLiteral("appear"));
    EXPECT_FALSE(c->levelDropDown()->isVisible());
    // The range check's rows and colouring are not this mode's: it shows nothing before its own search.
    EXPECT_FALSE(c->hasResult());
    EXPECT_TRUE(c->results().isEmpty());
    EXPECT_FALSE(c->resultsView()->isVisible());
    EXPECT_TRUE(c->textController()->highlights().isEmpty());
    // Without writing, rows from data2 would be left out and the search for a write row below
    // would find nothing.
    c->writeSwitch()->setChecked(true);
    check(c, QStringLiteral("山天"));
    EXPECT_TRUE(c->textController()->highlights().isEmpty());
    ASSERT_FALSE(c->results().isEmpty());
    // Results follow the order of the text: 山 was typed before 天, so its word comes first.
    EXPECT_EQ(c->results().front().zi(), QStringLiteral("山水"));
    // Records that a write row was met at all; otherwise a result without one would skip the
    // colour check and still pass.
    bool writeRow = false;
    for (int i = 0; i < c->results().size(); ++i)
        if (c->results()[i].level() == kWrite) {
            writeRow = true;
            EXPECT_EQ(c->resultsView()->levelColor(i), QColor::fromRgba(0xFFFB8C00));
        }
    EXPECT_TRUE(writeRow);

    c->setMode(QStringLiteral("ci_search"));
    // The blank separates two searches. 大 finds 大人 among the reading words and 大地 among the
    // writing words, the write switch being still on from the mode before, while 海 finds nothing
    // and gets a row of its own.
    check(c, QStringLiteral("大 海"));
    const QList<ZiStruct> expected{
        ZiStruct({.zi = QStringLiteral("大人"), .level = kRead, .lesson = QStringLiteral("1A02 人们")}),
        ZiStruct({.zi = QStringLiteral("大地"), .level = kWrite, .lesson = QStringLiteral("1A02 人们")}),
        ZiStruct({.zi = QStringLiteral("海"), .level = kMissing, .lesson = kNotInSyllabus}),
    };
    EXPECT_EQ(c->results(), expected);
    EXPECT_EQ(c->resultsView()->noResultsText(), QStringLiteral("No compound words found in selected book"));

    // Back in range mode its own rows and colouring return.
    c->setMode(QStringLiteral("range"));
    // One row, from the check of 人 at the start: the searches made in the other modes have not
    // replaced it, and no new check was needed.
    ASSERT_EQ(c->results().size(), 1);
    EXPECT_EQ(c->results().front().zi(), QStringLiteral("人"));
    EXPECT_FALSE(c->textController()->highlights().isEmpty());
}

TEST_F(RangeCheckerTest, TheWordSearchCutsAPastedPassageIntoTheBooksWords) {
    SearchRangeControl* c = open(context());
    c->setMode(QStringLiteral("ci_search"));
    EXPECT_FALSE(c->hasResult());
    c->writeSwitch()->setChecked(true);
    // No item holds the sentence whole: it is searched as 大人, 在 (held by no item), 山水 and 𠮷.
    check(c, QStringLiteral("大人在山水，𠮷。大人"));
    QStringList searched;
    for (const ZiStruct& r : c->results())
        if (searched.isEmpty() || r.level() == kMissing) searched << r.zi();
    EXPECT_EQ(searched, (QStringList{QStringLiteral("大人"), QStringLiteral("在"), QStringLiteral("𠮷")}));
    bool mountains = false;
    for (const ZiStruct& r : c->results()) mountains |= r.zi() == QStringLiteral("山水");
    EXPECT_TRUE(mountains);
    // The passage as a whole must not be reported as one missing word.
    for (const ZiStruct& r : c->results()) EXPECT_NE(r.zi(), QStringLiteral("大人在山水，𠮷。大人"));
}

TEST_F(RangeCheckerTest, AFailedRangeCheckClearsTheOldRowsAndColouringAndSaysSo) {
    SearchRangeControl* c = open(context());
    check(c, QStringLiteral("人海"));
    ASSERT_EQ(c->results().size(), 2);
    // The first check succeeded, so there are rows and colours to clear; an error that left them
    // in place would pass off old results as those of the new check.
    failSearch = true;
    check(c, QStringLiteral("人海"));
    EXPECT_TRUE(c->results().isEmpty());
    EXPECT_TRUE(c->resultsView()->rows().isEmpty());
    EXPECT_TRUE(c->textController()->highlights().isEmpty());
    EXPECT_TRUE(c->textField()->document()->firstBlock().layout()->formats().isEmpty());
    EXPECT_EQ(c->lastMessage(), QStringLiteral("The range check failed: the syllabus lists could not be loaded."));
    // The button has to leave its loading state on the error path too, or no further check could
    // be started.
    EXPECT_FALSE(c->actionButton()->isLoading());
}

TEST_F(RangeCheckerTest, ACatalogueThatFailsToLoadStopsTheProgressAndSaysSo) {
    // Removed after SetUp wrote it and before the control loads. The word lists are still there,
    // so one unreadable catalogue is enough to fail the load.
    QFile::remove(assets.filePath(catalog::kRange2015));
    SearchRangeControl* c = open(context(), {700, 900}, QStringLiteral("zh_Hans"));
    EXPECT_FALSE(c->isLoading());
    EXPECT_TRUE(c->loadFailed());
    EXPECT_FALSE(c->progressBar()->isVisible());
    EXPECT_TRUE(c->loadErrorLabel()->isVisible());
    EXPECT_EQ(c->loadErrorLabel()->text(), QStringLiteral("无法载入教学大纲，因此无法选择课本或级别。"));
    // No books are offered after a failed load, not even those a remaining list could supply.
    EXPECT_TRUE(c->books().isEmpty());
}

TEST_F(RangeCheckerTest, ChoosingABookMakesItsFirstLessonTheLevelAndRebuildsTheWordList) {
    SearchRangeControl* c = open(context());
    EXPECT_EQ(c->selectedLevel(), QStringLiteral("1A01 天地"));
    // The only lesson of 第二册 is 2A01, so the old level 1A01, which that book lacks, must not
    // survive the change.
    QCoro::waitFor(c->chooseBook(QStringLiteral("第二册")));
    EXPECT_EQ(state().selectedBookName(), QStringLiteral("第二册"));
    EXPECT_EQ(state().selectedLesson(), QStringLiteral("2A01 学校"));
    EXPECT_EQ(c->selectedLevel(), QStringLiteral("2A01 学校"));
    // Book and level change together but the word list is rebuilt once, not once for each.
    EXPECT_EQ(wordListBuilds, 1);
    QCoro::waitFor(c->chooseLevel(QStringLiteral("2A01 学校")));  // already chosen: nothing to do
    EXPECT_EQ(wordListBuilds, 1);
}

TEST_F(RangeCheckerTest, HidingTheResultsMakesTheFieldTallerByOrientation) {
    SearchRangeControl* c = open(context(), {700, 900});
    // 700 by 900 is taller than wide. Hiding the results raises the pair from 6 and 10 to 16 and
    // 24; the wide 1280 by 800 gets only 10 and 14 with the results still hidden, so the pair has
    // to follow a resize.
    EXPECT_EQ(c->textLines(), (std::pair{6, 10}));
    c->toggleResults();
    EXPECT_EQ(c->textLines(), (std::pair{16, 24}));
    EXPECT_FALSE(c->resultsView()->isVisible());
    c->resize(1280, 800);
    EXPECT_EQ(c->textLines(), (std::pair{10, 14}));
    c->toggleInputs();
    EXPECT_FALSE(c->inputsArea()->isVisible());
    // The text field must lie outside the inputs area, since a widget inside a hidden parent would
    // not be visible either.
    EXPECT_TRUE(c->textField()->isVisible());
}

TEST_F(RangeCheckerTest, ALongPastedTextOfMixedScriptsGivesOneRowPerCharacter) {
    SearchRangeControl* c = open(context());
    QString text;
    const QString piece = QStringLiteral("天人海, abc 123！😀 ña 山");
    while (text.size() < 20000) text += piece;
    check(c, text);
    QStringList zis;
    for (const ZiStruct& r : c->results()) zis << r.zi();
    EXPECT_EQ(zis, (QStringList{QStringLiteral("人"), QStringLiteral("海"), QStringLiteral("山")}));
}

// A range check at every size, light and dark, English and Chinese, kept
// under the build's pictures folder.
TEST_F(RangeCheckerTest, PicturesOfACheck) {
    const QString folder = test::picturePath(QStringLiteral("range_checker"));
    QDir().mkpath(folder);
    // Four sizes, two brightnesses and two languages make 16 pictures. Each round opens a new
    // window, which deletes the one before.
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(700, 900), QSize(560, 900)})
        for (const bool dark : {false, true})
            for (const QString& lang : {QStringLiteral("en"), QStringLiteral("zh_Hans")}) {
                SearchRangeControl* c = open(context(), size, lang, dark);
                c->writeSwitch()->setChecked(true);
                check(c, QStringLiteral("天地人们上山，海洋大。Hello 😀 𠮷 学校口水"));
                // Lets pending layout and repaint events run, so the picture shows the finished
                // result and not a state in between.
                test::turnEventLoop();
                const QImage image = window->grab().toImage();
                // A grabbed picture is measured in device pixels, so this holds only with a scale
                // factor of 1.
                EXPECT_EQ(image.size(), size);
                image.save(QDir(folder).filePath(QStringLiteral("check_%1x%2_%3_%4.png")
                                                     .arg(size.width())
                                                     .arg(size.height())
                                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                                     .arg(lang)));
            }
}

TEST(RangeHighlightTextControllerTest, KeysAreWholeCharactersAndAnEmptyMapLeavesTheFieldsStyle) {
    QPlainTextEdit field;
    RangeHighlightTextController controller(field.document());
    field.setPlainText(QStringLiteral("a𠀋b😀"));
    EXPECT_TRUE(field.document()->firstBlock().layout()->formats().isEmpty());
    // "𠀋" is two code units and one character: its key colours both halves. "ab" is no character.
    controller.setHighlights({{QStringLiteral("𠀋"), Type::missing},
                              {QStringLiteral("b"), Type::outOfRange},
                              {QStringLiteral("ab"), Type::missing}},
                             Qt::red, Qt::yellow, std::nullopt);
    // The two-character key is dropped when the map is set, so a caller reading the map back sees
    // two entries, not three.
    EXPECT_EQ(controller.highlights().size(), 2);
    const QList<QTextCharFormat> f = unitFormats(&field);
    EXPECT_EQ(f[1].foreground().color(), QColor(Qt::red));
    EXPECT_EQ(f[1], f[2]);
    EXPECT_EQ(f[1].fontWeight(), 700);
    EXPECT_FALSE(f[0].hasProperty(QTextFormat::ForegroundBrush));  // no base colour given: the field's own
    EXPECT_EQ(f[3].foreground().color(), QColor(Qt::yellow));
    EXPECT_EQ(f[4], f[5]);
    // Without a base colour an uncoloured character gets no foreground at all, unlike in the
    // control, where the theme's text colour is set on it.
    EXPECT_FALSE(f[4].hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(RangeHighlightTextController::typeName(Type::outOfRange), QStringLiteral("_HighlightType.outOfRange"));
}

}  // namespace
}  // namespace quillon
