/*
 * Lays a room's state out as one scrolling, centred column and updates it in place. The
 * constructor builds the sections once, several of them hidden; afterwards showRoom fills the host
 * line, the scores and the player rows, while showPresentation fills the slide, the status line
 * and the activity tiles. The two touch different widgets, so either may be called first or alone.
 * Score lines, player rows, tiles and pictures are compared with those on show, so a repeated call
 * with the same data rebuilds none of them. Taps on a slide or a tile leave as signals.
 */
#include "app/pages/classroom/waiting_room_view.h"

#include "app/loomwork/controls/lw_icon_view.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/widget_util/widget_helpers.h"
#include "app/pages/classroom/dashboard_avatar.h"
#include "app/pages/classroom/presentation_views.h"
#include "app/pages/classroom/scaled_picture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace quillon {

namespace {

const QColor kWaitInk(0xEC, 0xEF, 0xF1);
const QColor kWaitDim(0xB0, 0xBE, 0xC5);
const QColor kWaitAmber(0xFF, 0xC1, 0x07);
const QColor kWaitLightBlue(0x81, 0xD4, 0xFA);
const QColor kWaitCyan(0x22, 0xD3, 0xEE);

// Takes the colour by value, so the shared constants keep their own alpha. The alpha runs from 0
// to 1: 0.16 gives about 41 of 255.
QColor waitTint(QColor c, qreal a) {
    c.setAlphaF(a);
    return c;
}

// A rounded panel of the waiting room.
class WaitPanel : public QWidget {
public:
    explicit WaitPanel(QWidget* parent) : QWidget(parent) {}
    // Rows call this on each update of the room, so an unchanged look must not cause a repaint.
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
        // A fully transparent border means no pen at all. The pen is centred on the outline and
        // reaches 0.75 pixels outwards, so the inset of 1 below keeps it from being cut off at the
        // widget's edge.
        p.setPen(border_.alpha() ? QPen(border_, 1.5) : Qt::NoPen);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    }

private:
    // The default look: a faint white, 18 of 255, with no border.
    QColor fill_{255, 255, 255, 18};
    QColor border_{Qt::transparent};
};

}  // namespace

// A slide picture in a rounded frame, as tall as the picture is for its
// width (at most `maxHeight`), fitted and centred; a tap is reported.
class WaitingRoomView::SlidePicture : public QWidget {
public:
    // The height policy is fixed because fitHeight alone decides the height; the layout only
    // chooses the width. The scaler is a child of this widget and repaints it when a smooth
    // picture is ready.
    SlidePicture(QColor border, QWidget* parent) : QWidget(parent), border_(border), scaled_(new ScaledPicture(this)) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        setMinimumWidth(80);
        fitHeight();
    }
    void setPicture(const QImage& picture) {
        // Images that share their data have the same cache key, so passing the held picture again
        // costs nothing. The same slide decoded anew has another key and counts as a new picture.
        if (picture.cacheKey() == picture_.cacheKey()) return;
        picture_ = picture;
        scaled_->setSource(picture);
        fitHeight();
        update();
    }
    // The maximum must be at least 40, the lower bound that fitHeight clamps with.
    void setMaxHeight(int h) {
        if (h == maxHeight_) return;
        maxHeight_ = h;
        fitHeight();
    }
    // May stay empty; a tap then goes on to the parent widget instead of being handled here.
    std::function<void()> onTap;

