/*
 * Shows the back of a character or word card: the word, its pinyin, a picture, the translation, a
 * sentence from the lesson and a chip per character. The constructor and setCard() fill the
 * fields, rebuild() makes the child widgets from them for a wide or tall window, and
 * refreshContext() then fills in the lesson sentence and translation. Pictures take their own
 * path: fetchImageForWord() finds an address in memory, preferences, the server or a new upload,
 * and showPicture() loads it. Work that finishes later holds a weak pointer to life_, which tells
 * it whether the widget still exists.
 */
#include "app/custom_code/widgets/zi_board_back/zi_board_widget_back.h"

#include "app/backend/content/book_content_manager.h"
#include "app/custom_code/actions/card_back/card_picture_cache.h"
#include "app/custom_code/actions/card_back/translation_icons.h"
#include "app/custom_code/actions/lessons/lesson_text_ops.h"
#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/widgets/zi_board_back/clip_player.h"
#include "app/loomwork/controls/delay_scheduler.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/prefs/preferences.h"

#include <QCoro/QCoroSignal>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

namespace quillon {

namespace {

// One upload of a word's picture that other backs may wait for.
class PendingUpload : public QObject {
    Q_OBJECT
public:
    bool done = false;
    std::optional<QString> result;
    // The result and the flag are set before the signal goes out, because a waiting coroutine may
    // resume inside the emit and read both at once. An empty result means that the upload gave no
    // picture.
    void finish(std::optional<QString> r) {
        result = std::move(r);
        done = true;
        emit ended();
    }
signals:
    void ended();
};

// Maps a search word to its picture's address, not to the image itself. It is shared by the backs
// of the whole process and has no lock, so it must be used from one thread.
QHash<QString, QString>& imageCache() {
    static QHash<QString, QString> cache;
    return cache;
}
// Holds the uploads now running, by search word, so that a second back showing the same word waits
// for the first upload instead of starting its own. The entry is taken out when the upload
// returns.
QHash<QString, std::shared_ptr<PendingUpload>>& uploadLocks() {
    static QHash<QString, std::shared_ptr<PendingUpload>> locks;
    return locks;
}

// Text that cannot be converted is shown as it came, so a bad pinyin entry costs the tone marks
// and not the label.
QString toneMarked(const QString& text) {
    if (text.isEmpty()) return text;
    try {
        return convertPinyinTone(text);
    } catch (...) {
        return text;
    }
}

QString prefKey(const QString& word) { return QStringLiteral("image_cache_") + word; }

QFont readex(int px, bool bold = false) {
    QFont f(QStringLiteral("Readex Pro"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// The given alpha scales the colour's own: a half transparent colour asked for at 0.4 comes out at
// 0.2, while an opaque one comes out at 0.4.
QString colourCss(QColor c, double alpha = 1.0) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF() * alpha);
}

// A ci on the first entry stands for the whole card, and the other entries are then ignored.
// Without one, the characters are joined in list order: entries 学 and 校 give 学校. setCard() also
// compares these words to decide whether the card has changed.
QString cardWord(const QList<ZiDataStruct>& list) {
    if (list.isEmpty()) return {};
    if (!list.first().ci().isEmpty()) return list.first().ci();
    QString w;
    for (const ZiDataStruct& z : list) w += z.zi();
    return w;
}

}  // namespace

// The picture area: a spinner while looking, the picture, or the word with its meaning's icon.
class ZiBoardWidgetBack::PictureView : public QWidget {
public:
    explicit PictureView(ZiBoardWidgetBack* back) : QWidget(back), back_(back) { setMinimumHeight(120); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const auto state = back_->pictureState();
        if (state == PictureState::loading) {
            p.setPen(QPen(Qt::white, 2));
            // Qt counts arc angles in sixteenths of a degree, so this is three quarters of a ring,
            // starting at three o'clock. Nothing here turns it.
            p.drawArc(QRectF(width() / 2.0 - 10, height() / 2.0 - 10, 20, 20), 0, 270 * 16);
            return;
        }
        if (state == PictureState::picture) {
            // The dereference relies on pictureState() answering picture only when picture_ holds
            // an image.
            const QImage& img = *back_->picture_;
            // The image keeps its shape and is centred: one of 400 by 300 in an area of 200 by 200
            // becomes 200 by 150, with 25 pixels free above and below. The rounded clip follows
            // this box, not the widget's edges.
            const QSizeF fitted = QSizeF(img.size()).scaled(size(), Qt::KeepAspectRatio);
            const QRectF box(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
            QPainterPath clip;
            clip.addRoundedRect(box, 12, 12);
            p.setClipPath(clip);
            p.drawImage(box, img);
            return;
        }
        // The word with a soft shadow and, under it, the icon of its meaning.
        const QFont f = readex(72, true);
        const QFontMetricsF fm(f);
        const QString word = back_->displayWord();
        const double iconSize = 48;
        // The word and the icon are centred as one block. With a line height of 90 the block is 90
        // + 12 + 48 = 150 high, so in an area of 200 it starts at 25.
        const double total = fm.height() + 12 + iconSize;
        const double top = (height() - total) / 2;
        p.setFont(f);
        // The shadow is the same word drawn 4 pixels lower, and it has to come first so that the
        // real word covers it.
        p.setPen(QColor(0, 0, 0, 77));
        p.drawText(QRectF(0, top + 4, width(), fm.height()), Qt::AlignCenter, word);
        p.setPen(back_->textColor_);
        p.drawText(QRectF(0, top, width(), fm.height()), Qt::AlignCenter, word);
        const QString translation = back_->list_.isEmpty() ? QString() : back_->list_.first().translation();
        MaterialIcons::icon(iconForTranslation(translation), QColor(255, 255, 255, 128), iconSize)
            .paint(p, QRectF(0, top + fm.height() + 12, width(), iconSize));
    }

private:
    ZiBoardWidgetBack* back_;
};

ZiBoardWidgetBack::ZiBoardWidgetBack(QList<ZiDataStruct> ziDataList, QColor textColor, CardBackEnvironment env,
                                     QWidget* parent)
    : QWidget(parent), list_(std::move(ziDataList)), textColor_(textColor), env_(std::move(env)) {
    rebuild();
    // The coroutine starts at once and runs to its first wait, so an address already in memory or
    // in preferences is set before the constructor returns. The rest goes on after the returned
    // task is dropped.
    fetchImageForWord();
}

ZiBoardWidgetBack::~ZiBoardWidgetBack() {
    // The player is silenced here; life_ goes away with the fields after this body, and from then
    // on the weak pointers held by pending steps no longer lock.
    if (origPlayer_) origPlayer_->stop();
}

// The two maps are static and outlive the widgets, so without this one test's pictures would be
// found by the next. Addresses stored in preferences are not touched.
void ZiBoardWidgetBack::resetSharedCachesForTests() {
    imageCache().clear();
    uploadLocks().clear();
}

// Runs a step later unless the widget has gone by then, so steps passed in may use this freely.
// Without a scheduler the delay is not kept: the step runs on a coming turn of the event loop,
// whatever ms says.
void ZiBoardWidgetBack::later(int ms, std::function<void()> step) {
    std::weak_ptr<int> alive = life_;
    auto run = [alive, step = std::move(step)] {
        if (alive.lock()) step();
    };
    if (env_.delays)
        env_.delays->schedule(ms, run);
    else
        QMetaObject::invokeMethod(this, run, Qt::QueuedConnection);
}

CardLessonSelection ZiBoardWidgetBack::selection() const {
    return env_.selection ? env_.selection() : CardLessonSelection{};
}

bool ZiBoardWidgetBack::isCi() const { return !list_.isEmpty() && !list_.first().ci().isEmpty(); }

QString ZiBoardWidgetBack::displayWord() const { return cardWord(list_); }

// Entries without pinyin are left out of the joined text, so "ni", "" and "hao" give "ni hao" with
// a single space. playPinyinPill() counts the parts between spaces to choose how to play it, so
// the separator matters.
QString ZiBoardWidgetBack::rawPinyin() const {
    if (list_.isEmpty()) return {};
    if (isCi()) return list_.first().ciPinyin();
    QStringList parts;
    for (const ZiDataStruct& z : list_)
        if (!z.pinyin().isEmpty()) parts << z.pinyin();
    return parts.join(QLatin1Char(' '));
}

// The first part of the word up to a space, so "你好 世界" is looked up as "你好". It is the key for the
// memory cache, the preferences and the upload map alike, so these must change together. An empty
// list gives an empty string.
QString ZiBoardWidgetBack::searchWord() const {
    return displayWord().split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
}

QString ZiBoardWidgetBack::text(const char16_t* en, const char16_t* zh) const {
    // Before the back lands in a window there is no scope above it yet.
    try {
        return LWLocalizations::of(this).getVariableText(QString::fromUtf16(en), QString::fromUtf16(zh));
    } catch (const std::exception&) {
        return LWLocalizations::current().getVariableText(QString::fromUtf16(en), QString::fromUtf16(zh));
    }
}

// A meaning found by loadCiyuTranslation() takes the place of the card's own until setCard()
// brings another word.
QString ZiBoardWidgetBack::translationText() const {
    if (ciyuTranslation_) return *ciyuTranslation_;
    return list_.isEmpty() ? QString() : list_.first().translation();
}

// The window is measured, not this widget, and it must be clearly wider than tall: 1000 by 800
// counts as wide, since 1000 is more than 960, but 900 by 800 does not. Before the back is placed
// in a window, its own size is used.
bool ZiBoardWidgetBack::landscape() const {
    const QSize s = window() ? window()->size() : size();
    return s.width() > 1.2 * s.height();
}

// After showPicture() has set the address, isLoadingImage_ is already false but picture_ is still
// empty; the last line keeps the spinner up for that time. No address, or a failed fetch, gives
// the word and icon instead.
ZiBoardWidgetBack::PictureState ZiBoardWidgetBack::pictureState() const {
    if (isLoadingImage_) return PictureState::loading;
    if (!imageUrl_ || pictureFailed_) return PictureState::fallback;
    return picture_ ? PictureState::picture : PictureState::loading;
}

// Having both segments and timings but no matching sentence gives none, which hides the row. The
// state missing is for a lesson that was asked for and lacks one of the two, and it brings up the
// "no lesson text" label.
ZiBoardWidgetBack::ContextState ZiBoardWidgetBack::contextState() const {
    if (sentence_) return ContextState::sentence;
    const bool bothLoaded = origSegments_ && origTimings_;
    const QString code = cardLessonCode(selection().selectedLesson);
    // With no lesson (or one of a form that names no files) there is nothing to tell.
    if (bothLoaded || !origLoadStarted_ || code.isEmpty()) return ContextState::none;
    return ContextState::missing;
}

void ZiBoardWidgetBack::setCard(QList<ZiDataStruct> ziDataList, QColor textColor) {
    // Taken before list_ is replaced, as the comparison below would otherwise set the new word
    // against itself.
    const QString oldWord = cardWord(list_);
    const bool hadCards = !list_.isEmpty();
    list_ = std::move(ziDataList);
    textColor_ = textColor;
    if (hadCards && !list_.isEmpty() && oldWord != cardWord(list_)) {
        // This reads the word from list_, so it must follow the move above.
        fetchImageForWord();
        stopOrigAudio();
        origText_.reset();
        origSegments_.reset();
        ciyuTranslation_.reset();
        // loadOrigTextIfNeeded() does nothing while origText_ is set or this flag is up. Both are
        // cleared so that the rebuild below, through refreshContext(), loads again.
        origLoadStarted_ = false;
    }
    built_ = false;
    rebuild();
}

void ZiBoardWidgetBack::resizeEvent(QResizeEvent*) { followOrientation(); }

void ZiBoardWidgetBack::showEvent(QShowEvent*) { followOrientation(); }

void ZiBoardWidgetBack::followOrientation() {
    // Made afresh after the event that found the new shape, not inside it: a
    // back rebuilt inside its own show (a portrait window turns over the
    // first build, made before the back had a window) drew none of its new
    // children, and portrait cards showed a blank back.
    if (landscape() == builtLandscape_ || orientationQueued_) return;
    // A window being dragged sends many resize events; while the flag is up they share the one
    // rebuild that is already queued.
    orientationQueued_ = true;
    QPointer<ZiBoardWidgetBack> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self) return;
            self->orientationQueued_ = false;
            // The window may have gone back to its old shape while this was queued, and then the
            // present children still fit.
            if (self->landscape() == self->builtLandscape_) return;
            self->built_ = false;
            self->rebuild();
        },
        Qt::QueuedConnection);
}

// One filter serves the pill, the two speaker labels and the chips. Returning true ends the
// release here, so it does not travel on to the parent widgets.
bool ZiBoardWidgetBack::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease) return QWidget::eventFilter(watched, event);
    if (watched == pill_) {
        // The mascot joins in when the window is tall and stays out when it is wide.
        playPinyinPill(!landscape());
        return true;
    }
    if (watched == translationSpeaker_) {
        const QString text = translationText();
        if (!text.isEmpty() && env_.card.playback) env_.card.playback->speakEnglishText(text);
        return true;
    }
    if (watched == contextPlay_ && sentence_) {
        playOriginalTextAudio(*sentence_);
        return true;
    }
    // Chips are known by their property rather than by a stored pointer, since their number varies
    // and they are made anew on each rebuild. A chip with empty pinyin still takes the release but
    // plays nothing.
    if (const QVariant pinyin = watched->property("chipPinyin"); pinyin.isValid()) {
        if (!pinyin.toString().isEmpty() && env_.card.playback) env_.card.playback->playPinyinAudio(pinyin.toString());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ZiBoardWidgetBack::rebuild() {
    // Children are made afresh for each layout; the state lives in the fields.
    for (QObject* child : children())
        if (child->isWidgetType()) delete child;
    // Qt does not install a new layout on a widget that still has one, so the old one has to go
    // before either branch below makes its own.
    delete layout();
    const bool wide = landscape();
    builtLandscape_ = wide;
    built_ = true;
    if (list_.isEmpty()) {
        auto* v = new QVBoxLayout(this);
        auto* none = new QLabel(QStringLiteral("No data"), this);
        none->setFont(readex(14));
        none->setStyleSheet(QStringLiteral("color: %1").arg(colourCss(textColor_)));
        none->setAlignment(Qt::AlignCenter);
        v->addWidget(none);
        showNewChildren();
        // This branch makes none of these widgets, and the old ones were deleted above. Code that
        // tests the pointers, such as refreshContext() and showPicture(), depends on finding null
        // here.
        word_ = pinyin_ = translation_ = translationSpeaker_ = contextLoading_ = contextText_ = contextPlay_ = nullptr;
        pill_ = contextRow_ = chips_ = nullptr;
        pictureView_ = nullptr;
        return;
    }
    const bool ci = isCi();
    const QString textCss = QStringLiteral("color: %1; background: transparent").arg(colourCss(textColor_));

    word_ = new QLabel(displayWord(), this);
    word_->setFont(readex(wide ? (ci ? 50 : 58) : (ci ? 48 : 60), true));
    word_->setAlignment(Qt::AlignCenter);
    word_->setStyleSheet(textCss);

    pill_ = new QWidget(this);
    pill_->setObjectName(QStringLiteral("pinyinPill"));
    // The selector by object name keeps the background and rounding on the pill itself; a bare
    // rule would also apply to the two labels inside it.
    pill_->setStyleSheet(QStringLiteral("#pinyinPill { background: rgba(255,255,255,0.22); border-radius: 18px; }"));
    auto* pillRow = new QHBoxLayout(pill_);
    pillRow->setContentsMargins(14, 4, 14, 4);
    auto* speaker = new QLabel(pill_);
    speaker->setPixmap(MaterialIcons::qicon(QStringLiteral("volume_up"), textColor_, 24).pixmap(24, 24));
    pinyin_ = new QLabel(toneMarked(rawPinyin()), pill_);
    pinyin_->setFont(readex(wide ? 24 : 32));
    pinyin_->setStyleSheet(textCss);
    pillRow->addWidget(speaker);
    pillRow->addWidget(pinyin_);
    pill_->installEventFilter(this);
    pill_->setCursor(Qt::PointingHandCursor);

    pictureView_ = new PictureView(this);

    auto* translationRow = new QWidget(this);
    auto* tr = new QHBoxLayout(translationRow);
    tr->setContentsMargins(0, 0, 0, 0);
    translation_ = new QLabel(translationText(), translationRow);
    translation_->setFont(readex(wide ? 18 : 20));
    translation_->setWordWrap(true);
    translation_->setAlignment(Qt::AlignCenter);
    translation_->setStyleSheet(textCss);
    // Without this QLabel guesses the format, and a translation that looks like markup would be
    // rendered instead of shown as written.
    translation_->setTextFormat(Qt::PlainText);
    translationSpeaker_ = new QLabel(translationRow);
    translationSpeaker_->setPixmap(
        MaterialIcons::qicon(QStringLiteral("volume_up"), textColor_, wide ? 22 : 20).pixmap(wide ? 22 : 20));
    translationSpeaker_->installEventFilter(this);
    tr->addStretch();
    tr->addWidget(translation_, 1);
    tr->addWidget(translationSpeaker_);
    tr->addStretch();

    contextRow_ = new QWidget(this);
    contextRow_->setObjectName(QStringLiteral("contextRow"));
    auto* cr = new QHBoxLayout(contextRow_);
    cr->setContentsMargins(10, 6, 10, 6);
    auto* book = new QLabel(contextRow_);
    book->setPixmap(MaterialIcons::qicon(QStringLiteral("menu_book"),
                                         QColor(textColor_.red(), textColor_.green(), textColor_.blue(), 128), 16)
                        .pixmap(16));
    contextText_ = new QLabel(contextRow_);
    contextText_->setWordWrap(true);
    contextText_->setAlignment(Qt::AlignCenter);
    contextText_->setTextFormat(Qt::RichText);
    contextText_->setStyleSheet(QStringLiteral("background: transparent"));
    contextPlay_ = new QLabel(contextRow_);
    contextPlay_->installEventFilter(this);
    contextLoading_ = new QLabel(text(u"No lesson text for this card yet", u"这张卡片暂无课文"), contextRow_);
    QFont italic = font();
    italic.setPixelSize(13);
    italic.setItalic(true);
    contextLoading_->setFont(italic);
    contextLoading_->setStyleSheet(
        QStringLiteral("color: %1; background: transparent").arg(colourCss(textColor_, 0.4)));
    cr->addWidget(book);
    cr->addWidget(contextLoading_);
    cr->addWidget(contextText_, 1);
    cr->addWidget(contextPlay_);

    chips_ = nullptr;
    // Chips are for cards made of separate characters. A ci card has one pinyin for the whole
    // word, and a single character would just repeat the large word above.
    if (!ci && list_.size() >= 2) {
        chips_ = new QWidget(this);
        auto* row = new QHBoxLayout(chips_);
        row->setSpacing(wide ? 6 : 10);
        row->addStretch();
        for (const ZiDataStruct& z : list_) {
            auto* chip = new QLabel(chips_);
            chip->setTextFormat(Qt::RichText);
            chip->setAlignment(Qt::AlignCenter);
            chip->setText(QStringLiteral("<div style='font-size:%1px;font-weight:bold'>%2</div>"
                                         "<div style='font-size:%3px'>%4</div>")
                              .arg(wide ? 16 : 20)
                              .arg(z.zi().toHtmlEscaped())
                              .arg(wide ? 10 : 14)
                              .arg(toneMarked(z.pinyin()).toHtmlEscaped()));
            chip->setStyleSheet(QStringLiteral("color: %1; background: rgba(255,255,255,0.18); border-radius: 10px; "
                                               "padding: 4px 10px")
                                    .arg(colourCss(textColor_)));
            // The sound needs the raw pinyin; the chip's text holds the tone-marked form, which is
            // for reading.
            chip->setProperty("chipPinyin", z.pinyin());
            chip->installEventFilter(this);
            row->addWidget(chip);
        }
        row->addStretch();
    }

    QVBoxLayout* column = nullptr;
    if (wide) {
        auto* h = new QHBoxLayout(this);
        h->setContentsMargins(12, 12, 12, 12);
        column = new QVBoxLayout;
        // The stretch factors 3 and 2 give the text about three fifths of the width and the
        // picture the rest.
        h->addLayout(column, 3);
        auto* right = new QVBoxLayout;
        right->addWidget(pictureView_);
        pictureView_->setMaximumHeight(400);
        h->addLayout(right, 2);
        root_ = h;
    } else {
        column = new QVBoxLayout(this);
        column->setContentsMargins(12, 12, 12, 12);
        root_ = column;
    }
    column->setSpacing(8);
    column->addStretch();
    column->addWidget(word_);
    column->addWidget(pill_, 0, Qt::AlignHCenter);
    if (!wide) {
        // In the tall layout the picture is the one item with a stretch factor, so it takes spare
        // height first, up to this cap. What is left goes to the stretches at both ends, which
        // keep the column centred.
        pictureView_->setMaximumHeight(200);
        column->addWidget(pictureView_, 1);
    }
    column->addWidget(translationRow);
    column->addWidget(contextRow_);
    if (chips_) column->addWidget(chips_);
    column->addStretch();
    // New children are shown first and refreshContext() runs last, so that its choice of which
    // context labels to hide is the one that stands.
    showNewChildren();
    refreshContext();
}

void ZiBoardWidgetBack::showNewChildren() {
    // A back made afresh while on screen (a portrait window turns the first,
    // landscape-shaped build over at its first show) would show its new
    // children only after the next events, and a card picture taken before
    // then is blank: show them now, all but those hidden on purpose.
    if (!isVisible()) return;
    // A new child that was never shown also counts as hidden. The attribute tells the two apart:
    // it is set once show or hide has been called on the widget, so hidden with the attribute
    // means hidden on purpose. The search goes down through nested children too.
    for (QWidget* child : findChildren<QWidget*>())
        if (!(child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide))) child->setVisible(true);
}

