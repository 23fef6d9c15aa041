/*
 * Follows a file from the picker through the selection to the upload object, and checks the
 * dialogs and messages around that path. The selection tests replace the picker, clock and
 * observer, so names and results are fixed. The dialog tests open real dialogs and answer them
 * from a timer that must be queued before the wait begins. The remembered dialog folder outlives a
 * single picker or saver, so the tests that depend on it reset it before and after. The message
 * tests share a fixture with a message area and a page inside one shell.
 */
#include "app/loomwork/custom_functions/text_helpers/file_kinds.h"
#include "app/loomwork/controls/discard_question_box.h"
#include "app/loomwork/controls/turning_circle_indicator.h"
#include "app/loomwork/widget_util/file_saver.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/upload_widgets/dialog_file_picker.h"
#include "app/loomwork/upload/select_files.h"
#include "app/loomwork/upload_widgets/upload_message.h"
#include "app/loomwork/upload/uploaded_files.h"
#include "app/loomwork/util/dialog_folder.h"
#include "app/loomwork/widget_util/message_bar.h"
#include "tests/controls/await_result.h"
#include "tests/support/test_helpers.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Gives back whatever a test has put in next and records how it was asked. It awaits nothing
// itself, so a selection using it needs no dialog and no user.
class FakeFilePicker : public FilePicker {
public:
    QCoro::Task<std::optional<QList<PickedFile>>> pickFiles(bool multiple,
                                                            std::optional<QStringList> allowedExtensions) override {
        askedMultiple = multiple;
        askedExtensions = allowedExtensions;
        co_return next;
    }
    std::optional<QList<PickedFile>> next;
    bool askedMultiple = false;
    std::optional<QStringList> askedExtensions;
};

