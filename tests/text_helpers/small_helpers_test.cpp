// Card sizes, file-kind tests, Base64 uploads, the unsigned recognition
// address and the privacy statement.

#include "app/loomwork/custom_functions/text_helpers/asr_url.h"
#include "app/loomwork/custom_functions/text_helpers/file_kinds.h"
#include "app/loomwork/custom_functions/text_helpers/privacy_statement.h"
#include "app/loomwork/custom_functions/text_helpers/zi_width.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quillon {
namespace {

// The size depends on the item count as well as the area: one item gets 150 in 150 x 150 but 300
// in 1000 x 600. It can also exceed the area, as two items in 100 x 100 get 120.
TEST(ZiWidth, Table) {
    const struct {
        int items;
        double width, height;
        int size;
    } cases[] = {
        {0, 1000, 600, 130}, {1, 1000, 600, 300}, {1, 150, 150, 150},  {1, 250, 900, 218}, {2, 300, 800, 200},
        {2, 100, 100, 120},  {3, 400, 400, 120},  {4, 300, 300, 120},  {4, 200, 200, 80},  {5, 400, 400, 100},
        {5, 300, 300, 81},   {9, 300, 300, 81},   {10, 500, 500, 100}, {12, 300, 300, 70},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getZiWidthFunction(c.items, c.width, c.height), c.size)
            << c.items << " items in " << c.width << " x " << c.height;
    // The overload for a list works from its length, so two texts in 300 x 800 get the 200 of the
    // table's two-item case.
    EXPECT_EQ(getZiWidthFunction(QList<QString>{u"一"_s, u"二"_s}, 300, 800), 200);
}

// Any uploaded-file value with an optional name and bytes.
struct Upload {
    // Unset when the upload carries no name, which the file-kind tests must take as no match.
    std::optional<QString> name;
    QByteArray bytes;
};

// Only the ending of the name counts, in either case and without needing a dot: "notespdf" is a
// PDF, while "scan.pdf.txt" is not. Of the audio names, wav and mp3 pass and m4a does not.
TEST(FileKinds, NameEndings) {
    const struct {
        std::optional<QString> name;
        bool pdf, audio;
    } cases[] = {
        {u"scan.PDF"_s, true, false}, {u"scan.pdf.txt"_s, false, false},
        {u"notespdf"_s, true, false}, {u"talk.WAV"_s, false, true},
        {u"talk.mp3"_s, false, true}, {u"talk.m4a"_s, false, false},
        {std::nullopt, false, false}, {u""_s, false, false},
    };
    for (const auto& c : cases) {
        const Upload u{c.name, {}};
        // The helpers are called with a pointer here and with an optional on the next line, so
        // both ways of passing an upload are covered.
        EXPECT_EQ(isPdfFile(&u), c.pdf) << c.name.value_or(u"<none>"_s).toStdString();
        EXPECT_EQ(isAudioFile(std::optional<Upload>(u)), c.audio) << c.name.value_or(u"<none>"_s).toStdString();
    }
    // No upload at all, whether a null pointer or an empty optional, is simply not a match.
    EXPECT_FALSE(isPdfFile(static_cast<const Upload*>(nullptr)));
    EXPECT_FALSE(isAudioFile(std::optional<Upload>()));

    EXPECT_TRUE(isMp3File(u"/tmp/a.MP3"_s));
    // The whole name may be the ending itself.
    EXPECT_TRUE(isMp3File(u"mp3"_s));
    EXPECT_FALSE(isMp3File(u"a.wav"_s));
    EXPECT_FALSE(isMp3File(std::nullopt));
}

TEST(FileKinds, Base64OfTheBytes) {
    // The explicit length of 8 is needed because the first byte is zero, which would otherwise end
    // the array at once.
    const Upload u{u"a.png"_s, QByteArray("\x00\xff hello", 8)};
    EXPECT_EQ(convert2Base64(&u), u"AP8gaGVsbG8="_s);
    // 100 bytes encode to 136 characters, longer than the 76 at which MIME encoders break lines,
    // so a wrapped result would show a newline here.
    EXPECT_EQ(convert2Base64(std::optional<Upload>(Upload{{}, QByteArray(100, 'x')}))->contains(u'\n'), false);
    // An upload without bytes gives an empty text, while no upload gives nullopt.
    EXPECT_EQ(convert2Base64(std::optional<Upload>(Upload{{}, {}})), u""_s);
    EXPECT_EQ(convert2Base64(std::optional<Upload>()), std::nullopt);
}

TEST(AsrUrl, UnsignedAddressWithTheFixedQuery) {
    config::DeploymentSettings settings;
    EXPECT_EQ(constructAsrUnsignedUrl(u"abcdefgh"_s, settings), QString());  // not configured

    // A bare host, one with a wss scheme and one with a closing slash must all lead to the same
    // https address, without a doubled slash.
    for (const QString& host : {u"asr.example.org"_s, u"wss://asr.example.org"_s, u"https://asr.example.org/"_s}) {
        settings.set(u"tencentAsrHost"_s, host);
        EXPECT_EQ(constructAsrUnsignedUrl(u"abcdefgh"_s, settings),
                  u"https://asr.example.org/asr/v2?engine_model_type=16k_zh&voice_format=1&voice_id=abcdefgh"
                  u"&filter_dirty=0&needvad=1"_s)
            << host.toStdString();
    }
    // The ws scheme is replaced by https too, and the port is kept.
    settings.set(u"tencentAsrHost"_s, u"ws://127.0.0.1:4321"_s);
    const QString url = constructAsrUnsignedUrl(u"a b&c=d"_s, settings);
    EXPECT_TRUE(url.startsWith(u"https://127.0.0.1:4321/asr/v2?"_s));
    // The id must be percent-encoded, or its & and = would split the query. The closing & in the
    // expected text shows that the next parameter still follows the whole id.
    EXPECT_TRUE(url.contains(u"&voice_id=a%20b%26c%3Dd&"_s));
}

// The Chinese statement has every section and placeholder of the English one.
TEST(PrivacyStatement, TheChineseStatementHasEverySectionAndPlaceholder) {
    const QString en = privacyStatementTemplate(false);
    const QString zh = privacyStatementTemplate(true);
    // Calling without an argument gives the English text.
    EXPECT_EQ(en, privacyStatementTemplate());
    EXPECT_TRUE(zh.contains(u"<h1>___Company___ 隐私政策</h1>"_s));
    // Equal counts of headings, list items, paragraphs and placeholders show that no part was left
    // out of the translation, without comparing any wording.
    for (const QString& tag : {u"<h2>"_s, u"<li>"_s, u"<p>"_s, u"___Company___"_s, u"___App___"_s, u"___Contact___"_s})
        EXPECT_EQ(zh.count(tag), en.count(tag)) << tag.toStdString();
    // Without a contact address the sentence offering one goes in Chinese too.
    config::DeploymentSettings settings;
    // These settings hold no contact address, so the sentence with the contact placeholder has to
    // go instead of being filled.
    const QString filled = getPrivacyStatementFunction(zh, u"Quillon"_s, settings);
    EXPECT_FALSE(filled.contains(u"___"_s));
    EXPECT_FALSE(filled.contains(u"电子邮件"_s));
}

TEST(PrivacyStatement, TemplateAndPlaceholders) {
    const QString t = privacyStatementTemplate();
    EXPECT_TRUE(t.startsWith(u"<style>p{color:#000000;}</style><h1>___Company___ Privacy Policy</h1>"_s));
    // The count matters below, where the filled text must hold the company name exactly as often.
    EXPECT_EQ(t.count(u"___Company___"_s), 6);
    EXPECT_EQ(t.count(u"___App___"_s), 1);
    EXPECT_EQ(t.count(u"___Contact___"_s), 1);
    EXPECT_TRUE(t.contains(u"you may send an email to ___Contact___."_s));
    EXPECT_TRUE(t.endsWith(u"<p>This document was last updated on May 14, 2026</p>"_s));
    const char* headings[] = {
        "Automatic collection of information",
        "Collection of personal information",
        "Use and processing of collected information",
        "Billing and payments",
        "Disclosure of information",
        "Retention of information",
        "Transfer of information",
        "The rights of users",
        "The right to object to processing",
        "Data protection rights under GDPR",
        "California privacy rights",
        "How to exercise these rights",
        "Privacy of children",
        "Links to other resources",
        "Information security",
        "Data breach",
        "Changes and amendments",
        "AI features and data sharing",
        "Acceptance of this policy",
        "Contacting us",
    };
    // Starting at -1 lets one comparison check two things: indexOf returns -1 for a missing
    // heading, which is not greater than last, and a heading out of order lies before the previous
    // one.
    qsizetype last = -1;
    for (const char* h : headings) {
        const qsizetype at = t.indexOf(u"<h2>"_s + QLatin1String(h) + u"</h2>"_s);
        EXPECT_GT(at, last) << h;  // present, in this order
        last = at;
    }
    for (const QString& phrase :
         {u"DeepSeek AI"_s, u"Tencent Cloud Speech Recognition"_s, u"is used only to generate immediate feedback"_s,
          u"is not used for model training, advertising, or long-term storage"_s})
        EXPECT_TRUE(t.contains(phrase)) << phrase.toStdString();

    config::DeploymentSettings settings;
    settings.set(u"contactEmail"_s, u"privacy@example.org"_s);
    const QString filled = getPrivacyStatementFunction(t, u"Quillon"_s, settings);
    // A placeholder left unfilled would still show its underscores.
    EXPECT_FALSE(filled.contains(u"___"_s));
    EXPECT_EQ(filled.count(u"Corvane International"_s), 6);
    EXPECT_TRUE(filled.contains(u"the Quillon mobile application"_s));
    EXPECT_TRUE(filled.contains(u"send an email to privacy@example.org."_s));
    // Replacement order: a display name holding a placeholder is not filled again.
    EXPECT_TRUE(getPrivacyStatementFunction(u"___App___"_s, u"___Company___"_s, settings) == u"___Company___"_s);

    // With no address configured the offer to write goes; every other sentence stays.
    for (const QString& none : {QString(), u"  "_s}) {
        config::DeploymentSettings unset;
        // The null text leaves the setting unset and the other one sets it to blanks; both must
        // count as no address.
        if (!none.isNull()) unset.set(u"contactEmail"_s, none);
        const QString plain = getPrivacyStatementFunction(t, u"Quillon"_s, unset);
        EXPECT_FALSE(plain.contains(u"send an email"_s));
        EXPECT_FALSE(plain.contains(u"___"_s));
        EXPECT_TRUE(plain.contains(u"<h2>Contacting us</h2>"_s));
        EXPECT_TRUE(plain.contains(u"This document was last updated"_s));
        // The lengths may differ only by what stands between the contact heading and the closing
        // paragraph. The first section call takes the text after the heading, the second cuts it
        // at that paragraph, so a sentence lost elsewhere would break the equality.
        EXPECT_EQ(filled.size() - plain.size(),
                  filled.section(u"<h2>Contacting us</h2>"_s, 1).section(u"<p>This document"_s, 0, 0).size());
    }
}

}  // namespace
}  // namespace quillon
