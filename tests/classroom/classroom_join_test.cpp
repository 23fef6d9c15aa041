// The pupil's join form on an offscreen window with its own room client on
// the project's relay on 127.0.0.1, in a room that a scripted lead opened:
// the program's name over it, the code and nickname checks in both
// languages, the nickname storing rule (only a seated name, never a refused
// one), the nickname limit and its note,
// the avatar switch as the relay then lists the pupil, a refusal shown with
// the button enabled again, a scanned code filling the field, and the form
// put in place by the pupil's room screen once joined.

#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/widgets/room_qr/classroom_qr_scanner.h"
#include "app/pages/classroom/classroom_join_widget.h"
#include "app/pages/classroom/classroom_student_screen.h"
#include "tests/classroom/classroom_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace quillon::test {
namespace {

class JoinFormTest : public ClassroomTest {
protected:
    ClassroomJoinWidget* openForm(GameWindow& window, RoomDevice& device) {
        auto* form = window.open(new ClassroomJoinWidget(pupilServices(device)));
        EXPECT_TRUE(waitUntil([&] { return form->profileLoaded(); }));
        return form;
    }
    static void fill(ClassroomJoinWidget* form, const QString& code, const QString& name) {
        form->codeField()->setText(code);
        form->nicknameField()->setText(name);
    }
    static bool settledUntil(const std::function<bool()>& done) {
        return waitUntil([&] {
            GameWindow::settle();
            return done();
        });
    }
    const ClassroomStudent* listed(const QString& name) const {
        if (!lead.room->lastState()) return nullptr;
        for (const ClassroomStudent& s : lead.room->lastState()->students)
            if (s.name == name) return &s;
        return nullptr;
    }
};

TEST_F(JoinFormTest, TheCodeAndNicknameAreCheckedBeforeAnythingIsSent) {
    struct Case {
        const char* code;
        const char* name;
        const char* en;
        const char* zh;
    } cases[] = {
        {"12345", "Cat", "Enter the 6-digit room code.", "请输入6位房间码。"},
        {" 1234 ", "Cat", "Enter the 6-digit room code.", "请输入6位房间码。"},
        {"", "Cat", "Enter the 6-digit room code.", "请输入6位房间码。"},
        {"123456", "   ", "Enter a nickname.", "请输入昵称。"},
    };
    RoomDevice cat{deployment};
    for (const char* language : {"en", "zh_Hans"}) {
        GameWindow window({1280, 800}, false, QString::fromLatin1(language));
        ClassroomJoinWidget* form = openForm(window, cat);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.code + "|" + c.name);
            fill(form, QString::fromUtf8(c.code), QString::fromUtf8(c.name));
            form->joinButton()->click();
            GameWindow::settle();
            ASSERT_TRUE(form->errorText());
            EXPECT_EQ(*form->errorText(), QString::fromUtf8(language == std::string("en") ? c.en : c.zh));
            EXPECT_FALSE(form->joining());
        }
    }
    // Nothing reached the relay.
    EXPECT_EQ(cat.messages.size(), 0u);
    EXPECT_FALSE(cat.room->classroomInfo.value());
}