class SelectFilesTest : public ::testing::Test {
protected:
    // The clock always returns the same microsecond count, which makes the storage names
    // predictable. The selection is declared last because its initialiser uses the picker, and its
    // observer writes to the list of reported names.
    SelectFilesTest()
        : picker(std::make_shared<FakeFilePicker>()),
          selection({picker, [] { return qint64(1'700'000'000'123'456); },
                     [this](const PickedFile& f) { reported << f.name; }}) {}

    std::optional<QList<SelectedFile>> select(std::optional<QStringList> ext, bool multi) {
        return test::awaitResult(selection.selectFiles(std::move(ext), multi));
    }

    std::shared_ptr<FakeFilePicker> picker;
    QStringList reported;
    FileSelection selection;
};

TEST_F(SelectFilesTest, OneFileGetsATimeNameWithItsExtension) {
    // The fake offers two files although one was asked for, so the selection itself has to cut the
    // list down.
    picker->next = QList<PickedFile>{{QStringLiteral("answer.mp3"), QStringLiteral("/home/p/answer.mp3"), "ID3"},
                                     {QStringLiteral("second.mp3"), QStringLiteral("/home/p/second.mp3"), "ID3"}};
    const auto files = select(QStringList{QStringLiteral("mp3")}, false);
    ASSERT_TRUE(files);
    ASSERT_EQ(files->size(), 1);  // only the first counts
    // A single file is named by the time and its extension, with no index: 1700000000123456 and
    // mp3.
    EXPECT_EQ(files->at(0).storagePath, QStringLiteral("/1700000000123456.mp3"));
    EXPECT_EQ(files->at(0).bytes, QByteArray("ID3"));
    EXPECT_EQ(files->at(0).originalFilename, QStringLiteral("answer.mp3"));
    EXPECT_FALSE(picker->askedMultiple);
    EXPECT_EQ(picker->askedExtensions, QStringList{QStringLiteral("mp3")});
    // The observer hears of both files, including the one that is then left out of the result.
    EXPECT_EQ(reported, (QStringList{QStringLiteral("answer.mp3"), QStringLiteral("second.mp3")}));
}

TEST_F(SelectFilesTest, SeveralFilesInTheSameMicrosecondStayDistinct) {
    // With the clock standing still, only the index keeps the names apart. The extension is taken
    // as written, so b.PNG keeps its capitals.
    picker->next = QList<PickedFile>{
        {QStringLiteral("a.pdf"), {}, "1"}, {QStringLiteral("b.PNG"), {}, "2"}, {QStringLiteral("notes"), {}, "3"}};
    const auto files = select(std::nullopt, true);
    ASSERT_TRUE(files);
    ASSERT_EQ(files->size(), 3);
    EXPECT_EQ(files->at(0).storagePath, QStringLiteral("/1700000000123456_0.pdf"));
    EXPECT_EQ(files->at(1).storagePath, QStringLiteral("/1700000000123456_1.PNG"));
    // No dot: the upload name ends in a dot and the whole name.
    EXPECT_EQ(files->at(2).storagePath, QStringLiteral("/1700000000123456_2.notes"));
    // The upload name is the storage path without its leading slash.
    EXPECT_EQ(uploadNameOf(files->at(2)), QStringLiteral("1700000000123456_2.notes"));
    EXPECT_TRUE(picker->askedMultiple);
}

TEST_F(SelectFilesTest, CancelledOrUnreadablePicks) {
    // Three different outcomes look alike to the caller: a cancelled pick, an empty list, and a
    // single file without bytes all give no selection.
    picker->next = std::nullopt;
    EXPECT_FALSE(select(std::nullopt, false));
    picker->next = QList<PickedFile>{};
    EXPECT_FALSE(select(std::nullopt, true));
    picker->next = QList<PickedFile>{{QStringLiteral("a.wav"), {}, std::nullopt}};
    EXPECT_FALSE(select(std::nullopt, false));
    // With several files, one unreadable file fails the whole selection.
    picker->next =
        QList<PickedFile>{{QStringLiteral("a.wav"), {}, "RIFF"}, {QStringLiteral("b.wav"), {}, std::nullopt}};
    // Here the failure is an exception rather than an empty result, so a caller can tell it from a
    // cancelled pick. The readable a.wav is not returned on its own.
    EXPECT_THROW(select(std::nullopt, true), SelectFilesError);
}

// The standing picker serves whenever the collaborators name none, also after
// they are replaced; without any picker a selection is cancelled, not a crash.
TEST(FileSelectionPickers, TheStandingPickerServesWhenNoneIsGiven) {
    const auto standing = std::make_shared<FakeFilePicker>();
    const auto given = std::make_shared<FakeFilePicker>();
    // The fake hands its pick out once: each selection is offered it anew.
    const auto firstName = [&](FileSelection& selection) {
        standing->next = QList<PickedFile>{{QStringLiteral("s.mp3"), {}, "S"}};
        given->next = QList<PickedFile>{{QStringLiteral("g.mp3"), {}, "G"}};
        const auto files = test::awaitResult(selection.selectFiles(std::nullopt, false));
        return files ? files->at(0).originalFilename : QString();
    };

    FileSelection selection({{}, {}, [](const PickedFile&) {}}, standing);
    EXPECT_EQ(firstName(selection), QStringLiteral("s.mp3"));
    selection.setCollaborators({given, {}, [](const PickedFile&) {}});
    EXPECT_EQ(firstName(selection), QStringLiteral("g.mp3"));
    // Setting collaborators replaces the whole set: leaving the picker empty returns to the
    // standing one and does not keep the picker given before.
    selection.setCollaborators({{}, {}, [](const PickedFile&) {}});
    EXPECT_EQ(firstName(selection), QStringLiteral("s.mp3"));

    FileSelection without({{}, {}, [](const PickedFile&) {}});
    EXPECT_FALSE(test::awaitResult(without.selectFiles(std::nullopt, true)));
}

// The standing observer hears of picks whenever the collaborators name no
// observer of their own, also when it is set after them.
TEST(FileSelectionPickers, TheStandingObserverHearsWhenNoneIsGiven) {
    const auto picker = std::make_shared<FakeFilePicker>();
    QStringList standing;
    QStringList given;
    FileSelection selection({picker, {}, {}});
    selection.setStandingObserver([&](const PickedFile& f) { standing << f.name; });
    const auto pick = [&](const QString& name) {
        picker->next = QList<PickedFile>{{name, {}, "x"}};
        test::awaitResult(selection.selectFiles(std::nullopt, false));
    };
    pick(QStringLiteral("a.mp3"));
    // An observer among the collaborators takes the place of the standing one and is not added to
    // it, so b.mp3 is missing from the standing list.
    selection.setCollaborators({picker, {}, [&](const PickedFile& f) { given << f.name; }});
    pick(QStringLiteral("b.mp3"));
    EXPECT_EQ(standing, QStringList{QStringLiteral("a.mp3")});
    EXPECT_EQ(given, QStringList{QStringLiteral("b.mp3")});
}

TEST(UploadedFiles, ThePickedFileBecomesAnUploadNamedByItsStoragePath) {
    // The storage path supplies the upload's name, while the name the user knows travels
    // separately as the original filename.
    const SelectedFile picked{QStringLiteral("/1700000000123456_0.mp3"), QByteArray("abc"), QStringLiteral("me.mp3")};
    const LWUploadedFile a = toUploadedFile(picked);
    EXPECT_EQ(a.name, QStringLiteral("1700000000123456_0.mp3"));
    EXPECT_EQ(a.originalFilename, QStringLiteral("me.mp3"));
    EXPECT_EQ(a.bytes, QByteArray("abc"));
    // Both uploads share the byte buffer of the same picked file, and equality goes by that
    // buffer, not by comparing contents.
    EXPECT_EQ(a, toUploadedFile(picked));  // the very same buffer
    // Equal content in a separate buffer is another file.
    const SelectedFile copy{picked.storagePath, QByteArray("abc"), picked.originalFilename};
    EXPECT_NE(a, toUploadedFile(copy));
    // Converting a list does not merge files with equal names and contents.
    EXPECT_EQ(toUploadedFiles({picked, copy}).size(), 2);
}

TEST(DialogFilePicker, OffersOnlyPlainExtensions) {
    EXPECT_EQ(DialogFilePicker::nameFilter(std::nullopt), QStringLiteral("All files (*)"));
    // Extensions may come with or without a leading dot; both end up as a plain pattern.
    EXPECT_EQ(DialogFilePicker::nameFilter(QStringList{QStringLiteral("mp3"), QStringLiteral(".wav")}),
              QStringLiteral("Audio (*.mp3 *.wav)"));
    // In a Qt name filter, brackets enclose the patterns and a double semicolon starts another
    // filter. An entry with such characters is dropped whole, and the label is then chosen from
    // what remains, here only png.
    EXPECT_EQ(DialogFilePicker::nameFilter(QStringList{QStringLiteral("pdf) ;; All (*"), QStringLiteral("png")}),
              QStringLiteral("Pictures (*.png)"));
}

// The filter names the kinds a screen takes, in the UI's language.
TEST(DialogFilePicker, NamesTheKindsItOffers) {
    const QStringList upload = audioFileExtensions() + pictureFileExtensions() + pdfFileExtensions();
    // Each row pairs a list of extensions and a language with the exact filter expected. Entries
    // differing only in case are merged, so pdf and PDF give one pattern. A list with an unknown
    // kind, such as xlsx beside wav, gets the general label, and an empty list offers all files.
    const struct {
        QStringList extensions;
        bool chinese;
        QString filter;
    } cases[] = {
        {audioFileExtensions(), false, QStringLiteral("Audio (*.wav *.mp3)")},
        {audioFileExtensions(), true, QStringLiteral("音频 (*.wav *.mp3)")},
        {{QStringLiteral("pdf"), QStringLiteral("PDF")}, false, QStringLiteral("PDF documents (*.pdf)")},
        {upload, false,
         QStringLiteral("Audio, pictures and PDF documents (*.wav *.mp3 *.png *.jpg *.jpeg *.webp *.bmp *.gif *.pdf)")},
        {upload, true, QStringLiteral("音频、图片、PDF 文档 (*.wav *.mp3 *.png *.jpg *.jpeg *.webp *.bmp *.gif *.pdf)")},
        {{QStringLiteral("xlsx"), QStringLiteral("wav")}, false, QStringLiteral("Files (*.xlsx *.wav)")},
        {{}, true, QStringLiteral("所有文件 (*)")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DialogFilePicker::nameFilter(c.extensions, c.chinese), c.filter) << c.filter.toStdString();
}

// The picker opens in the documents folder, then in the folder last picked from.
TEST(DialogFilePicker, OpensInDocumentsThenInTheLastFolderUsed) {
    QStandardPaths::setTestModeEnabled(true);
    // Forgets any folder remembered from an earlier dialog, which would otherwise decide where the
    // first one opens.
    DialogFolder::resetForTests();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The folder has to exist, since the canonical path of a missing one is empty and could not be
    // compared.
    QDir().mkpath(documents);
    QTemporaryDir elsewhere;
    const QString picked = QDir(elsewhere.path()).filePath(QStringLiteral("answer.mp3"));
    QFile f(picked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ID3");
    f.close();

    QWidget screen;
    screen.show();
    DialogFilePicker picker(&screen);
    QStringList openedIn;
    // Queues the user's reaction before the dialog exists; the timer fires once the dialog's wait
    // runs the event loop. The choice is captured by value because the timer runs after this call
    // has returned.
    auto answer = [&](bool choose) {
        QTimer::singleShot(0, [&, choose] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                if (!dialog || !dialog->isVisible()) continue;
                // Canonical paths resolve symbolic links, so a temporary folder reached by another
                // route still compares equal.
                openedIn << QFileInfo(dialog->directory().absolutePath()).canonicalFilePath();
                if (choose) {
                    dialog->selectFile(picked);
                    // QFileDialog makes accept protected, while it is public in QDialog, hence the
                    // cast.
                    static_cast<QDialog*>(dialog)->accept();
                } else {
                    dialog->reject();
                }
                return;
            }
            // Reached only when no visible file dialog was found, so a dialog that never opened is
            // reported as such.
            ADD_FAILURE() << "no file dialog on screen";
        });
    };
    answer(true);
    const auto first = QCoro::waitFor(picker.pickFiles(false, std::nullopt));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->first().name, QStringLiteral("answer.mp3"));
    answer(false);
    // The second dialog is cancelled, but where it opened was noted first; that is enough to show
    // the earlier pick was remembered.
    EXPECT_FALSE(QCoro::waitFor(picker.pickFiles(false, std::nullopt)).has_value());
    ASSERT_EQ(openedIn.size(), 2);
    EXPECT_EQ(openedIn[0], QFileInfo(documents).canonicalFilePath());
    EXPECT_EQ(openedIn[1], QFileInfo(elsewhere.path()).canonicalFilePath());
    // The temporary folder is about to be removed, so it must not stay behind as the starting
    // folder for later dialogs.
    DialogFolder::resetForTests();
}

// Saving through the dialog writes the chosen file, whether the user takes
// the proposed name or types another, and writes nothing when cancelled.
TEST(DialogFileSaver, WritesTheFileTheUserChose) {
    QStandardPaths::setTestModeEnabled(true);
    DialogFolder::resetForTests();
    QTemporaryDir folder;
    const QString typed = QDir(folder.path()).filePath(QStringLiteral("my answer.wav"));
    QString filterShown;
    // The argument has three meanings: no value cancels, an empty string accepts the proposed
    // name, and anything else is chosen as the file.
    auto answer = [&](std::optional<QString> file) {
        QTimer::singleShot(0, [&, file] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                if (!dialog || !dialog->isVisible()) continue;
                // Read before the dialog is answered, because it may be gone once the wait is
                // over.
                filterShown = dialog->selectedNameFilter();
                if (!file) {
                    dialog->reject();
                    return;
                }
                // Sends the proposed name into the temporary folder, so the file is written there
                // and can be counted at the end.
                dialog->setDirectory(folder.path());
                if (!file->isEmpty()) dialog->selectFile(*file);
                static_cast<QDialog*>(dialog)->accept();
                return;
            }
            ADD_FAILURE() << "no save dialog on screen";
        });
    };
    DialogFileSaver saver;
    // The suggested name has no extension; the saver is expected to add wav, giving
    // recording_2026-12-16.wav.
    const SaveAsRequest request{QByteArray("RIFF1234"), QStringLiteral("wav"), {QStringLiteral("wav"), QStringLiteral("audio/wav")},
                                QStringLiteral("recording_2026-12-16")};
    answer(typed);
    const QString written = QCoro::waitFor(saver.saveAs(request));
    EXPECT_EQ(written, typed);
    QFile saved(typed);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("RIFF1234"));
    EXPECT_EQ(filterShown, QStringLiteral("Audio (*.wav)"));

    answer(QString());  // the proposed name, in the folder last used
    const QString proposed = QCoro::waitFor(saver.saveAs(request));
    EXPECT_EQ(QFileInfo(proposed).fileName(), QStringLiteral("recording_2026-12-16.wav"));
    EXPECT_TRUE(QFileInfo::exists(proposed));

    answer(std::nullopt);
    // Cancelling is reported as an empty path, not as an error.
    EXPECT_TRUE(QCoro::waitFor(saver.saveAs(request)).isEmpty());
    // Two files, the typed one and the proposed one: the cancelled save left nothing behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2);
    DialogFolder::resetForTests();
}

