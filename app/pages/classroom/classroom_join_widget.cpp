/*
 * Shows the form a pupil fills in to enter a room: a code typed or scanned, a nickname and the
 * choice to share the avatar. The constructor builds the controls, then loadProfile fills in the
 * stored nickname and picture once the progress service has them. joinAndRoute checks the fields,
 * asks the room service for a seat and, on success, replaces this page with the pupil's screen.
 * The flag joining_ and the text error_ hold the form's state, and refresh must run after either
 * changes. Its coroutines can outlast the widget, so they keep a copy of alive_ and test it before
 * touching members after a wait.
 */
#include "app/pages/classroom/classroom_join_widget.h"

#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/mascot/mascot_pack_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/custom_code/games/room/room_text_limits.h"
#include "app/custom_code/widgets/room_qr/classroom_qr_scanner.h"
#include "app/loomwork/controls/bar_icon_button.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/controls/program_mark.h"
#include "app/loomwork/custom_functions/text_helpers/code_points.h"
#include "app/loomwork/controls/turning_circle_indicator.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/nav/page_route.h"
#include "app/loomwork/util/until_destroyed.h"
#include "app/loomwork/widget_util/widget_helpers.h"
#include "app/pages/classroom/classroom_student_screen.h"
#include "app/pages/classroom/dashboard_avatar.h"
#include "app/pages/settings/settings_switch.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillon {

namespace {

const QColor kJoinPage(0x0F, 0x17, 0x2A);
const QColor kJoinInk(0xF1, 0xF5, 0xF9);
const QColor kJoinLightRed(0xFC, 0xA5, 0xA5);

// The program's mark in a round badge over the form.
class JoinLogoBadge : public QWidget {
public:
    explicit JoinLogoBadge(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("programBadge"));
        setFixedSize(72, 72);
    }

protected:
    // The clip has to be set before the mark is drawn: paintProgramMark is given only a width, and
    // the ellipse is what cuts its corners away.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath round;
        round.addEllipse(QRectF(rect()));
        p.setClipPath(round);
        paintProgramMark(p, width());
    }
};

// maxLength is QLineEdit's own limit, which counts UTF-16 units and not characters: an emoji
// outside the basic plane uses up two. Callers that limit characters must pass a larger number and
// cut the text themselves.
QLineEdit* joinFormField(int maxLength, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    edit->setAlignment(Qt::AlignCenter);
    edit->setMinimumHeight(52);
    QFont f = edit->font();
    f.setPixelSize(22);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    edit->setFont(f);
    edit->setStyleSheet(QStringLiteral("QLineEdit{background:rgba(255,255,255,0.06);color:#F1F5F9;"
                                       "border:1.5px solid #475569;border-radius:14px;padding:0 12px;}"
                                       "QLineEdit:focus{border-color:#7DD3FC;}"));
    return edit;
}

}  // namespace