TEST_F(JoinFormTest, OnlyTheNameARoomSeatedBecomesTheDevicesAndAStoredOneIsKept) {
    RoomDevice cat{deployment}, dan{deployment};
    GameProgressService& progress = *env.context.progress;
    ASSERT_TRUE(progress.nickname().isEmpty());
    {
        GameWindow window;
        ClassroomJoinWidget* form = openForm(window, cat);
        EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("programName"))->text(), QStringLiteral("Quillon"));
        EXPECT_TRUE(form->findChild<QWidget*>(QStringLiteral("programBadge")));
        EXPECT_TRUE(form->nicknameField()->text().isEmpty());
        // A wrong code, then a name another pupil holds: neither name becomes this device's.
        const QString wrong = code == QStringLiteral("000000") ? QStringLiteral("000001") : QStringLiteral("000000");
        for (const auto& [tryCode, name, error] :
             {std::tuple{wrong, QStringLiteral("Mia"), QStringLiteral("No room with this code")},
              std::tuple{code, QStringLiteral("Ann"), QStringLiteral("Nickname already taken")}}) {
            fill(form, tryCode, name);
            form->joinButton()->click();
            ASSERT_TRUE(waitUntil([&] { return !form->joining(); }));
            EXPECT_EQ(form->errorText().value_or(QString()), error);
            EXPECT_TRUE(progress.nickname().isEmpty()) << name.toStdString();
        }
        fill(form, code, QStringLiteral("  Leo  "));
        QTest::keyClick(form->nicknameField(), Qt::Key_Return);  // Enter joins like the button
        ASSERT_TRUE(settledUntil([&] { return ClassroomStudentScreen::onStack(window.navigator) != nullptr; }));
        EXPECT_EQ(progress.nickname(), QStringLiteral("Leo"));
        ASSERT_TRUE(waitUntil([&] { return listed(QStringLiteral("Leo")) != nullptr; }));
    }
    QCoro::waitFor(progress.setNickname(QStringLiteral("Mei")));
    GameWindow window;
    ClassroomJoinWidget* form = openForm(window, dan);
    EXPECT_EQ(form->nicknameField()->text(), QStringLiteral("Mei"));  // the stored one is loaded
    EXPECT_FALSE(form->nicknameNote()->isVisible());
    // A name past the relay's limit is cut to it, and the form says so.
    const QString forty = QStringLiteral("Lin the Second and a Half of Class Four");
    ASSERT_EQ(forty.size(), 39);
    fill(form, code, forty + QStringLiteral("!"));
    EXPECT_EQ(form->nicknameField()->text(), forty.left(ClassroomJoinWidget::kNicknameLength));
    EXPECT_EQ(ClassroomJoinWidget::kNicknameLength, 32);
    EXPECT_TRUE(form->nicknameNote()->isVisible());
    EXPECT_EQ(form->nicknameNote()->text(), QStringLiteral("A nickname has at most 32 characters: yours was shortened."));
    form->joinButton()->click();
    ASSERT_TRUE(settledUntil([&] { return ClassroomStudentScreen::onStack(window.navigator) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return listed(forty.left(32)) != nullptr; }));
    EXPECT_EQ(progress.nickname(), QStringLiteral("Mei"));
}

TEST_F(JoinFormTest, TheCutIsSaidInTheInterfacesLanguageAndCountsCharacters) {
    RoomDevice cat{deployment};
    GameWindow window({1280, 800}, false, QStringLiteral("zh_Hans"));
    ClassroomJoinWidget* form = openForm(window, cat);
    // Characters outside the first plane count one each, as the relay counts them.
    const QString wide = QString::fromUtf8("\U0001F43C").repeated(31) + QStringLiteral("明");
    form->nicknameField()->setText(wide);
    EXPECT_FALSE(form->nicknameNote()->isVisible());
    form->nicknameField()->setText(wide + QStringLiteral("天"));
    EXPECT_EQ(form->nicknameField()->text(), wide);
    EXPECT_TRUE(form->nicknameNote()->isVisible());
    EXPECT_EQ(form->nicknameNote()->text(), QStringLiteral("昵称最多 32 个字符，已为你缩短。"));
    // A shorter name puts the note away.
    form->nicknameField()->setText(QStringLiteral("小明"));
    EXPECT_FALSE(form->nicknameNote()->isVisible());
}