protected:
    // Setting the height brings another resize event, but the height follows from the width alone,
    // so the second pass finds nothing to change and the chain ends.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        fitHeight();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath frame;
        frame.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
        p.fillPath(frame, Qt::black);
        if (!picture_.isNull()) {
            // Leaves 2 pixels on each side for the border. A 1920 x 1080 picture in a 560 x 315
            // widget is fitted into 556 x 311 and becomes 552 x 311, drawn from (4, 2).
            const QSize fitted = picture_.size().scaled(size() - QSize(4, 4), Qt::KeepAspectRatio);
            p.save();
            // Without the clip the picture's square corners would stick out of the rounded frame.
            p.setClipPath(frame);
            scaled_->draw(p, QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), QSizeF(fitted)));
            p.restore();
        }
        // The border is drawn last, so the picture cannot cover its inner half.
        p.setPen(QPen(border_, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(frame);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A release outside the widget, after the pointer was dragged away, is no tap. What is not
        // taken here goes to the base class, which ignores it, so Qt offers it to the parent.
        if (onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            onTap();
            event->accept();
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }

private:
    // As tall as the picture is for the width (16 : 9 before one is held), at most the maximum.
    void fitHeight() {
        // At least 1, so that a widget without a width yet still gives a usable height.
        const int w = std::max(1, width());
        // At width 560 a 1024 x 768 picture gives 420, and no picture gives 315. The product is
        // taken in 64 bits so that a large picture cannot overflow it.
        const int h = picture_.isNull() || picture_.width() <= 0 ? w * 9 / 16 : int(qint64(w) * picture_.height() / picture_.width());
        const int fitted = std::clamp(h, 40, maxHeight_);
        // The minimum is checked too: the height may already match by chance while it has not been
        // fixed yet, and the layout could then still change it.
        if (fitted != height() || minimumHeight() != fitted) setFixedHeight(fitted);
    }

    QColor border_;
    QImage picture_;
    ScaledPicture* scaled_;
    // High enough to act as no limit; it stays so for the slide above the status line, while the
    // live card sets its own maximum.
    int maxHeight_ = 100000;
};

// One player's row: the avatar, the name and, on the lead's row, the "Lead" tag.
class WaitingRoomView::PlayerRow : public WaitPanel {
public:
    // Whether the row is a lead's is settled here for good, as the tag is only made now; a player
    // who becomes or stops being lead needs another row. The own mark and the panel colours come
    // from present, which must follow.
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

    // Brings a row, new or reused, up to date with its player. The avatar is replaced only when
    // its pack or its description changed, so an ordinary room update leaves it standing.
    void present(const RoomPlayer& player, bool own) {
        if (player.packId != packId_ || player.avatarJson != avatarJson_) setAvatar(player.packId, player.avatarJson);
        const QString shown = own ? player.nickname + QStringLiteral(" (you)") : player.nickname;
        if (name_->text() != shown) name_->setText(shown);
        // The label is built in the plain style and own_ starts false, so font and colour are
        // touched only when the mark really changes.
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
    // Remembers what the avatar was made from, for the comparison in present. Deleting the old
    // widget also takes it out of the layout, and on the first call there is none, which delete
    // accepts. Index 0 keeps the avatar before the name.
    void setAvatar(const QString& packId, const QString& avatarJson) {
        packId_ = packId;
        avatarJson_ = avatarJson;
        delete avatar_;
        avatar_ = new DashboardAvatar(packId, avatarJson, packs_, pictures_, nullptr, this, 36,
                                      DashboardAvatar::Placeholder::translucentWhite);
        row_->insertWidget(0, avatar_);
    }

    // Kept because a later avatar change needs them again; the row does not delete them.
    MascotPackService* packs_;
    MascotPictureLoader* pictures_;
    bool lead_;
    bool own_ = false;
    QString packId_, avatarJson_;
    QHBoxLayout* row_ = nullptr;
    QLabel* name_ = nullptr;
    QWidget* avatar_ = nullptr;
};

// Both pointers are only stored here and handed to each player row. Sections appear in the order
// they are added to the column, so moving a block moves it on screen.
WaitingRoomView::WaitingRoomView(MascotPackService* packs, MascotPictureLoader* pictures, QWidget* parent)
    : QScrollArea(parent), packs_(packs), pictures_(pictures) {
    setObjectName(QStringLiteral("waitingRoom"));
    // Lets the content follow the width of the viewport, on which the wrapped texts and the
    // picture heights depend.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(20, 24, 20, 24);
    auto* column = new QWidget(content);
    // The column gets 8 of 10 shares of the width from the stretches added at the end, but never
    // more than 560, so on a wide window it stays a centred strip.
    column->setMaximumWidth(560);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(14);

    slideBox_ = new QWidget(column);
    slideBox_->setObjectName(QStringLiteral("presentationSlide"));
    auto* slideColumn = new QVBoxLayout(slideBox_);
    slideColumn->setContentsMargins(0, 0, 0, 0);
    slideColumn->setSpacing(6);
    slidePicture_ = new SlidePicture(kWaitCyan, slideBox_);
    slidePicture_->onTap = [this] { emit slideTapped(); };
    slideColumn->addWidget(slidePicture_);
    slideCaption_ = plainTextLabel(QString(), 13, false, kWaitDim, slideBox_);
    slideCaption_->setObjectName(QStringLiteral("slideCaption"));
    slideCaption_->setAlignment(Qt::AlignCenter);
    slideColumn->addWidget(slideCaption_);
    slideBox_->hide();
    v->addWidget(slideBox_);

    auto* hourglass = new LWIconView(MaterialIcons::icon(QStringLiteral("hourglass_empty"), kWaitAmber, 56), column);
    hourglass->setObjectName(QStringLiteral("hourglass"));
    hourglass->setFixedSize(56, 56);
    hourglass_ = hourglass;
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

    recent_ = new QWidget(column);
    recent_->setObjectName(QStringLiteral("recentActivities"));
    recentLayout_ = new QVBoxLayout(recent_);
    recentLayout_->setContentsMargins(0, 0, 0, 0);
    recentLayout_->setSpacing(8);
    recentLayout_->addWidget(plainTextLabel(QStringLiteral("Recent PPT activities"), 15, true, kWaitInk, recent_));
    recent_->hide();
    v->addWidget(recent_);

    auto* live = new WaitPanel(column);
    live->setLook(QColor(255, 255, 255, 18), waitTint(kWaitCyan, 0.5));
    liveCard_ = live;
    liveCard_->setObjectName(QStringLiteral("liveSlideCard"));
    liveCard_->setCursor(Qt::PointingHandCursor);
    auto* lv = new QVBoxLayout(liveCard_);
    lv->setContentsMargins(14, 12, 14, 12);
    lv->setSpacing(8);
    lv->addWidget(plainTextLabel(QStringLiteral("Live PPT slide"), 15, true, kWaitInk, liveCard_));
    livePicture_ = new SlidePicture(QColor(255, 255, 255, 40), liveCard_);
    // A tap on the picture reaches the card.
    lv->addWidget(livePicture_);
    liveCaption_ = plainTextLabel(QString(), 13, true, kWaitInk, liveCard_);
    liveCaption_->setObjectName(QStringLiteral("liveSlideCaption"));
    liveCaption_->setWordWrap(true);
    lv->addWidget(liveCaption_);
    QLabel* openHint = plainTextLabel(QStringLiteral("Tap to open full screen"), 12, false, kWaitDim, liveCard_);
    lv->addWidget(openHint);
    // The card is a plain panel without a tap signal, so its releases are caught in eventFilter.
    liveCard_->installEventFilter(this);
    liveCard_->hide();
    v->addWidget(liveCard_);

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
    // Takes the spare height when the content is shorter than the viewport, so that the sections
    // stay together at the top.
    v->addStretch(1);
    outer->addStretch(1);
    outer->addWidget(column, 8);
    outer->addStretch(1);
    setWidget(content);
    // Has to come after setWidget, which switches the background fill of its widget on.
    content->setAutoFillBackground(false);  // the screen's own background shows through
}

WaitingRoomView::~WaitingRoomView() = default;

// Without a state there is no host line and no player, so the rows are removed and the
// first-to-join text appears. The host line also needs a lead whose nickname is not empty.
void WaitingRoomView::showRoom(const std::optional<ClassroomState>& state,
                               const std::optional<QList<PupilRoomEvent::ScoreRow>>& leaderboard,
                               const QString& nickname) {
    showScores(leaderboard);
    const bool hostShown = state && state->lead && !state->lead->nickname.isEmpty();
    if (hostShown) {
        QString text = QStringLiteral("Host: ") + state->lead->nickname;
        // A lead who does not play is marked, as in "Host: Fox (observing)".
        if (!state->leadIsPlayer) text += QStringLiteral(" (observing)");
        if (hostLabel_->text() != text) hostLabel_->setText(text);
    }
    host_->setVisible(hostShown);
    const QList<RoomPlayer> players = state ? state->gamePlayers() : QList<RoomPlayer>();
    showPlayers(players, nickname);
    firstToJoin_->setVisible(players.isEmpty());
}

// A missing leaderboard counts as an empty one and hides the panel. Only the first kScoreRows
// entries are shown, in the order given; nothing is sorted here.
void WaitingRoomView::showScores(const std::optional<QList<PupilRoomEvent::ScoreRow>>& leaderboard) {
    const QList<PupilRoomEvent::ScoreRow> rows = leaderboard ? leaderboard->mid(0, kScoreRows) : QList<PupilRoomEvent::ScoreRow>();
    scores_->setVisible(!rows.isEmpty());
    // Visibility is set before this return; below it is only the rebuilding of the lines.
    if (rows == shownScores_) return;
    shownScores_ = rows;
    // takeAt hands the layout item over but leaves its widget alive, so both have to be deleted.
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

// Matches the players with the rows on show, so that rows and their avatars survive an update.
// With rows A, B, C and players A, C, D, the rows A and C are reused, D is made and B is deleted.
// From index 1 on, where the order first differs, C and D are placed again.
void WaitingRoomView::showPlayers(const QList<RoomPlayer>& players, const QString& nickname) {
    // Nicknames can repeat, so each key holds a list, and equal players take their rows in the
    // order these stood. The lead flag is part of the key because a row cannot change it.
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
            // The plain nickname is kept as a property, since the label's text may carry " (you)"
            // and would not match the next time.
            row->setProperty("nickname", player.nickname);
            row->setProperty("lead", player.isLead);
            // Counts the rows ever made, not those on show; reusing a row leaves it unchanged.
            ++rowsMade_;
        }
        // The own row is found by nickname, and a lead's row is never marked as own.
        row->present(player, !player.isLead && player.nickname == nickname);
        next.push_back(row);
    }
    // Whatever was not claimed belongs to players who have gone. New rows were made before this,
    // so none can have the address of a row deleted here, and the pointer comparison below tells
    // old from new. Deleting a row also takes it out of the layout.
    for (auto& [key, left] : spare)
        for (PlayerRow* row : left) delete row;
    if (next != rows_) {
        // Only where the order changed: the rows before the first difference keep their places.
        size_t same = 0;
        while (same < next.size() && same < rows_.size() && next[same] == rows_[same]) ++same;
        // Works upwards, so when index i is filled the places before it are already final. If only
        // the last rows went, the loop does nothing and just the list is replaced.
        for (size_t i = same; i < next.size(); ++i) {
            playersLayout_->removeWidget(next[i]);
            playersLayout_->insertWidget(int(i), next[i]);
            next[i]->setVisible(true);
        }
        rows_ = std::move(next);
    }
}

// A held picture appears in one of two places: in a presentation room at the top, otherwise in the
// live card further down. Without a picture both are hidden. The history is used in the order
// given.
void WaitingRoomView::showPresentation(bool presentationRoom, const std::optional<SlideFeed::Slide>& slide,
                                       const QList<ReceivedPresentationActivity>& history, bool portrait) {
    const bool held = slide && !slide->picture.isNull();
    hourglass_->setVisible(!presentationRoom);
    const QString status = presentationRoom ? QStringLiteral("Follow along — your teacher is presenting")
                                            : QStringLiteral("Waiting for room lead to start a game…");
    if (status_->text() != status) status_->setText(status);

    slideBox_->setVisible(presentationRoom && held);
    if (presentationRoom && held) {
        slidePicture_->setPicture(slide->picture);
        slideCaption_->setText(slide->slideNumber
                                   ? QStringLiteral("Slide ") + QString::number(*slide->slideNumber) + QStringLiteral(" · Tap to fullscreen")
                                   : QStringLiteral("Tap to fullscreen"));
    }
    liveCard_->setVisible(!presentationRoom && held);
    if (!presentationRoom && held) {
        // In a column of full width the card leaves 532 for the picture, so a 16 : 9 slide wants
        // 299. Portrait allows that; otherwise it is cut to 180, and the slide stands 312 wide
        // between black sides.
        livePicture_->setMaxHeight(portrait ? 320 : 180);
        livePicture_->setPicture(slide->picture);
        // The caption falls back in steps: the slide number, then a presentation name that is not
        // empty, then this sentence.
        QString caption = QStringLiteral("Teacher is sharing the current slide");
        if (slide->slideNumber) caption = QStringLiteral("Slide ") + QString::number(*slide->slideNumber);
        else if (slide->presentationName && !slide->presentationName->isEmpty()) caption = *slide->presentationName;
        liveCaption_->setText(caption);
    }

    // One key per tile to be shown, at most kActivityTiles. The time of receipt is part of it, so
    // an activity that arrives a second time gives a new key and fresh tiles.
    QList<QString> keys;
    for (int i = 0; i < history.size() && i < kActivityTiles; ++i)
        keys << history[i].dedupKey + QLatin1Char('@') + history[i].receivedAt.toString(Qt::ISODateWithMs);
    recent_->setVisible(!history.isEmpty());
    // Only the tiles are handled below this return, so an update that must happen on each call
    // belongs above it.
    if (keys == shownTileKeys_) return;
    shownTileKeys_ = keys;
    qDeleteAll(tiles_);
    tiles_.clear();
    for (int i = 0; i < keys.size(); ++i) {
        auto* tile = new PresentationActivityTile(history[i], recent_);
        // The tile reports its position in the history last passed in. That stays right because a
        // change in the order or number of the shown entries rebuilds all the tiles.
        connect(tile, &PresentationActivityTile::tapped, this, [this, i] { emit activityTapped(i); });
        recentLayout_->addWidget(tile);
        tiles_.append(tile);
    }
}

// Turns a left release on the live card into slideTapped. A release on its picture arrives here as
// well, because that picture has no onTap and lets it through. The event is not consumed but goes
// on as usual.
bool WaitingRoomView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == liveCard_ && event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton && liveCard_->rect().contains(e->position().toPoint())) emit slideTapped();
    }
    return QScrollArea::eventFilter(watched, event);
}