// The discard question keeps the work unless its discarding answer is
// pressed; Return and Escape keep it.
TEST(DiscardQuestionBox, KeepsTheWorkUnlessDiscardIsPressed) {
    QWidget screen;
    screen.show();
    const DiscardQuestion question = discardQuestion(false, QStringLiteral("The text"), QStringLiteral("文本"),
                                                     QStringLiteral("Clear"), QStringLiteral("清除"));
    EXPECT_EQ(question.text, QStringLiteral("The text will be cleared and cannot be brought back."));
    // The argument is either one of two key names or the object name of a button to click. Each
    // call opens a new question and returns its answer.
    const auto answerWith = [&](const char* how) {
        QTimer::singleShot(0, [&, how] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                // Other windows, such as the screen behind the question, are passed over by name;
                // a question that is not visible does not count.
                if (w->objectName() != QStringLiteral("discardQuestion") || !w->isVisible()) continue;
                if (QByteArray(how) == "return")
                    QTest::keyClick(w, Qt::Key_Return);
                else if (QByteArray(how) == "escape")
                    QTest::keyClick(w, Qt::Key_Escape);
                else
                    w->findChild<QPushButton*>(QString::fromLatin1(how))->click();
                return;
            }
            ADD_FAILURE() << "no question on screen";
        });
        return QCoro::waitFor(askToDiscard(&screen, question));
    };
    EXPECT_TRUE(answerWith("discardButton"));
    EXPECT_FALSE(answerWith("keepButton"));
    EXPECT_FALSE(answerWith("return"));
    EXPECT_FALSE(answerWith("escape"));
}

