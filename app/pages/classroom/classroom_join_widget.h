#pragma once
// The form with which a pupil enters a room, headed with the program's
// mark and name: the six-character room code (typed, digits only, or
// scanned from the room's QR code), a nickname within the relay's limit (a
// longer one is cut, and the form says so), and whether the pupil's own
// avatar is shown to the room. It loads the stored nickname and avatar
// once, checks the code's length and the nickname before anything is sent,
// joins through the room client and then puts the pupil's room screen in
// its own place. The name a room seated the pupil under becomes the
// device's nickname when it has none yet (a stored one is never replaced
// here, and a refused name is never stored). A refusal ("Nickname already
// taken", "No room with this code") or a time-out shows its text under the
// form with the typed fields kept. Texts follow the interface language.

#include "app/pages/classroom/classroom_pupil_services.h"
#include "app/pages/shells/page_frame.h"
#include "common/classroom/classroom_limits.h"

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace quillon {

class ClassroomJoinWidget : public PageFrame {
    Q_OBJECT
public:
    explicit ClassroomJoinWidget(ClassroomPupilServices services, QWidget* parent = nullptr);
    ~ClassroomJoinWidget() override;

    QLineEdit* codeField() const { return code_; }
    QLineEdit* nicknameField() const { return nickname_; }
    QToolButton* scanButton() const { return scan_; }
    QAbstractButton* shareSwitch() const { return share_; }
    QPushButton* joinButton() const { return join_; }
    QToolButton* backButton() const { return back_; }
    bool joining() const { return joining_; }
    bool shareAvatar() const { return shareAvatar_; }
    std::optional<QString> errorText() const { return error_; }
    // The note under the nickname shown when a name was cut to the limit.
    QLabel* nicknameNote() const { return nicknameNote_; }
    QString mascotPackId() const { return packId_; }
    std::optional<QString> avatarJson() const { return avatarJson_; }
    // What the preview draws: the avatar, the panda's picture, or the person tile.
    enum class Preview { avatar, panda, placeholder };
    Preview preview() const { return preview_; }
    bool profileLoaded() const { return profileLoaded_; }

    // The join, from the button or Enter in either field (nothing while joining).
    QCoro::Task<void> joinAndRoute();
    // The QR button: the pupil's scanner; a code it hands back fills the code field.
    QCoro::Task<void> scanCode();

    static constexpr int kCodeLength = 6;
    static constexpr int kNicknameLength = int(classroom::kMaxNicknameCodePoints);
    // The name a join seated the pupil under: the relay's reply's, else the one sent.
    static QString joinedNickname(const nlohmann::ordered_json& reply, const QString& sent);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<void> loadProfile();
    QString text(const char* en, const char* zh) const;
    void retranslate();
    void refresh();
    void buildPreview();
    void holdNicknameToLimit();

    ClassroomPupilServices s_;
    bool joining_ = false;
    bool shareAvatar_ = true;
    bool profileLoaded_ = false;
    bool nicknameCut_ = false;
    QString packId_ = QStringLiteral("panda");
    std::optional<QString> avatarJson_;
    std::optional<QString> error_;
    Preview preview_ = Preview::placeholder;

    QToolButton* back_ = nullptr;
    QLineEdit* code_ = nullptr;
    QToolButton* scan_ = nullptr;
    QWidget* previewBox_ = nullptr;
    QWidget* previewView_ = nullptr;
    QLineEdit* nickname_ = nullptr;
    QLabel* nicknameNote_ = nullptr;
    QAbstractButton* share_ = nullptr;
    QLabel* shareLabel_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QPushButton* join_ = nullptr;
    QWidget* spinner_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillon
