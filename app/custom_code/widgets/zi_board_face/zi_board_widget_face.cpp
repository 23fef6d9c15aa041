/*
 * Shows the front of a flash card: a painted panel, pinyin and star, with stacked child views
 * drawing each character. rebuildCells turns the options into views and ends in placeCells, which
 * computes layout_ and sizes the views to it. Painting and hit testing read that same layout_, so
 * what is drawn and what can be tapped agree. The owner drives the stroke animation: it passes the
 * character and stroke through setOptions and is told through onAnimatedStrokeDone when a stroke
 * has ended.
 */
#include "app/custom_code/widgets/zi_board_face/zi_board_widget_face.h"

#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/widgets/han_zi_widget/han_zi_widget.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace quillon {

namespace {

const QColor kRadical(255, 89, 99);

// Falls back to the unconverted text when the conversion throws, because painting calls this and
// an exception must not escape into Qt's event handling.
QString toneMarked(const QString& text) {
    if (text.isEmpty()) return text;
    try {
        return convertPinyinTone(text);
    } catch (...) {
        return text;
    }
}

}  // namespace

// The stacked views of one character, from the bottom up: grid, finished strokes, the stroke being
// drawn, and the complete character. Pointers stay null until a layer is first needed. The face is
// the views' parent, so deleting a Cell does not delete them. animatedStroke is the stroke the
// animated view was built for, or -1 when it holds no single-stroke data.
struct ZiBoardWidgetFace::Cell {
    HanZiWidget* empty = nullptr;
    HanZiWidget* finished = nullptr;
    HanZiWidget* animated = nullptr;
    int animatedStroke = -1;
    HanZiWidget* whole = nullptr;
};

ZiBoardWidgetFace::ZiBoardWidgetFace(ZiBoardFaceOptions options, CardEnvironment env, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), env_(std::move(env)) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    rebuildCells();
}

// Frees only the Cell records; the views are child widgets and go with the QWidget base.
ZiBoardWidgetFace::~ZiBoardWidgetFace() { qDeleteAll(cells_); }

void ZiBoardWidgetFace::setOptions(ZiBoardFaceOptions options) {
    options_ = std::move(options);
    rebuildCells();
    // The child views refresh through their own options, but the panel, pinyin and star are
    // painted by the face itself.
    update();
}

QList<HanZiWidget*> ZiBoardWidgetFace::cellViews(int i) const {
    QList<HanZiWidget*> views;
    if (i < 0 || i >= cells_.size()) return views;
    // isHidden tells whether a layer was switched off itself, so the result is the same while the
    // face is not yet on screen.
    for (HanZiWidget* v : {cells_[i]->empty, cells_[i]->finished, cells_[i]->animated, cells_[i]->whole})
        if (v && !v->isHidden()) views << v;
    return views;
}