class UploadMessageTest : public ::testing::Test {
protected:
    // The area and the page are siblings in the shell, which owns and deletes both. Messages are
    // requested through the page, so the functions have to find the area from there.
    UploadMessageTest() : area(new MessageBarHost(&shell)), page(new QWidget(&shell)) {
        shell.resize(600, 400);
        page->resize(600, 400);
        shell.show();
    }
    QWidget shell;
    MessageBarHost* area;
    QWidget* page;
};

TEST_F(UploadMessageTest, ALoadingMessageStaysUntilReplaced) {
    showUploadMessage(page, QStringLiteral("Uploading file..."), true);
    UploadMessageBar* first = currentUploadMessage(page);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->message(), QStringLiteral("Uploading file..."));
    EXPECT_TRUE(first->showsLoading());
    // 86,400,000 ms is 24 hours, so a loading message in practice stays until something replaces
    // or hides it; the ordinary message below gets 4 seconds.
    EXPECT_EQ(first->durationMs(), 86'400'000);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->spinner()->color(), LightModeTheme().primary());

    showUploadMessage(page, QStringLiteral("Success!"));
    UploadMessageBar* second = currentUploadMessage(page);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->message(), QStringLiteral("Success!"));
    EXPECT_FALSE(second->showsLoading());
    EXPECT_EQ(second->durationMs(), 4000);
    // The replaced bar is marked as dismissed but can still be read here, so its object must not
    // be deleted right away. That is also why the count below skips dismissed bars.
    EXPECT_TRUE(first->isDismissed());
    const auto bars = area->findChildren<UploadMessageBar*>();
    EXPECT_EQ(std::count_if(bars.begin(), bars.end(), [](UploadMessageBar* b) { return !b->isDismissed(); }), 1);
}