ClassroomJoinWidget::ClassroomJoinWidget(ClassroomPupilServices services, QWidget* parent)
    : PageFrame(parent), s_(std::move(services)) {
    setObjectName(QStringLiteral("ClassroomJoinWidget"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(0);
    back_ = barIconButton(QStringLiteral("arrow_back"), QStringLiteral("backButton"), this);
    connect(back_, &QToolButton::clicked, this, [this] { popRouteOf(this); });
    page->addWidget(back_, 0, Qt::AlignLeft);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(16, 8, 16, 24);
    auto* card = new QWidget(content);
    card->setObjectName(QStringLiteral("joinCard"));
    card->setMaximumWidth(420);
    // WA_StyledBackground makes the plain widget paint its style sheet background, and the
    // #joinCard selector keeps that rule off the widgets inside the card.
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("QWidget#joinCard{background:rgba(255,255,255,0.05);border-radius:24px;}"));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(24, 24, 24, 24);
    v->setSpacing(14);
    v->addWidget(new JoinLogoBadge(card), 0, Qt::AlignHCenter);
    QLabel* brand = plainTextLabel(QStringLiteral("Quillon"), 22, true, kJoinInk, card);
    brand->setObjectName(QStringLiteral("programName"));
    brand->setAlignment(Qt::AlignCenter);
    v->addWidget(brand);

    auto* codeRow = new QHBoxLayout;
    codeRow->setSpacing(10);
    code_ = joinFormField(kCodeLength, card);
    code_->setObjectName(QStringLiteral("codeField"));
    // The pattern also accepts an empty or short text, so pressing Enter still reaches
    // joinAndRoute, which checks the length and shows the message.
    code_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), code_));
    code_->setInputMethodHints(Qt::ImhDigitsOnly);
    codeRow->addWidget(code_, 1);
    scan_ = new QToolButton(card);
    scan_->setObjectName(QStringLiteral("scanButton"));
    scan_->setIcon(MaterialIcons::qicon(QStringLiteral("qr_code_scanner"), Qt::white, 26));
    scan_->setIconSize(QSize(26, 26));
    scan_->setFixedSize(52, 52);
    scan_->setCursor(Qt::PointingHandCursor);
    scan_->setStyleSheet(QStringLiteral("QToolButton{background:#2563EB;border:none;border-radius:14px;}"
                                        "QToolButton:disabled{background:#334155;}"));
    connect(scan_, &QToolButton::clicked, this, [this] { scanCode(); });
    codeRow->addWidget(scan_);
    v->addLayout(codeRow);

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(10);
    // The box keeps its fixed size while buildPreview swaps the view inside it, so the nickname
    // field beside it does not move.
    previewBox_ = new QWidget(card);
    previewBox_->setFixedSize(44, 44);
    nameRow->addWidget(previewBox_, 0, Qt::AlignVCenter);
    // Longer text is taken in and cut to the relay's limit with a word, not dropped silently.
    nickname_ = joinFormField(4 * kNicknameLength, card);
    nickname_->setObjectName(QStringLiteral("nicknameField"));
    // The slot uses nicknameNote_, which is created just below, so no text may be put into the
    // field before the note exists.
    connect(nickname_, &QLineEdit::textChanged, this, [this] { holdNicknameToLimit(); });
    nameRow->addWidget(nickname_, 1);
    v->addLayout(nameRow);
    nicknameNote_ = plainTextLabel(QString(), 13, false, QColor(0xFC, 0xD3, 0x4D), card);
    nicknameNote_->setObjectName(QStringLiteral("nicknameNote"));
    nicknameNote_->setAlignment(Qt::AlignCenter);
    nicknameNote_->setWordWrap(true);
    nicknameNote_->hide();
    v->addWidget(nicknameNote_);

    auto* shareRow = new QHBoxLayout;
    shareRow->setSpacing(10);
    auto* share = new SettingsSwitch(true, QColor(0x38, 0xBD, 0xF8), card);
    share->setObjectName(QStringLiteral("shareSwitch"));
    share_ = share;
    shareLabel_ = plainTextLabel(QString(), 15, false, kJoinInk, card);
    shareLabel_->setObjectName(QStringLiteral("shareLabel"));
    shareLabel_->setWordWrap(true);
    // Only the flag changes here; joinAndRoute reads it when it puts the join request together,
    // and refresh dims the label while sharing is off.
    connect(share, &QAbstractButton::toggled, this, [this](bool on) {
        shareAvatar_ = on;
        refresh();
    });
    shareRow->addWidget(shareLabel_, 1);
    shareRow->addWidget(share);
    v->addLayout(shareRow);

    errorLabel_ = plainTextLabel(QString(), 14, false, kJoinLightRed, card);
    errorLabel_->setObjectName(QStringLiteral("errorText"));
    errorLabel_->setAlignment(Qt::AlignCenter);
    errorLabel_->setWordWrap(true);
    v->addWidget(errorLabel_);

    join_ = new QPushButton(card);
    join_->setObjectName(QStringLiteral("joinButton"));
    join_->setMinimumHeight(52);
    join_->setCursor(Qt::PointingHandCursor);
    join_->setStyleSheet(QStringLiteral("QPushButton{background:#22C55E;color:white;border:none;border-radius:14px;"
                                        "font-size:18px;font-weight:800;}QPushButton:disabled{background:#166534;}"));
    auto* joinInside = new QHBoxLayout(join_);
    joinInside->setContentsMargins(0, 0, 0, 0);
    // The spinner sits in a layout inside the button. While a join runs, refresh empties the
    // button's text and shows the spinner in its place.
    spinner_ = new TurningCircleIndicator(Qt::white, 22, 1200, 0, join_);
    joinInside->addWidget(spinner_, 0, Qt::AlignCenter);
    connect(join_, &QPushButton::clicked, this, [this] { joinAndRoute(); });
    v->addWidget(join_);
    for (QLineEdit* field : {code_, nickname_})
        connect(field, &QLineEdit::returnPressed, this, [this] { joinAndRoute(); });

    // The card gets ten of twelve shares of the width until it reaches its 420 pixel maximum; the
    // two equal stretches then take the rest and keep it centred.
    outer->addStretch(1);
    outer->addWidget(card, 10, Qt::AlignTop);
    outer->addStretch(1);
    scroll->setWidget(content);
    // Must come after setWidget, because QScrollArea turns automatic background filling on for the
    // widget it is given.
    content->setAutoFillBackground(false);  // the page's own background shows through
    page->addWidget(scroll, 1);

    retranslate();
    buildPreview();
    refresh();
    code_->setFocus();
    afterFirstFrame(this, [this] { code_->setFocus(); });
    // Kept last: a QCoro task starts running at once, and if the load finishes without waiting,
    // the nickname field and the preview are changed before this call returns.
    loadProfile();
}