// Asks whether the section is hidden within the scrolled content, so the answer does not depend on
// the whole view being on screen. A hidden section may still hold an old caption, hence the empty
// string.
QString WaitingRoomView::slideCaption() const { return slideBox_->isVisibleTo(widget()) ? slideCaption_->text() : QString(); }

QString WaitingRoomView::liveCardCaption() const {
    return liveCard_->isVisibleTo(widget()) ? liveCaption_->text() : QString();
}

bool WaitingRoomView::hourglassShown() const { return hourglass_->isVisibleTo(widget()); }

QString WaitingRoomView::statusText() const { return status_->text(); }

QString WaitingRoomView::hostText() const { return host_->isVisibleTo(widget()) ? hostLabel_->text() : QString(); }

// Gives the names as displayed, so the pupil's own one ends in " (you)".
QStringList WaitingRoomView::playerNames() const {
    QStringList names;
    for (PlayerRow* row : rows_) names << row->shownName();
    return names;
}

// Built from the remembered rows, not from the labels, in the form "Fox|40 pts".
QStringList WaitingRoomView::scoreRows() const {
    QStringList out;
    if (!scores_->isVisibleTo(widget())) return out;
    for (const PupilRoomEvent::ScoreRow& r : shownScores_) out << r.nickname + QStringLiteral("|") + r.scoreText + QStringLiteral(" pts");
    return out;
}

bool WaitingRoomView::firstToJoinShown() const { return firstToJoin_->isVisibleTo(widget()); }

}  // namespace quillon

#include "moc_waiting_room_view.cpp"