void ZiBoardWidgetBack::refreshContext() {
    if (list_.isEmpty()) return;
    // This comes first because it can fill origSegments_ and origTimings_ before it returns, and
    // the choice of sentence below needs both.
    loadOrigTextIfNeeded();
    const ZiDataStruct first = list_.first();
    // For a card of several characters without a ci this is the first character alone, unlike
    // displayWord(), and it is also what gets highlighted in the sentence.
    const QString word = first.ci().isEmpty() ? first.zi() : first.ci();
    sentence_ =
        origSegments_ && origTimings_ ? chooseContextSentence(*origSegments_, *origTimings_, word) : std::nullopt;
    // A character card shows the meaning of the word it forms in the lesson.
    if (!isCi()) {
        // The first word of the list is used, and just the bracket signs are removed, not what
        // they enclose: "学(校), 学生" gives 学校.
        QStringList words = first.contextCiyu().split(QStringLiteral(", "), Qt::SkipEmptyParts);
        if (!words.isEmpty()) {
            QString w = words.first();
            for (const QString& paren :
                 {QStringLiteral("("), QStringLiteral(")"), QStringLiteral("（"), QStringLiteral("）")})
                w.remove(paren);
            loadCiyuTranslation(w);
        }
    }
    if (!contextRow_) return;
    const ContextState state = contextState();
    contextRow_->setVisible(state != ContextState::none);
    contextLoading_->setVisible(state == ContextState::missing);
    contextText_->setVisible(state == ContextState::sentence);
    contextPlay_->setVisible(state == ContextState::sentence);
    contextRow_->setStyleSheet(
        state == ContextState::sentence
            ? QStringLiteral("#contextRow { background: %1; border: 1px solid %2; border-radius: 10px; }")
                  .arg(colourCss(textColor_, 0.06), colourCss(textColor_, 0.10))
            : QString());
    if (state == ContextState::sentence) {
        // What is shown may differ from sentence_ itself; playback is given the unchanged
        // sentence_, because that is what gets matched against the timings.
        const QString shown = displayedSentence(*sentence_);
        QString html;
        const QString base = QStringLiteral("<span style='color:%1'>").arg(colourCss(textColor_, 0.9));
        qsizetype pos = 0;
        while (true) {
            // Each match is highlighted in turn: in 我爱学校 with the word 学, the match is at 2, so 我爱
            // is plain, 学 is marked, pos becomes 3 and 校 closes the text. An empty word must count
            // as no match, since it would be found at pos again and again and the loop would not
            // end. The search runs on the raw text and each piece is escaped afterwards, so
            // positions are not shifted by escapes.
            const qsizetype at = word.isEmpty() ? -1 : shown.indexOf(word, pos);
            if (at < 0) {
                html += base + shown.mid(pos).toHtmlEscaped() + QStringLiteral("</span>");
                break;
            }
            if (at > pos) html += base + shown.mid(pos, at - pos).toHtmlEscaped() + QStringLiteral("</span>");
            html += QStringLiteral("<span style='color:white;font-weight:bold;background-color:#1565C0'>") +
                    word.toHtmlEscaped() + QStringLiteral("</span>");
            pos = at + word.size();
        }
        contextText_->setText(QStringLiteral("<div style='font-size:20px;line-height:150%'>") + html +
                              QStringLiteral("</div>"));
        const QColor playColour(textColor_.red(), textColor_.green(), textColor_.blue(), 178);
        // The icon is read from isPlayingOrig_ at this moment, which is why starting and stopping
        // playback both call refreshContext().
        contextPlay_->setPixmap(
            MaterialIcons::qicon(isPlayingOrig_ ? QStringLiteral("stop_circle") : QStringLiteral("play_circle_outline"),
                                 playColour, 24)
                .pixmap(24));
    }
    if (translation_) translation_->setText(translationText());
    if (pictureView_) pictureView_->update();
    emit contentChanged();
}