// The flag is shared, so a coroutine still waiting reads false from its own copy after the
// widget's members are gone.
ClassroomJoinWidget::~ClassroomJoinWidget() { *alive_ = false; }

// The language is looked up at each call and the result is a plain string, so text already on a
// control stays as it was until retranslate sets it again. The literals are read as UTF-8.
QString ClassroomJoinWidget::text(const char* en, const char* zh) const {
    return localizationsAt(this).getVariableText(QString::fromUtf8(en), QString::fromUtf8(zh));
}

void ClassroomJoinWidget::changeEvent(QEvent* event) {
    PageFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) retranslate();
}

void ClassroomJoinWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kJoinPage);
}

// Counts code points, not UTF-16 units. Typing one character over the limit cuts the text back to
// the limit and shows the note. The text is then exactly at the limit, so that length leaves
// nicknameCut_ alone; otherwise the note could vanish at the next edit. Deleting one more
// character goes below the limit and hides it.
void ClassroomJoinWidget::holdNicknameToLimit() {
    const QString typed = nickname_->text();
    if (codePointCount(typed) <= kNicknameLength) {
        if (codePointCount(typed) < kNicknameLength) nicknameCut_ = false;
        nicknameNote_->setVisible(nicknameCut_);
        return;
    }
    nicknameCut_ = true;
    // Stops setText from calling this slot again through textChanged.
    const QSignalBlocker quiet(nickname_);
    nickname_->setText(leftCodePoints(typed, kNicknameLength));
    nicknameNote_->show();
}

void ClassroomJoinWidget::retranslate() {
    nicknameNote_->setText(text("A nickname has at most %1 characters: yours was shortened.",
                                "昵称最多 %1 个字符，已为你缩短。")
                               .arg(kNicknameLength));
    nicknameNote_->setVisible(nicknameCut_);
    code_->setPlaceholderText(text("Class code", "房间代码"));
    nickname_->setPlaceholderText(text("Nickname", "你的昵称"));
    shareLabel_->setText(text("Share my avatar", "分享我的头像"));
    // A language change can arrive during a join, when the button must stay without text behind
    // the spinner.
    join_->setText(joining_ ? QString() : text("Join Game", "加入游戏"));
}

