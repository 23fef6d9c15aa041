/*
 * Checks the real screen services inside a live widget tree and on their own, with no service set
 * up. The first test swaps the app-wide file selection's picker for a scripted one, clicks Upload
 * and then Assess, and reads the results from the run controller and the message bar. Since that
 * selection is shared state, the test installs its collaborators before building the screen and
 * clears them at the end. The second test asks the services for rubrics directly.
 */
#include "app/app_state/lw_app_state.h"
#include "app/backend/config/online_service_text.h"
#include "app/loomwork/custom_functions/text_helpers/file_kinds.h"
// The screen as the teacher toolbox opens it (no parameters): the app's file
// selection, message bar, app-state level and built-in rubrics, and the
// clear message when no service is configured.

#include "app/custom_code/actions/ai/moe_standard.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_control.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_run_controller.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_screen_services.h"
#include "app/loomwork/upload_widgets/app_file_selection.h"
#include "app/loomwork/widget_util/message_bar.h"
#include "tests/support/test_helpers.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace quillon::batch_oral {
namespace {

class ListPicker : public FilePicker {
public:
    QCoro::Task<std::optional<QList<PickedFile>>> pickFiles(bool multiple,
                                                            std::optional<QStringList> allowed) override {
        lastMultiple = multiple;
        lastAllowed = allowed;
        co_return files;
    }
    QList<PickedFile> files;
    bool lastMultiple = false;
    std::optional<QStringList> lastAllowed;
};

TEST(BatchScreenServicesTest, OpensWithNoParametersAndSaysWhenServicesAreNotConfigured) {
    auto picker = std::make_shared<ListPicker>();
    // One audio and one text file, so the upload should keep pupil01.mp3 and count notes.txt as
    // skipped: one student, and "Added 1 ... 1 non-audio" in the message.
    picker->files = {{u"pupil01.mp3"_s, u"/class/pupil01.mp3"_s, QByteArray("ID3-audio")},
                     {u"notes.txt"_s, u"/class/notes.txt"_s, QByteArray("text")}};
    appFileSelection().setCollaborators({picker, [] { return qint64(1700000000000000); }, [](const PickedFile&) {}});

    QWidget shell;
    auto* host = new MessageBarHost(&shell);
    auto* screen = new BatchOralControl(LWAppState::instance(), &shell);
    shell.resize(900, 700);
    shell.show();
    host->raise();
    BatchOralRunController& c = screen->controller();
    EXPECT_EQ(c.selectedGradeIndex(), 2);  // the app state's default pupil level, Primary 3
    EXPECT_EQ(screen->findChild<QToolButton*>(u"gradeButton"_s)->text(), u"P3 ▾"_s);

    QTest::mouseClick(screen->findChild<QPushButton*>(u"uploadButton"_s), Qt::LeftButton);
    // The upload runs as a coroutine, so its result is awaited. ASSERT stops the test here on a
    // timeout, because the lines below index students()[0].
    ASSERT_TRUE(quillon::test::waitUntil([&] { return c.students().size() == 1; }));
    EXPECT_TRUE(picker->lastMultiple);
    EXPECT_EQ(picker->lastAllowed, std::optional(audioFileExtensions()));
    EXPECT_EQ(c.students()[0].fileName, u"pupil01.mp3"_s);
    EXPECT_EQ(c.students()[0].file.bytes, QByteArray("ID3-audio"));
    EXPECT_EQ(host->currentMessage(), u"Added 1 audio file(s). 1 non-audio file(s) skipped."_s);

    QTest::mouseClick(screen->findChild<QPushButton*>(u"assessButton"_s), Qt::LeftButton);
    // Read straight after the click with no wait, so the refusal has to be shown before the click
    // handler returns.
    EXPECT_EQ(host->currentMessage(), config::notSetUpText(config::OnlineService::Transcription, false).english);
    EXPECT_FALSE(c.isAssessing());
    appFileSelection().setCollaborators({});
}

TEST(BatchScreenServicesTest, RubricFollowsTheGradeAsked) {
    QWidget context;
    BatchOralScreenServices services(&context, LWAppState::instance());
    for (int grade = 0; grade < 6; ++grade) EXPECT_EQ(services.oralRubric(grade), moeStandardFor(true, grade));
    // The loop alone would pass if every grade shared one rubric; this shows that Primary 1 and
    // Primary 5 differ.
    EXPECT_NE(services.oralRubric(0), services.oralRubric(4));
    EXPECT_FALSE(services.transcriptionConfigured());
    EXPECT_FALSE(services.chatConfigured());
}

}  // namespace
}  // namespace quillon::batch_oral