TEST_F(JoinFormTest, TheSwitchDecidesWhetherTheAvatarIsSent) {
    AvatarConfig config;
    config.hairStyle = 3;
    QCoro::waitFor(env.context.progress->setAvatarConfig(config));
    RoomDevice cat{deployment}, dan{deployment};
    for (const bool share : {true, false}) {
        SCOPED_TRACE(share);
        RoomDevice& device = share ? cat : dan;
        const QString name = share ? QStringLiteral("Cat") : QStringLiteral("Dan");
        GameWindow window;
        ClassroomJoinWidget* form = openForm(window, device);
        // The preview shows the avatar whatever the switch says.
        EXPECT_EQ(form->preview(), ClassroomJoinWidget::Preview::avatar);
        if (!share) form->shareSwitch()->click();
        EXPECT_EQ(form->shareAvatar(), share);
        EXPECT_EQ(form->preview(), ClassroomJoinWidget::Preview::avatar);
        fill(form, code, name);
        form->joinButton()->click();
        ASSERT_TRUE(waitUntil([&] { return listed(name) != nullptr; }));
        const ClassroomStudent* pupil = listed(name);
        if (share) {
            ASSERT_TRUE(pupil->avatarJson);
            EXPECT_EQ(AvatarConfig::fromJson(*pupil->avatarJson).hairStyle, 3);
        } else {
            EXPECT_FALSE(pupil->avatarJson);
        }
    }
}

TEST_F(JoinFormTest, ARefusalShowsTheRelaysTextAndTheFormCanTryAgain) {
    RoomDevice cat{deployment};
    GameWindow window;
    ClassroomJoinWidget* form = openForm(window, cat);
    fill(form, code, QStringLiteral("Ann"));  // Ann is in the room on her own device
    form->joinButton()->click();
    EXPECT_TRUE(form->joining());
    EXPECT_FALSE(form->joinButton()->isEnabled());
    EXPECT_FALSE(form->scanButton()->isEnabled());
    EXPECT_FALSE(form->shareSwitch()->isEnabled());
    form->joinButton()->click();  // a second press while joining starts nothing
    ASSERT_TRUE(waitUntil([&] { return !form->joining(); }));
    ASSERT_TRUE(form->errorText());
    EXPECT_EQ(*form->errorText(), QStringLiteral("Nickname already taken"));
    EXPECT_TRUE(form->joinButton()->isEnabled());
    EXPECT_EQ(form->codeField()->text(), code);
    EXPECT_EQ(form->nicknameField()->text(), QStringLiteral("Ann"));
    EXPECT_EQ(window.navigator->top()->page, form);
    // No such room: the relay's words again.
    form->codeField()->setText(code == QStringLiteral("000000") ? QStringLiteral("000001") : QStringLiteral("000000"));
    form->nicknameField()->setText(QStringLiteral("Cat"));
    form->joinButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !form->joining(); }));
    EXPECT_EQ(form->errorText().value_or(QString()), QStringLiteral("No room with this code"));
}

TEST_F(JoinFormTest, AScannedCodeFillsTheFieldAndTheFormStays) {
    RoomDevice cat{deployment};
    GameWindow window;
    ClassroomJoinWidget* form = openForm(window, cat);
    form->scanButton()->click();
    ClassroomQrScanner* scanner = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        scanner = qobject_cast<ClassroomQrScanner*>(window.navigator->top()->page);
        return scanner != nullptr;
    }));
    scanner->onDetect({QStringLiteral("quillon://classroom/") + code});
    ASSERT_TRUE(settledUntil([&] { return window.navigator->top()->page == form; }));
    EXPECT_EQ(form->codeField()->text(), code);
    EXPECT_FALSE(form->joining());
    EXPECT_EQ(cat.messages.size(), 0u);
    // The cross brings nothing back and leaves the field as it was.
    form->scanButton()->click();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ClassroomQrScanner*>(window.navigator->top()->page) != nullptr; }));
    qobject_cast<ClassroomQrScanner*>(window.navigator->top()->page)->closeButton()->click();
    ASSERT_TRUE(settledUntil([&] { return window.navigator->top()->page == form; }));
    EXPECT_EQ(form->codeField()->text(), code);
}

}  // namespace
}  // namespace quillon::test