// Brings the controls in line with joining_, shareAvatar_ and error_. The code and nickname fields
// stay editable during a join, which is harmless to the request because joinAndRoute has already
// copied both texts.
void ClassroomJoinWidget::refresh() {
    scan_->setEnabled(!joining_);
    share_->setEnabled(!joining_);
    join_->setEnabled(!joining_);
    join_->setText(joining_ ? QString() : text("Join Game", "加入游戏"));
    spinner_->setVisible(joining_);
    QPalette pal = shareLabel_->palette();
    QColor ink = kJoinInk;
    if (!shareAvatar_) ink.setAlphaF(0.5);
    pal.setColor(QPalette::WindowText, ink);
    shareLabel_->setPalette(pal);
    errorLabel_->setText(error_.value_or(QString()));
    errorLabel_->setVisible(error_.has_value());
}

// Runs once in the constructor with what is known then, and again when the profile is loaded. The
// old view is deleted first, so previewBox_ holds one view at a time.
void ClassroomJoinWidget::buildPreview() {
    delete previewView_;
    // Another player's pack would be fetched; the form shows only the panda's own picture.
    auto* view = new DashboardAvatar(packId_, avatarJson_.value_or(QString()), nullptr, s_.mascotPictures, nullptr,
                                     previewBox_, 44, DashboardAvatar::Placeholder::translucentWhite);
    // A child added to a parent that is already on screen stays hidden until it is shown, which is
    // the case on the second run.
    view->show();
    previewView_ = view;
    switch (view->shows()) {
    case DashboardAvatar::Shows::avatar: preview_ = Preview::avatar; break;
    case DashboardAvatar::Shows::packPicture: preview_ = Preview::panda; break;
    case DashboardAvatar::Shows::placeholder: preview_ = Preview::placeholder; break;
    }
}

QCoro::Task<void> ClassroomJoinWidget::loadProfile() {
    if (!s_.progress) co_return;
    const std::shared_ptr<bool> alive = alive_;
    GameProgressService* progress = s_.progress;
    QCoro::Task<void> loading = progress->load();
    co_await std::move(loading);
    if (!*alive) co_return;
    const QString stored = progress->nickname();
    // setText emits textChanged, so a stored name over the limit is cut and explained just like a
    // typed one.
    if (!stored.isEmpty()) nickname_->setText(stored);
    if (s_.mascotPacks) packId_ = s_.mascotPacks->selectedPackId();
    const QString json = progress->avatarConfig().toJson();
    // An empty configuration becomes nullopt, meaning no avatar of the pupil's own, and the
    // preview is then given an empty string with the pack id.
    avatarJson_ = json.isEmpty() ? std::nullopt : std::optional<QString>(json);
    profileLoaded_ = true;
    buildPreview();
}

// Opens the scanner over the form and waits until it is gone. The code only fills the field; the
// pupil still presses the join button.
QCoro::Task<void> ClassroomJoinWidget::scanCode() {
    LWNavigator* nav = navigatorOf(this);
    if (!nav || joining_) co_return;
    const std::shared_ptr<bool> alive = alive_;
    // Shared between the scanner's callback and this coroutine, so the code can still be read
    // after the scanner and its callback are destroyed.
    auto result = std::make_shared<QString>();
    auto* scanner = new ClassroomQrScanner(
        [result, nav = QPointer<LWNavigator>(nav)](const QString& code) {
            *result = code;
            // Closed after the scanner's own handler has returned.
            QMetaObject::invokeMethod(
                nav,
                [nav] {
                    // Checking the top page makes a repeated call harmless: if two codes are
                    // reported before the first queued pop runs, the second pop finds no scanner
                    // on top and leaves this form open.
                    if (nav && nav->top() && qobject_cast<ClassroomQrScanner*>(nav->top()->page)) nav->pop();
                },
                Qt::QueuedConnection);
        },
        false, s_.camera);
    nav->push(QStringLiteral("ClassroomQrScanner"), scanner);
    UntilDestroyed gone(scanner);
    co_await gone;
    // A scanner closed without a code leaves the result empty, and the field keeps what it had.
    if (!*alive || result->isEmpty()) co_return;
    code_->setText(*result);
}

// Prefers the name in the room's reply to the one sent. If "Mia" was sent and the reply holds "Mia
// 2", the answer is "Mia 2", given that it fits the limit; if the entry is missing, is a number or
// is cut to nothing, the answer is "Mia".
QString ClassroomJoinWidget::joinedNickname(const nlohmann::ordered_json& reply, const QString& sent) {
    const auto it = reply.is_object() ? reply.find("nickname") : reply.end();
    if (it != reply.end() && it->is_string()) {
        const QString seated = cutNickname(QString::fromStdString(it->get<std::string>()));
        if (!seated.isEmpty()) return seated;
    }
    return sent;
}