TEST_F(UploadMessageTest, TheMessageAreaReplacesOrHidesItToo) {
    showUploadMessage(page, QStringLiteral("Uploading file..."), true);
    // Plain messages and upload messages share one area, and each kind pushes out the other: here
    // the plain one wins, and further down the upload message does.
    showSnackbar(page, QStringLiteral("Failed to upload file"));
    EXPECT_EQ(currentUploadMessage(page), nullptr);
    EXPECT_EQ(area->currentMessage(), QStringLiteral("Failed to upload file"));

    showUploadMessage(page, QStringLiteral("Uploading file..."), true);
    EXPECT_FALSE(area->isShowing());  // the plain bar went at once
    ASSERT_TRUE(currentUploadMessage(page));
    area->hideCurrentMessageBar();
    EXPECT_EQ(currentUploadMessage(page), nullptr);

    showUploadMessage(page, QStringLiteral("Uploading file..."), true);
    // Repeats the removal through the upload message's own function, after the area's general one
    // has been shown to work.
    hideUploadMessage(page);
    EXPECT_EQ(currentUploadMessage(page), nullptr);
}

TEST_F(UploadMessageTest, TheSpinnerTakesAccent4InTheDarkTheme) {
    // The dark mark is set on the shell, above the page, and before the message is made, so the
    // new bar picks its colour from the theme around it.
    LoomworkTheme::markBrightness(&shell, true);
    showUploadMessage(page, QStringLiteral("Uploading file..."), true);
    ASSERT_TRUE(currentUploadMessage(page));
    EXPECT_EQ(currentUploadMessage(page)->spinner()->color(), DarkModeTheme().accent4());
    // The spinner comes first, then the text after the gap.
    UploadMessageBar* bar = currentUploadMessage(page);
    // The spinner's right edge has to stay below 44 pixels, which leaves the text its place after
    // it.
    EXPECT_LT(bar->spinner()->geometry().right(), 14 + 20 + 10);
}

}  // namespace
}  // namespace quillon