void ZiBoardWidgetBack::loadOrigTextIfNeeded() {
    if (origText_ || origLoadStarted_) return;
    // Raised before the checks below, so repeated refreshes ask just once per word, even when the
    // lesson code is empty or there is no content manager.
    origLoadStarted_ = true;
    const CardLessonSelection sel = selection();
    const QString level = bookNameToLevel(sel.bookName);
    const QString code = cardLessonCode(sel.selectedLesson);
    qDebug().noquote() << QStringLiteral("📖 [CardBack] Loading orig text: year=") + sel.year +
                              QStringLiteral(" level=") + level + QStringLiteral(" lesson=") + code;
    if (code.isEmpty()) {
        qDebug().noquote() << QStringLiteral("⚠️ [CardBack] Lesson code is empty, skipping load");
        return;
    }
    if (!env_.content) return;
    later(0, [this, sel, level, code] { env_.content->ensureGradeForLesson(sel.year, level, code); });
    // The coroutine has no wait inside it, so its first attempt is over before the next line runs;
    // further attempts come through later().
    readOrigText(0);
    if (!origSegments_) {
        if (const auto map = env_.content->readSegmentsJson(sel.year, level)) {
            const auto entry = map->find(code.toStdString());
            // An entry of another form leaves origSegments_ unset, which counts as not loaded.
            // Elements that are not strings are dropped: ["a", 3, "b"] gives a and b.
            if (entry != map->end() && entry->is_object() && entry->contains("segments") &&
                (*entry)["segments"].is_array()) {
                QStringList list;
                for (const auto& s : (*entry)["segments"])
                    if (s.is_string()) list << QString::fromStdString(s.get<std::string>());
                origSegments_ = list;
            }
        }
    }
    if (!origTimings_) {
        if (const auto text = env_.content->readOrigTimingJson(sel.year, level, code))
            if (auto timings = parseClipTimings(*text)) origTimings_ = std::move(timings);
    }
}

