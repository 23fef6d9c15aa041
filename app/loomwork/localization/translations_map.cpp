/*
 * Holds the page texts as a constant array and builds two views of it, each on its first request.
 * kTranslationsMap turns the rows into a hash for lookup by key and then by locale string, which
 * is how LWLocalizations::getText reads it. translationKeys keeps the order of the rows, which a
 * QHash does not. Both results live in function statics, so callers may hold the returned
 * references.
 */
#include "app/loomwork/localization/translations_map.h"

#include <QStringList>

namespace quillon {

namespace {

// One row: a Latin-1 key and its two texts as zero-terminated UTF-16 literals. A further language
// needs a field here, a text in each row, an insert in kTranslationsMap and an entry in
// LWLocalizations::languages().
struct Entry {
    const char* key;
    const char16_t* en;
    const char16_t* zhHans;
};

// Generated from the page texts of the app builder, page by page; no key repeats.
const Entry kEntries[] = {
    {"nkrym98x", u"Select...", u"选择..."},
    {"iyi8jb5z", u"Search...", u"搜索..."},
    {"h6pgl538", u"Text from Audio", u"音频中的文本"},
    {"n2af3owf", u"Upload File", u"上传文件"},
    {"4hg0n9oh", u"Text to evaluate", u"待评估的文本"},
    {"uiy5hp56", u"TextField", u"文本框"},
    {"d5qck5ds", u"Deep Seek", u"Deep Seek"},
    {"vedyyath", u"Evaluate", u"评估"},
    {"m9fxm21a", u"Report", u"报告"},
    {"yk7uokav", u"Evaluation result", u"评估结果"},
    {"y47ymlsr", u"Evaluation result", u"评估结果"},
    {"cvtwkjzy", u"Oral", u"口语"},
    {"0ieltvwa", u"Title", u"标题"},
    {"ragaru5f", u"TextField", u"文本框"},
    {"o0nh170p", u"Key Content", u"重点内容"},
    {"ij1mv05c", u"TextField", u"文本框"},
    {"2drz2th7", u"Composition", u"作品"},
    {"fo8h99qg", u"TextField", u"文本框"},
    {"mwt18ugs", u"Deep Seek", u"Deep Seek"},
    {"9gvlmgbb", u"Evaluate", u"评估"},
    {"4zi6m8va", u"Score", u"分数"},
    {"rkd8whxn", u"Score", u"分数"},
    {"omvhxxt4", u"Remark", u"评论"},
    {"8js314o7", u"Remark", u"评论"},
    {"z8nt5wox", u"Report", u"报告"},
    {"ositua03", u"Compo", u"作文"},
    {"iwhl37l9", u"Test Oral Answer", u""},
    {"cmpof3a6", u"Building", u"家"},
    {"np4hit7a", u"Please enter Chinese Character", u""},
    {"oviqo6jm", u"TextField", u""},
    {"ekbwzz84", u"Character", u"汉字"},
    {"4snj56eo", u"Home", u""},
    {"efgdzzqs", u"Flip", u"家"},
    {"0fz7qmls", u"Match", u"家"},
    {"588il68n", u"Write", u"家"},
    {"jux2iif0", u" Privacy Statement", u""},
    {"jzu8c7ht", u"Acknowledge", u""},
    {"mwp4ypc9", u"Home", u"家"},
    {"br0dit9r", u"Write", u"家"},
    {"64cera63", u"Write", u"家"},
    {"lc970enj", u"Page Title", u""},
    {"eev27pto", u"Home", u""},
    {"4ohort8d", u"Write", u"家"},
    {"gdwcr8f0", u"Write", u"家"},
    {"mqwkcx3i", u"Write", u"家"},
    {"44zpjq6o", u"Write", u"家"},
    {"0irm00ud", u"Oral", u"家"},
    {"cl6r82wt", u"Oral Test", u"家"},
    {"02cn8n79", u"Select...", u"选择..."},
    {"vl2ke6vn", u"Search...", u"搜索..."},
    {"mcqiumsn", u"Primary 1", u"小学一年级"},
    {"3vx67yyn", u"Primary 2", u"小学二年级"},
    {"i8sho8ah", u"Primary 3", u"小学三年级"},
    {"4qrgq9ry", u"Primary 4", u"小学四年级"},
    {"qs6i1s9a", u"Primary 5", u"小学五年级"},
    {"ic3kga81", u"Primary 6", u"小学六年级"},
    {"binehxvx", u"Select...", u"选择..."},
    {"vbf2itez", u"Search...", u"搜索..."},
    {"tg2t1gmt", u"English", u"English"},
    {"o74pp4ig", u"中文", u"中文"},
    {"d32clczx", u"Question", u""},
    {"4dwnwuxj", u"Please input question", u""},
    {"9k2ea69v", u"Text to evaluate", u"待评估的文本"},
    {"x92k4jxi", u"TextField", u"文本框"},
    {"b7qii39w", u"", u""},
    {"0e7u2j4a", u"", u""},
    {"gof2awzf", u"", u""},
    {"mphj2mry", u"", u""},
    {"lbttxgnd", u"", u""},
    {"n29uvpuo", u"", u""},
    {"7vu86jn2", u"", u""},
    {"ry3dtzxm", u"", u""},
    {"7xpp6vtp", u"", u""},
    {"3fr5wudw", u"", u""},
    {"dclqyn8g", u"", u""},
    {"uhamjn7j", u"", u""},
    {"2f0cty1q", u"", u""},
    {"wz4mg8lk", u"", u""},
    {"6bv51579", u"", u""},
    {"xw3p13ye", u"", u""},
    {"5rizcw4t", u"", u""},
    {"ngtlfeaa", u"", u""},
    {"6o6ptia1", u"", u""},
    {"zprb9at4", u"", u""},
    {"6xhnnd33", u"", u""},
    {"9hxnhpi4", u"", u""},
    {"cq6mt3vc", u"", u""},
    {"7u74yzcf", u"", u""},
    {"i345zxep", u"", u""},
    {"cgmc3n1e", u"", u""},
};

}  // namespace

const TranslationsMap& kTranslationsMap() {
    // The lambda runs once, even when several threads ask first at the same time, because
    // initialisation of a function static is guarded by the language.
    static const TranslationsMap map = [] {
        TranslationsMap m;
        for (const Entry& e : kEntries) {
            QHash<QString, QString> texts;
            // These inner keys must match what LWLocale::toString returns, character for
            // character. For "nkrym98x" the inner hash holds "Select..." under "en" and "选择..."
            // under "zh_Hans"; a lookup under "zh" alone would find neither.
            texts.insert(QStringLiteral("en"), QString::fromUtf16(e.en));
            texts.insert(QStringLiteral("zh_Hans"), QString::fromUtf16(e.zhHans));
            // Inserting a key again would replace the earlier texts without notice, so the rows
            // must keep their keys unique.
            m.insert(QString::fromLatin1(e.key), texts);
        }
        return m;
    }();
    return map;
}

// Goes through the rows rather than the map, so the first key is "nkrym98x" and the second
// "iyi8jb5z". A repeated key would be listed twice here but held once in the map.
const QStringList& translationKeys() {
    static const QStringList keys = [] {
        QStringList k;
        for (const Entry& e : kEntries) k << QString::fromLatin1(e.key);
        return k;
    }();
    return keys;
}

}  // namespace quillon