// Brings the layers in line with the options, reusing existing views where it can. With three
// characters, animatingCharIndex 1 and animatingStrokeIndex 2, the first shows its grid and
// complete character, the second its grid, a finished layer at stroke 1 and the animated stroke 2,
// and the third only its grid.
void ZiBoardWidgetFace::rebuildCells() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const QList<ZiDataStruct>& list = options_.ziDataList;
    while (cells_.size() > list.size()) {
        Cell* c = cells_.takeLast();
        // Views of dropped characters must be deleted by hand; as children of the face they would
        // otherwise stay on screen.
        for (HanZiWidget* v : {c->empty, c->finished, c->animated, c->whole}) delete v;
        delete c;
    }
    while (cells_.size() < list.size()) cells_.append(new Cell);

    // Takes the slot by reference so that a new view is stored in the cell. Each call raises its
    // view, so the order of the calls below is the stacking order.
    const auto show = [this](HanZiWidget*& slot, HanZiWidgetOptions o) {
        if (!slot) {
            slot = new HanZiWidget(std::move(o), env_.views, this);
        } else {
            slot->setOptions(std::move(o));
        }
        slot->show();
        slot->raise();
    };
    const auto hide = [](HanZiWidget* v) {
        if (v) v->hide();
    };
    const int animChar = options_.isAnimating ? options_.animatingCharIndex : -1;
    const int animStroke = options_.isAnimating ? options_.animatingStrokeIndex : -1;
    for (int i = 0; i < list.size(); ++i) {
        const ZiDataStruct& r = list[i];
        Cell& cell = *cells_[i];
        HanZiWidgetOptions base;
        base.radicalColor = kRadical;
        base.strokeColor = theme.primaryText();

        HanZiWidgetOptions empty = base;
        empty.ziData =
            ZiDataStruct({.zi = r.zi(), .strokes = QString(), .medians = QString(), .radicalStrokes = QString()});
        empty.backgroundColor = theme.secondaryBackground();
        empty.showGrid = true;
        empty.highlightRadical = true;
        show(cell.empty, empty);

        // While stroke 0 is being drawn nothing is finished yet, so this layer is hidden.
        if (i == animChar && animStroke > 0) {
            HanZiWidgetOptions fin = base;
            fin.ziData = r;
            fin.currentStroke = animStroke - 1;
            fin.highlightRadical = true;
            show(cell.finished, fin);
        } else {
            hide(cell.finished);
        }

        if (i == animChar && animStroke >= 0) {
            std::optional<ZiDataStruct> one =
                options_.singleStrokeDataBuilder ? options_.singleStrokeDataBuilder(r, animStroke) : std::nullopt;
            HanZiWidgetOptions anim = base;
            if (one) {
                anim.ziData = *one;
                // The index counts within the record from the builder, not within the full
                // character, so it is 0 whichever stroke is shown.
                anim.currentStroke = 0;
                anim.isAnimationEnabled = true;
                anim.highlightRadical = false;
                anim.animationSpeed = 0.8;
                // The owner's answer is usually new options, and rebuildCells may then delete the
                // very view that is reporting. Queuing the call lets that view return first. The
                // face and the handler are checked again on delivery, since either may have gone
                // by then.
                QPointer<ZiBoardWidgetFace> self(this);
                anim.onAnimationStateChanged = [self](bool running) {
                    if (!running && self && self->options_.onAnimatedStrokeDone)
                        QMetaObject::invokeMethod(
                            self,
                            [self] {
                                if (self && self->options_.onAnimatedStrokeDone) self->options_.onAnimatedStrokeDone();
                            },
                            Qt::QueuedConnection);
                };
                // Each new stroke gets a fresh view, so its animation starts at once.
                if (cell.animated && cell.animatedStroke != animStroke) {
                    delete cell.animated;
                    cell.animated = nullptr;
                }
            } else {
                // With no builder, or no result from it, the full record is shown at this stroke
                // instead. The old view is deleted so that its animation and callback do not carry
                // over.
                anim.ziData = r;
                anim.currentStroke = animStroke;
                anim.highlightRadical = true;
                delete cell.animated;
                cell.animated = nullptr;
            }
            // Recording -1 for the fallback makes the next stroke that has its own data differ, so
            // it gets a fresh view.
            cell.animatedStroke = one ? animStroke : -1;
            show(cell.animated, anim);
        } else {
            delete cell.animated;
            cell.animated = nullptr;
            cell.animatedStroke = -1;
        }

        // Without an animation every character is complete; during one, only those before the
        // animated character are.
        if (animChar < 0 || i < animChar) {
            HanZiWidgetOptions whole = base;
            whole.ziData = r;
            whole.highlightRadical = true;
            show(cell.whole, whole);
        } else {
            hide(cell.whole);
        }
    }
    // The options built above carry no size, and the number of characters or the pinyin setting
    // may have changed the layout.
    placeCells();
}

void ZiBoardWidgetFace::resizeEvent(QResizeEvent*) { placeCells(); }

// The views take their colours from the theme of the window the face lands in.
void ZiBoardWidgetFace::showEvent(QShowEvent*) { rebuildCells(); }