// Makes up to three attempts: attempt 0 now, attempt 1 after 3 seconds and attempt 2 another 8
// seconds later, about 11 seconds in all. An exception or an empty text counts as a failed
// attempt. The selection is read again each time, so a retry follows the lesson chosen by then.
QCoro::Task<void> ZiBoardWidgetBack::readOrigText(int attempt) {
    const CardLessonSelection sel = selection();
    const QString level = bookNameToLevel(sel.bookName);
    const QString code = cardLessonCode(sel.selectedLesson);
    std::optional<QString> text;
    try {
        text = env_.content ? env_.content->readOrigText(sel.year, level, code) : std::nullopt;
    } catch (const std::exception&) {}
    if (text && !text->isEmpty()) {
        origText_ = *text;
        co_return;
    }
    if (attempt >= 2) {
        // Said once per lesson, not once per card of it.
        static QSet<QString> told;
        if (!told.contains(code)) {
            told.insert(code);
            qDebug().noquote() << QStringLiteral("⚠️ [CardBack] No orig text available for ") + code +
                                      QStringLiteral(" after retries");
        }
        co_return;
    }
    later(attempt == 0 ? 3000 : 8000, [this, attempt, code] {
        // Another load may have brought the text in the meantime, and the chain of retries then
        // ends here.
        if (origText_) return;
        qDebug().noquote() << QStringLiteral("📖 [CardBack] Retry %1: loading orig text for ").arg(attempt + 1) + code;
        readOrigText(attempt + 1);
    });
}

