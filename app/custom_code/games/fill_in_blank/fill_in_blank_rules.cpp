/*
 * Deals one cloze paragraph and moves words between its choice places and its blanks. start() has
 * to come first, since it fills both lists and resets the state. selected_ ties the two kinds of
 * tap together: tapChoice() sets it, and the next accepted tapBlank() uses it and clears it. After
 * submit() both taps are ignored until start() deals again.
 */
#include "app/custom_code/games/fill_in_blank/fill_in_blank_rules.h"

#include "app/custom_code/games/frame/game_draws.h"

namespace quillon {

namespace {

CiData word(const char16_t* ci, const char16_t* pinyin) {
    CiData d;
    d.ci = QString::fromUtf16(ci);
    for (const QChar c : d.ci) d.chars << QString(c);
    d.pinyin = QString::fromUtf16(pinyin);
    return d;
}

QStringList words(std::initializer_list<const char16_t*> list) {
    QStringList out;
    for (const char16_t* w : list) out << QString::fromUtf16(w);
    return out;
}

}  // namespace

const QList<FillInBlankParagraph>& FillInBlankRules::templates() {
    // Built on the first call and shared after that. Each answer list must follow the order of the
    // markers in its text, because isRight() compares by index.
    static const QList<FillInBlankParagraph> list = {
        {QString::fromUtf16(u"小明是一个___。他每天去___。他很___读书。放学后，他和___一起玩。"),
         words({u"学生", u"学校", u"喜欢", u"朋友"})},
        {QString::fromUtf16(u"我的___叫小红。她是我的好___。我们都喜欢___。每天放学后，我们一起去___。"),
         words({u"妈妈", u"朋友", u"读书", u"学校"})},
        {QString::fromUtf16(u"___是星期天。___很好。我和___去公园。我们___很开心。"),
         words({u"今天", u"天气", u"爸爸", u"玩得"})},
    };
    return list;
}

const QList<CiData>& FillInBlankRules::builtInWords() {
    static const QList<CiData> list = {
        word(u"学生", u"xue2 sheng1"), word(u"老师", u"lao3 shi1"), word(u"学校", u"xue2 xiao4"),
        word(u"朋友", u"peng2 you3"),  word(u"喜欢", u"xi3 huan1"), word(u"读书", u"du2 shu1"),
        word(u"妈妈", u"ma1 ma5"),     word(u"爸爸", u"ba4 ba5"),   word(u"今天", u"jin1 tian1"),
        word(u"明天", u"ming2 tian1"),
    };
    return list;
}

// Empty pieces are kept: the third paragraph begins with a marker, so its first piece is empty and
// its four blanks still give five pieces.
QStringList FillInBlankRules::pieces(const QString& text) { return text.split(QStringLiteral("___")); }

void FillInBlankRules::start(const QList<CiData>& lessonWords) {
    // Seven lesson words are replaced by the whole built-in list, not topped up from it; eight are
    // used as they are.
    ciList_ = lessonWords.size() < kMinLessonWords ? builtInWords() : lessonWords;
    paragraph_ = templates().at(drawBelow(random_, int(templates().size())));
    filled_ = QList<std::optional<QString>>(paragraph_.answers.size());
    choices_ = paragraph_.answers;
    int others = 0;
    for (const CiData& w : ciList_) {
        if (others >= kOtherWords) break;
        // Answers are skipped so they don't appear twice, and don't count towards the six. The
        // first paragraph with the built-in list gets 老师, 读书, 妈妈, 爸爸, 今天 and 明天, ten choices in
        // all.
        if (paragraph_.answers.contains(w.ci)) continue;
        choices_ << w.ci;
        ++others;
    }
    shuffleWith(random_, choices_);
    selected_ = -1;
    submitted_ = false;
}

int FillInBlankRules::filledCount() const {
    int n = 0;
    for (const std::optional<QString>& f : filled_) n += f.has_value();
    return n;
}

bool FillInBlankRules::isRight(int blank) const {
    if (blank < 0 || blank >= filled_.size()) return false;
    // An empty blank equals no word, so it is never right.
    return filled_.at(blank) == paragraph_.answers.value(blank);
}

void FillInBlankRules::returnWord(const QString& word) {
    // The first empty place is taken, so a word may come back somewhere other than where it was
    // dealt.
    const qsizetype empty = choices_.indexOf(QString());
    // There is always an empty place for a word that came out of a blank.
    if (empty >= 0) choices_[empty] = word;
    else choices_ << word;
}

FillInBlankRules::Tap FillInBlankRules::tapChoice(int place) {
    // Refusing an emptied place keeps an empty text from being put into a blank as a word.
    if (submitted_ || place < 0 || place >= choices_.size() || choices_.at(place).isEmpty()) return Tap::ignored;
    selected_ = place;
    return Tap::selected;
}

FillInBlankRules::Tap FillInBlankRules::tapBlank(int blank) {
    if (submitted_ || blank < 0 || blank >= filled_.size()) return Tap::ignored;
    const std::optional<QString> old = filled_.at(blank);
    if (selected_ < 0) {
        if (!old) return Tap::ignored;
        filled_[blank].reset();
        returnWord(*old);
        return Tap::moved;
    }
    filled_[blank] = choices_.at(selected_);
    // The chosen place is emptied before the old word is returned, so a swap has room for it even
    // when no other place was empty.
    choices_[selected_] = QString();
    selected_ = -1;
    if (old) returnWord(*old);
    return Tap::moved;
}

bool FillInBlankRules::submit() {
    if (submitted_ || !allFilled()) return false;
    submitted_ = true;
    return true;
}

}  // namespace quillon