void ZiBoardWidgetFace::placeCells() {
    layout_ = computeFaceLayout(int(options_.ziDataList.size()), QSizeF(size()), options_.showPinyin);
    for (int i = 0; i < cells_.size() && i < layout_.cells.size(); ++i) {
        // Rounds outwards to whole pixels: a cell from 10.4 to 60.4 becomes 10 to 61, so 51 wide.
        const QRect r = layout_.cells[i].toAlignedRect();
        for (HanZiWidget* v : {cells_[i]->empty, cells_[i]->finished, cells_[i]->animated, cells_[i]->whole}) {
            if (!v) continue;
            HanZiWidgetOptions o = v->options();
            // A view draws to the size in its options, not only to its geometry, so both are set;
            // options are passed again only when the size differs.
            if (o.width != r.width() || o.height != r.height()) {
                o.width = r.width();
                o.height = r.height();
                v->setOptions(o);
            }
            v->setGeometry(r);
        }
    }
}

// The pinyin of a word of several characters is read from its first record. An empty result makes
// playPinyin return at once and the pinyin section ignore taps.
QString ZiBoardWidgetFace::rawPinyin() const {
    const QList<ZiDataStruct>& list = options_.ziDataList;
    if (list.isEmpty()) return {};
    return list.size() == 1 ? list.first().pinyin() : list.first().ciPinyin();
}

QString ZiBoardWidgetFace::pinyinText() const { return toneMarked(rawPinyin()); }

// Judges the window rather than the face, so the pinyin's text size follows the screen even when
// the face has another shape.
bool ZiBoardWidgetFace::screenIsWide() const {
    const QSize s = window() ? window()->size() : size();
    return s.width() > 1.2 * s.height();
}

QCoro::Task<void> ZiBoardWidgetFace::playPinyin() {
    const QString raw = rawPinyin();
    if (raw.isEmpty()) co_return;
    // The face may be destroyed while the sound plays. This copy lives in the coroutine, so
    // nothing after the wait touches the face.
    const CardEnvironment env = env_;
    env.speak(pinyinText());
    // "ni3 hao3" splits into two parts and plays as an overlapping sequence; "ni3" stays one part
    // and plays singly.
    const QStringList parts = raw.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!env.playback) {
        // No playback given: the card is silent.
    } else if (parts.size() < 2) {
        co_await env.playback->playPinyinAudio(raw);
    } else {
        co_await env.playback->playPinyinSequenceWithOverlap(parts);
    }
    // Runs for a silent card too, so the speech begun above is ended.
    env.stopSpeak();
}

void ZiBoardWidgetFace::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const bool dark = theme.isDark();
    if (options_.ziDataList.isEmpty()) {
        QFont f = font();
        f.setPixelSize(14);
        p.setFont(f);
        p.setPen(theme.primaryText());
        p.drawText(rect(), Qt::AlignCenter, tr("No characters"));
        return;
    }
    // The panel: white or dark navy, with a light-blue edge and a soft glow.
    const QRectF panel = layout_.panel;
    // The widest and faintest outline goes first: width 6 at alpha 18, then 4 at 36, then 2 at 54,
    // which fades the glow outwards.
    for (int i = 3; i >= 1; --i) {
        p.setPen(QPen(QColor(100, 181, 246, 18 * (4 - i)), 2.0 * i));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(panel, 18, 18);
    }
    p.setPen(QPen(QColor(144, 202, 249, dark ? 150 : 190), 1.5));
    p.setBrush(dark ? QColor(0xFF1B2540) : QColor(Qt::white));
    p.drawRoundedRect(panel, 18, 18);

    for (const QRectF& c : layout_.cells) {
        // Child views paint over their parent, so these backings lie beneath them and reach one
        // pixel past each cell.
        p.setPen(Qt::NoPen);
        p.setBrush(theme.secondaryBackground());
        p.drawRoundedRect(c.adjusted(-1, -1, 1, 1), 10, 10);
    }

    if (!layout_.pinyin.isEmpty()) {
        const bool wideScreen = screenIsWide();
        QFont f = font();
        f.setPixelSize(wideScreen ? 26 : 32);
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        p.setPen(options_.textColor);
        const double iconSize = wideScreen ? 18 : 20;
        const double gap = wideScreen ? 4 : 6;
        const QRectF area = layout_.pinyin;
        const int flags = Qt::AlignHCenter | Qt::TextWordWrap;
        // The very tall box lets the width alone decide the wrapping, so the measured height is
        // that of the full text.
        QRectF textBox = p.boundingRect(QRectF(area.left(), 0, area.width(), 10000), flags, pinyinText());
        if (wideScreen) textBox.setHeight(std::min(textBox.height(), 4 * QFontMetricsF(f).lineSpacing()));
        const double total = textBox.height() + gap + iconSize;
        // Below the panel the text and icon rest on the section's bottom edge, so extra lines grow
        // upwards; beside it they are centred.
        const double top = layout_.pinyinBelow ? area.bottom() - total : area.center().y() - total / 2;
        p.drawText(QRectF(area.left(), top, area.width(), textBox.height()), flags, pinyinText());
        QColor iconColour = options_.textColor;
        iconColour.setAlphaF(iconColour.alphaF() * 0.9);
        MaterialIcons::icon(QStringLiteral("volume_up"), iconColour, iconSize)
            .paint(p, QRectF(area.left(), top + textBox.height() + gap, area.width(), iconSize));
    }

    // Left out while recording; hitAt tests the same flag, so the missing star cannot be tapped.
    if (!options_.isRecordingVideo) {
        const QRectF star = layout_.star;
        const bool fav = options_.isFavorite;
        p.setPen(QPen(fav ? QColor(245, 124, 0) : QColor(189, 189, 189), 1.5));
        QColor fill = fav ? QColor(255, 235, 59) : QColor(Qt::white);
        fill.setAlphaF(fav ? 0.95 : 0.85);
        p.setBrush(fill);
        p.drawEllipse(star);
        MaterialIcons::icon(fav ? QStringLiteral("star") : QStringLiteral("star_border"),
                            fav ? QColor(239, 108, 0) : QColor(97, 97, 97), 18)
            .paint(p, star);
    }
}