QCoro::Task<void> ZiBoardWidgetBack::loadCiyuTranslation(QString word) {
    if (ciyuTranslation_ || (lastCiyuWord_ && *lastCiyuWord_ == word) || !env_.lookupTranslation) co_return;
    // Noted before the wait, so that a refresh arriving while the lookup runs does not start a
    // second one. It stays set after a failure, so refreshes do not keep asking for the same word.
    lastCiyuWord_ = word;
    std::weak_ptr<int> alive = life_;
    QString found;
    try {
        found = co_await env_.lookupTranslation(word);
    } catch (const std::exception&) {
        co_return;
    }
    // The widget is tested before a field is touched. An empty answer leaves the card's own
    // translation on show.
    if (!alive.lock() || found.isEmpty()) co_return;
    ciyuTranslation_ = found;
    if (translation_) translation_->setText(found);
    emit contentChanged();
}

QCoro::Task<void> ZiBoardWidgetBack::playPinyinPill(bool withMascot) {
    const QString raw = rawPinyin();
    if (raw.isEmpty()) co_return;
    // A copy in the coroutine's frame: the widget may be deleted while the sound plays, and
    // stopSpeak() must still be reachable afterwards. The speech text is copied for the same
    // reason.
    const CardEnvironment env = env_.card;
    const QString speech = isCi() ? list_.first().ci() : displayWord();
    if (withMascot) env.speak(toneMarked(raw));
    if (!env.playback) {
        // No playback given: the card is silent.
    } else if (raw.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() < 2) {
        co_await env.playback->playPinyinAudio(raw);
    } else {
        co_await env.playback->speakChineseText(speech);
    }
    if (withMascot) env.stopSpeak();
}

