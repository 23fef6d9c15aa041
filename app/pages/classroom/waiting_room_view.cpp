#include "app/pages/classroom/waiting_room_view.h"

#include "app/loomwork/controls/lw_icon_view.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/widget_util/widget_helpers.h"
#include "app/pages/classroom/dashboard_avatar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

namespace {

const QColor kWaitInk(0xEC, 0xEF, 0xF1);
const QColor kWaitDim(0xB0, 0xBE, 0xC5);
const QColor kWaitAmber(0xFF, 0xC1, 0x07);
const QColor kWaitLightBlue(0x81, 0xD4, 0xFA);

QColor waitTint(QColor c, qreal a) {
    c.setAlphaF(a);
    return c;
}

// A rounded panel of the waiting room.
class WaitPanel : public QWidget {
public:
    explicit WaitPanel(QWidget* parent) : QWidget(parent) {}
    void setLook(QColor fill, QColor border) {
        if (fill == fill_ && border == border_) return;
        fill_ = fill;
        border_ = border;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(fill_);
        p.setPen(border_.alpha() ? QPen(border_, 1.5) : Qt::NoPen);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    }

private:
    QColor fill_{255, 255, 255, 18};
    QColor border_{Qt::transparent};
};

}  // namespace

// One player's row: the avatar, the name and, on the lead's row, the "Lead" tag.
class WaitingRoomView::PlayerRow : public WaitPanel {
public:
    PlayerRow(const RoomPlayer& player, MascotPackService* packs, MascotPictureLoader* pictures, QWidget* parent)
        : WaitPanel(parent), packs_(packs), pictures_(pictures), lead_(player.isLead) {
        setObjectName(QStringLiteral("playerRow"));
        row_ = new QHBoxLayout(this);
        row_->setContentsMargins(12, 8, 12, 8);
        row_->setSpacing(12);
        name_ = plainTextLabel(player.nickname, 16, false, kWaitInk, this);
        name_->setObjectName(QStringLiteral("playerName"));
        row_->addWidget(name_, 1);
        if (lead_) {
            auto* tag = plainTextLabel(QStringLiteral("Lead"), 12, true, QColor(0x0D, 0x47, 0xA1), this);
            tag->setObjectName(QStringLiteral("leadTag"));
            tag->setStyleSheet(QStringLiteral("background:#81D4FA;border-radius:8px;padding:2px 8px;"));
            row_->addWidget(tag);
        }
        setAvatar(player.packId, player.avatarJson);
    }

    void present(const RoomPlayer& player, bool own) {
        if (player.packId != packId_ || player.avatarJson != avatarJson_) setAvatar(player.packId, player.avatarJson);
        const QString shown = own ? player.nickname + QStringLiteral(" (you)") : player.nickname;
        if (name_->text() != shown) name_->setText(shown);
        if (own != own_) {
            own_ = own;
            QFont f = name_->font();
            f.setBold(own);
            name_->setFont(f);
            QPalette pal = name_->palette();
            pal.setColor(QPalette::WindowText, own ? kWaitAmber : kWaitInk);
            name_->setPalette(pal);
        }
        if (own)
            setLook(waitTint(kWaitAmber, 0.16), waitTint(kWaitAmber, 0.6));
        else if (lead_)
            setLook(QColor(255, 255, 255, 18), waitTint(kWaitLightBlue, 0.6));
        else
            setLook(QColor(255, 255, 255, 18), Qt::transparent);
    }
    QString shownName() const { return name_->text(); }

private:
    void setAvatar(const QString& packId, const QString& avatarJson) {
        packId_ = packId;
        avatarJson_ = avatarJson;
        delete avatar_;
        avatar_ = new DashboardAvatar(packId, avatarJson, packs_, pictures_, nullptr, this, 36,
                                      DashboardAvatar::Placeholder::translucentWhite);
        row_->insertWidget(0, avatar_);
    }

    MascotPackService* packs_;
    MascotPictureLoader* pictures_;
    bool lead_;
    bool own_ = false;
    QString packId_, avatarJson_;
    QHBoxLayout* row_ = nullptr;
    QLabel* name_ = nullptr;
    QWidget* avatar_ = nullptr;
};