QCoro::Task<void> ClassroomJoinWidget::joinAndRoute() {
    // Enter in either field calls this even while the button is disabled, so the flag is what
    // prevents a second request.
    if (joining_) co_return;
    const QString code = code_->text().trimmed();
    // Held to the relay's limit whatever filled the field.
    const QString nickname = cutNickname(nickname_->text());
    if (code.size() != kCodeLength) {
        error_ = text("Enter the 6-digit room code.", "请输入6位房间码。");
        refresh();
        co_return;
    }
    if (nickname.isEmpty()) {
        error_ = text("Enter a nickname.", "请输入昵称。");
        refresh();
        co_return;
    }
    joining_ = true;
    error_.reset();
    refresh();
    const std::shared_ptr<bool> alive = alive_;
    // The coroutine works on its own copy of the services because s_ goes away with the widget.
    // Closing the form does not stop a join under way: the request and the storing of the name
    // still run.
    ClassroomPupilServices s = s_;
    QString failure;
    bool ok = false;
    try {
        std::optional<QString> avatar;
        if (s.progress) {
            QCoro::Task<void> loading = s.progress->load();
            co_await std::move(loading);
            const QString json = s.progress->avatarConfig().toJson();
            // alive is tested first because shareAvatar_ is a member and the widget may have been
            // destroyed during the load.
            if (*alive && shareAvatar_ && !json.isEmpty()) avatar = json;
        }
        const QString packId = s.mascotPacks ? s.mascotPacks->selectedPackId() : QStringLiteral("panda");
        if (!s.room) throw std::runtime_error("The classroom relay is not set up");
        QCoro::Task<RoomResult<nlohmann::ordered_json>> joiningRoom = s.room->joinClassroom(avatar, code, nickname, packId);
        const RoomResult<nlohmann::ordered_json> result = co_await std::move(joiningRoom);
        ok = result.ok();
        // An empty error is given a text, since refresh would otherwise show an error label with
        // nothing in it.
        if (!ok) failure = result.error.isEmpty() ? QStringLiteral("Unknown error") : result.error;
        // Only a name a room took becomes the device's own, and only when it has none:
        // a refused name may be another pupil's.
        if (ok && s.progress && s.progress->nickname().trimmed().isEmpty()) {
            const QString joined = joinedNickname(*result.value, nickname);
            QCoro::Task<void> storing = s.progress->setNickname(joined);
            co_await std::move(storing);
        }
    } catch (const std::exception& e) {
        // The failure is only noted here and is handled after the block. If storing the nickname
        // throws, ok is already true, so the join still counts and the pupil goes on to the room.
        failure = QString::fromUtf8(e.what());
    }
    if (!*alive) co_return;
    if (!ok) {
        qDebug().noquote() << QStringLiteral("[Join] error: ") + failure;
        joining_ = false;
        // Removes the first such prefix, 11 characters with its space: "Exception: Room is full"
        // is shown as "Room is full".
        const qsizetype at = failure.indexOf(QStringLiteral("Exception: "));
        if (at >= 0) failure.remove(at, 11);
        error_ = failure;
        refresh();
        co_return;
    }
    joining_ = false;
    refresh();
    LWNavigator* nav = navigatorOf(this);
    const LWRouteInfo* mine = nav ? nav->routeOf(this) : nullptr;
    // replaceTop acts on whichever page is on top, so this goes on only while that page is the
    // form; with another page above it, or the form already off the navigator, nothing is
    // replaced.
    if (!nav || !mine || nav->top() != mine) co_return;
    // Kept as the last statement, because the form gives up its place here and its members must
    // not be used afterwards.
    nav->replaceTop(QString::fromLatin1(ClassroomStudentScreen::kRouteName), new ClassroomStudentScreen(s_));
}

}  // namespace quillon

#include "moc_classroom_join_widget.cpp"