void ZiBoardWidgetBack::showPicture(const QString& address) {
    imageUrl_ = address;
    isLoadingImage_ = false;
    picture_.reset();
    pictureFailed_ = false;
    if (pictureView_) pictureView_->update();
    emit contentChanged();
    if (!env_.fetchPicture) {
        pictureFailed_ = true;
        return;
    }
    std::weak_ptr<int> alive = life_;
    // The lambda takes its values as parameters and captures nothing. Parameters are copied into
    // the coroutine's frame, whereas captures live in the temporary lambda, which is destroyed at
    // the end of this statement while the fetch may still be running.
    [](ZiBoardWidgetBack* self, std::weak_ptr<int> alive, QString address) -> QCoro::Task<void> {
        const std::optional<QImage> img = co_await self->env_.fetchPicture(address);
        // The life test has to come first, because self points to nothing once the widget has
        // gone. Comparing addresses drops a late answer for a picture that has since been
        // replaced.
        if (!alive.lock() || self->imageUrl_ != address) co_return;
        if (img && !img->isNull())
            self->picture_ = *img;
        else
            self->pictureFailed_ = true;
        if (self->pictureView_) self->pictureView_->update();
        emit self->contentChanged();
    }(this, alive, address);
}

QCoro::Task<void> ZiBoardWidgetBack::fetchImageForWord() {
    if (list_.isEmpty()) co_return;
    std::weak_ptr<int> alive = life_;
    isLoadingImage_ = true;
    imageUrl_.reset();
    if (pictureView_) pictureView_->update();
    const QString word = searchWord();
    // With loading off and imageUrl_ empty, pictureState() answers fallback, so the spinner gives
    // way to the word and icon.
    const auto stopLoading = [this, alive] {
        if (!alive.lock()) return;
        isLoadingImage_ = false;
        if (pictureView_) pictureView_->update();
        emit contentChanged();
    };
    if (imageCache().contains(word)) {
        qDebug().noquote() << QStringLiteral("✨ Using cached image from memory for: ") + word;
        showPicture(imageCache().value(word));
        co_return;
    }
    if (env_.prefs) {
        const std::optional<QString> stored = env_.prefs->getString(prefKey(word));
        if (stored && !stored->isEmpty()) {
            qDebug().noquote() << QStringLiteral("💾 Using cached image from storage for: ") + word;
            // Copied into memory so that the next back with this word is served without asking the
            // preferences.
            imageCache().insert(word, *stored);
            showPicture(*stored);
            co_return;
        }
    }
    qDebug().noquote() << QStringLiteral("🔍 Search mode: ") +
                              (isCi() ? QStringLiteral("CI (词/phrase)") : QStringLiteral("ZI (字/characters)"));
    qDebug().noquote() << QStringLiteral("🔍 Searching for: ") + word;
    if (!env_.repoServer || env_.repoServer().isEmpty() || !env_.pictures) {
        qDebug().noquote() << QStringLiteral("💡 No image available for: ") + word +
                                  QStringLiteral(" (server not configured)");
        stopLoading();
        co_return;
    }
    const auto remember = [this, word](const QString& address) {
        imageCache().insert(word, address);
        if (env_.prefs) env_.prefs->setString(prefKey(word), address);
    };
    CardPictureCache* pictures = env_.pictures;
    const std::optional<QString> onServer = co_await pictures->getCachedImage(word);
    if (onServer) {
        qDebug().noquote() << QStringLiteral("✅ Cached image found on server for: ") + word;
        remember(*onServer);
        if (alive.lock()) showPicture(*onServer);
        co_return;
    }
    if (!alive.lock()) co_return;
    qDebug().noquote() << QStringLiteral("⚠️ No cached image for: ") + word;
    // There is no wait between this look and the insert below, so on one thread two backs cannot
    // both find the map empty and upload the same word.
    if (const auto pending = uploadLocks().value(word)) {
        qDebug().noquote() << QStringLiteral("⏳ Upload already in progress for: ") + word +
                                  QStringLiteral(", waiting...");
        // ended() is sent once, so waiting for an upload that is already done would never return.
        // The shared pointer held here keeps the object alive after its entry has left the map.
        if (!pending->done) co_await qCoro(pending.get(), &PendingUpload::ended);
        if (!alive.lock()) co_return;
        if (pending->result) {
            remember(*pending->result);
            showPicture(*pending->result);
        } else {
            stopLoading();
        }
        co_return;
    }
    qDebug().noquote() << QStringLiteral("🔍 Searching Google and uploading to cache...");
    auto pending = std::make_shared<PendingUpload>();
    uploadLocks().insert(word, pending);
    const std::optional<QString> uploaded = co_await pictures->uploadImageToCache(word);
    // The entry is removed only if it is still this upload's own, as the map may have been cleared
    // and filled again during the wait.
    if (uploadLocks().value(word) == pending) uploadLocks().remove(word);
    // Done without testing the widget's life: other backs may be waiting on this upload, and the
    // step uses just locals. On failure they get an empty result and stop their spinners.
    pending->finish(uploaded);
    if (uploaded) {
        qDebug().noquote() << QStringLiteral("✅ Image uploaded and cached");
        remember(*uploaded);
        if (alive.lock()) showPicture(*uploaded);
        co_return;
    }
    qDebug().noquote() << QStringLiteral("💡 No image available for: ") + word;
    stopLoading();
}