WaitingRoomView::WaitingRoomView(MascotPackService* packs, MascotPictureLoader* pictures, QWidget* parent)
    : QScrollArea(parent), packs_(packs), pictures_(pictures) {
    setObjectName(QStringLiteral("waitingRoom"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(20, 24, 20, 24);
    auto* column = new QWidget(content);
    column->setMaximumWidth(560);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(14);

    auto* hourglass = new LWIconView(MaterialIcons::icon(QStringLiteral("hourglass_empty"), kWaitAmber, 56), column);
    hourglass->setObjectName(QStringLiteral("hourglass"));
    hourglass->setFixedSize(56, 56);
    v->addWidget(hourglass, 0, Qt::AlignHCenter);
    status_ = plainTextLabel(QStringLiteral("Waiting for room lead to start a game…"), 18, true, kWaitInk, column);
    status_->setObjectName(QStringLiteral("status"));
    status_->setAlignment(Qt::AlignCenter);
    status_->setWordWrap(true);
    v->addWidget(status_);

    auto* scores = new WaitPanel(column);
    scores_ = scores;
    scores_->setObjectName(QStringLiteral("lastScores"));
    auto* sv = new QVBoxLayout(scores_);
    sv->setContentsMargins(14, 12, 14, 12);
    sv->setSpacing(6);
    sv->addWidget(plainTextLabel(QStringLiteral("Last round scores"), 15, true, kWaitInk, scores_));
    scoreRowsLayout_ = new QVBoxLayout;
    scoreRowsLayout_->setSpacing(4);
    sv->addLayout(scoreRowsLayout_);
    scores_->hide();
    v->addWidget(scores_);

    host_ = new QWidget(column);
    host_->setObjectName(QStringLiteral("hostRow"));
    auto* hv = new QHBoxLayout(host_);
    hv->setContentsMargins(4, 0, 4, 0);
    hv->setSpacing(8);
    auto* shield = new LWIconView(MaterialIcons::icon(QStringLiteral("shield"), kWaitLightBlue, 20), host_);
    shield->setFixedSize(20, 20);
    hv->addWidget(shield);
    hostLabel_ = plainTextLabel(QString(), 15, false, kWaitDim, host_);
    hostLabel_->setObjectName(QStringLiteral("hostText"));
    hostLabel_->setWordWrap(true);
    hv->addWidget(hostLabel_, 1);
    host_->hide();
    v->addWidget(host_);

    playersBox_ = new QWidget(column);
    playersLayout_ = new QVBoxLayout(playersBox_);
    playersLayout_->setContentsMargins(0, 0, 0, 0);
    playersLayout_->setSpacing(8);
    v->addWidget(playersBox_);
    firstToJoin_ = plainTextLabel(QStringLiteral("You are the first to join!"), 15, false, kWaitDim, column);
    firstToJoin_->setObjectName(QStringLiteral("firstToJoin"));
    firstToJoin_->setAlignment(Qt::AlignCenter);
    v->addWidget(firstToJoin_);

    leave_ = new QPushButton(MaterialIcons::qicon(QStringLiteral("logout"), Qt::white, 20), QStringLiteral("Leave room"),
                             column);
    leave_->setObjectName(QStringLiteral("leaveRoom"));
    leave_->setMinimumHeight(44);
    leave_->setCursor(Qt::PointingHandCursor);
    leave_->setStyleSheet(QStringLiteral("QPushButton{background:#C62828;color:white;border:none;border-radius:12px;"
                                         "font-size:15px;font-weight:700;padding:0 18px;}"));
    v->addWidget(leave_, 0, Qt::AlignHCenter);
    v->addStretch(1);
    outer->addStretch(1);
    outer->addWidget(column, 8);
    outer->addStretch(1);
    setWidget(content);
    content->setAutoFillBackground(false);  // the screen's own background shows through
}

WaitingRoomView::~WaitingRoomView() = default;

void WaitingRoomView::showRoom(const std::optional<ClassroomState>& state,
                               const std::optional<QList<PupilRoomEvent::ScoreRow>>& leaderboard,
                               const QString& nickname) {
    showScores(leaderboard);
    const bool hostShown = state && state->lead && !state->lead->nickname.isEmpty();
    if (hostShown) {
        QString text = QStringLiteral("Host: ") + state->lead->nickname;
        if (!state->leadIsPlayer) text += QStringLiteral(" (observing)");
        if (hostLabel_->text() != text) hostLabel_->setText(text);
    }
    host_->setVisible(hostShown);
    const QList<RoomPlayer> players = state ? state->gamePlayers() : QList<RoomPlayer>();
    showPlayers(players, nickname);
    firstToJoin_->setVisible(players.isEmpty());
}

void WaitingRoomView::showScores(const std::optional<QList<PupilRoomEvent::ScoreRow>>& leaderboard) {
    const QList<PupilRoomEvent::ScoreRow> rows = leaderboard ? leaderboard->mid(0, kScoreRows) : QList<PupilRoomEvent::ScoreRow>();
    scores_->setVisible(!rows.isEmpty());
    if (rows == shownScores_) return;
    shownScores_ = rows;
    while (QLayoutItem* item = scoreRowsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const PupilRoomEvent::ScoreRow& r : rows) {
        auto* line = new QWidget(scores_);
        line->setObjectName(QStringLiteral("scoreRow"));
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        QLabel* name = plainTextLabel(r.nickname, 14, false, kWaitInk, line);
        name->setObjectName(QStringLiteral("scoreName"));
        QLabel* points = plainTextLabel(r.scoreText + QStringLiteral(" pts"), 14, true, kWaitAmber, line);
        points->setObjectName(QStringLiteral("scorePoints"));
        h->addWidget(name, 1);
        h->addWidget(points);
        scoreRowsLayout_->addWidget(line);
    }
}

void WaitingRoomView::showPlayers(const QList<RoomPlayer>& players, const QString& nickname) {
    std::map<RowKey, std::vector<PlayerRow*>> spare;
    for (PlayerRow* row : rows_) {
        spare[RowKey{row->property("nickname").toString(), row->property("lead").toBool()}].push_back(row);
    }
    std::vector<PlayerRow*> next;
    next.reserve(size_t(players.size()));
    for (const RoomPlayer& player : players) {
        const RowKey key{player.nickname, player.isLead};
        PlayerRow* row = nullptr;
        auto it = spare.find(key);
        if (it != spare.end() && !it->second.empty()) {
            row = it->second.front();
            it->second.erase(it->second.begin());
        } else {
            row = new PlayerRow(player, packs_, pictures_, playersBox_);
            row->setProperty("nickname", player.nickname);
            row->setProperty("lead", player.isLead);
            ++rowsMade_;
        }
        row->present(player, !player.isLead && player.nickname == nickname);
        next.push_back(row);
    }
    for (auto& [key, left] : spare)
        for (PlayerRow* row : left) delete row;
    if (next != rows_) {
        // Only where the order changed: the rows before the first difference keep their places.
        size_t same = 0;
        while (same < next.size() && same < rows_.size() && next[same] == rows_[same]) ++same;
        for (size_t i = same; i < next.size(); ++i) {
            playersLayout_->removeWidget(next[i]);
            playersLayout_->insertWidget(int(i), next[i]);
            next[i]->setVisible(true);
        }
        rows_ = std::move(next);
    }
}

QString WaitingRoomView::statusText() const { return status_->text(); }

QString WaitingRoomView::hostText() const { return host_->isVisibleTo(widget()) ? hostLabel_->text() : QString(); }

QStringList WaitingRoomView::playerNames() const {
    QStringList names;
    for (PlayerRow* row : rows_) names << row->shownName();
    return names;
}

QStringList WaitingRoomView::scoreRows() const {
    QStringList out;
    if (!scores_->isVisibleTo(widget())) return out;
    for (const PupilRoomEvent::ScoreRow& r : shownScores_) out << r.nickname + QStringLiteral("|") + r.scoreText + QStringLiteral(" pts");
    return out;
}

bool WaitingRoomView::firstToJoinShown() const { return firstToJoin_->isVisibleTo(widget()); }

}  // namespace quillon

#include "moc_waiting_room_view.cpp"