// The areas can overlap, so the order decides: the star lies over the panel's corner and comes
// first, then the pinyin section, then the cells. Cells count only when a tap handler is set.
// cellIndex is written only for a cell hit, so callers must not read it after another result.
ZiBoardWidgetFace::Hit ZiBoardWidgetFace::hitAt(QPointF pos, int* cellIndex) const {
    if (options_.ziDataList.isEmpty()) return Hit::none;
    if (!options_.isRecordingVideo && layout_.star.contains(pos)) return Hit::star;
    if (!layout_.pinyin.isEmpty() && layout_.pinyin.contains(pos) && !rawPinyin().isEmpty()) return Hit::pinyin;
    if (options_.onCharacterTap) {
        for (int i = 0; i < layout_.cells.size(); ++i)
            if (layout_.cells[i].contains(pos)) {
                if (cellIndex) *cellIndex = i;
                return Hit::cell;
            }
    }
    return Hit::none;
}

void ZiBoardWidgetFace::mousePressEvent(QMouseEvent* event) {
    pressed_ = hitAt(event->position(), &pressedCell_);
    if (pressed_ == Hit::none) {
        // An ignored press goes on to the parent widget, so presses outside the active areas reach
        // whatever holds the card.
        event->ignore();
        return;
    }
    event->accept();
}

void ZiBoardWidgetFace::mouseReleaseEvent(QMouseEvent* event) {
    int cell = -1;
    const Hit hit = hitAt(event->position(), &cell);
    // Clears the press before any handler runs, so one press leads to at most one action. Release
    // must land on the same kind of target.
    const Hit was = std::exchange(pressed_, Hit::none);
    if (was == Hit::none || hit != was) {
        event->ignore();
        return;
    }
    event->accept();
    if (hit == Hit::star) {
        if (options_.onFavoriteToggle) options_.onFavoriteToggle();
    } else if (hit == Hit::pinyin) {
        // The task starts at once and runs on after its handle is dropped, so the release handler
        // does not wait for the sound.
        playPinyin();
    } else if (hit == Hit::cell && cell == pressedCell_ && cell < options_.ziDataList.size()) {
        // Reached only when press and release share a cell: pressing the first character and
        // releasing on the second does nothing. hitAt reports a cell only if this handler is set,
        // so it needs no check here.
        options_.onCharacterTap(options_.ziDataList[cell]);
    }
}

}  // namespace quillon

#include "moc_zi_board_widget_face.cpp"