QCoro::Task<void> ZiBoardWidgetBack::playOriginalTextAudio(QString sentence) {
    // The same label starts and stops the recording, so a tap during playback ends it.
    if (isPlayingOrig_) {
        stopOrigAudio();
        co_return;
    }
    const CardLessonSelection sel = selection();
    const QString level = bookNameToLevel(sel.bookName);
    const QString code = cardLessonCode(sel.selectedLesson);
    if (code.isEmpty() || !env_.content || !env_.makePlayer) co_return;
    std::weak_ptr<int> alive = life_;
    // A timing file that cannot be read now leaves the timings read before in place.
    std::optional<QList<ClipTiming>> timings;
    if (const auto text = env_.content->readOrigTimingJson(sel.year, level, code)) timings = parseClipTimings(*text);
    std::optional<ClipRange> range;
    // Without a sentence the range stays unset, and the clip player then runs the recording from
    // its beginning to its end.
    if (!sentence.isEmpty()) {
        if (timings)
            range = findSegmentClipRange(*timings, sentence);
        else if (origTimings_)
            range = findSegmentClipRange(*origTimings_, sentence);
    }
    // The player is made at the first use and kept, so completed() is connected once and a
    // finished clip leads to a single stopOrigAudio().
    if (!origPlayer_) {
        origPlayer_ = env_.makePlayer();
        connect(origPlayer_.get(), &ClipPlayer::completed, this, [this] { stopOrigAudio(); });
    }
    try {
        origPlayer_->stop();
        const std::optional<QString> path = env_.content->origAudioFilePath(sel.year, level, code);
        if (!path) {
            qDebug().noquote() << QStringLiteral("⚠️ Original audio not available for ") + code;
            co_return;
        }
        co_await origPlayer_->load(*path, range);
        if (!alive.lock()) co_return;
        // Set after the load has succeeded, so a file that cannot be opened never shows the stop
        // icon. refreshContext() below then picks the icon from it.
        isPlayingOrig_ = true;
        if (timings) origTimings_ = timings;
        refreshContext();
        env_.card.speak(sentence);
        origPlayer_->play();
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("❌ Original audio play error: ") + QString::fromUtf8(e.what());
        // The exception may arrive after a wait during which the widget was deleted, hence the
        // test before the call.
        if (alive.lock()) stopOrigAudio();
    }
}

void ZiBoardWidgetBack::stopOrigAudio() {
    if (origPlayer_) origPlayer_->stop();
    const auto stop = env_.card.stopSpeaking;
    // The callback is copied and queued, so it runs after the present event has been handled. With
    // this as the context object, Qt drops the call if the widget is destroyed first.
    if (stop)
        QMetaObject::invokeMethod(
            this, [stop] { stop(); }, Qt::QueuedConnection);
    if (isPlayingOrig_) {
        // Cleared before the refresh so that the play icon comes back. When nothing was playing,
        // as when setCard() calls this on a silent card, the refresh is skipped.
        isPlayingOrig_ = false;
        refreshContext();
    }
}

}  // namespace quillon

#include "zi_board_widget_back.moc"

#include "moc_zi_board_widget_back.cpp"
