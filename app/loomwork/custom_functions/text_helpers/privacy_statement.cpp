/*
 * Supplies the privacy statement as HTML in two languages and fills in its placeholders. A caller
 * first takes a template, usually through the overload with the language flag, and then hands that
 * text to getPrivacyStatementFunction, which works on its own copy and returns the finished page.
 * The two steps share only the placeholder spellings, so a placeholder renamed in a template must
 * be renamed in the filling code too. Nothing is cached between calls apart from one compiled
 * pattern, so a changed contact setting shows in the next text that is built.
 */
#include "app/loomwork/custom_functions/text_helpers/privacy_statement.h"

#include <QRegularExpression>

namespace quillon {

using namespace Qt::StringLiterals;

// The English text is one string literal: the compiler joins the adjacent pieces, and the suffix
// on the last piece makes the whole a QString. No separator is added at a join, so a piece that
// ends in the middle of a sentence must carry its own trailing space, or two words run together.
// New sections go before the last piece, which holds the suffix and the semicolon. The wording is
// HTML, so a literal "<" or "&" in it must be written as an entity.
QString privacyStatementTemplate() {
    // The style rule reaches paragraphs only; headings and list items keep the colours of whatever
    // displays the page. The opening paragraph defines "the Application", the term the later
    // sections use, so "___App___" is needed just once, while "___Company___" recurs further down.
    return u"<style>p{color:#000000;}</style>"
           u"<h1>___Company___ Privacy Policy</h1>"
           u"<p>This policy explains what information ___Company___ (\"we\", \"us\") collects when you use the "
           u"___App___ mobile application and its services (the \"Application\"), how we use and protect it, and "
           u"the choices you have. By using the Application you agree to the practices described here.</p>"

           u"<h2>Automatic collection of information</h2>"
           u"<p>When you use the Application, our systems may record technical information such as the type of "
           u"device, the operating system and its version, the language setting, the version of the Application "
           u"and the time of use. This information does not identify you personally and is used only to keep the "
           u"Application working and to improve it.</p>"

           u"<h2>Collection of personal information</h2>"
           u"<p>You can use most of the Application without telling us who you are. Some features work with "
           u"content that you provide, such as spoken answers, typed texts, photographs of compositions or "
           u"documents. We collect such content only when you choose to use these features, and only as far as the "
           u"feature needs it.</p>"

           u"<h2>Use and processing of collected information</h2>"
           u"<p>We use the information we collect to provide and operate the Application, to give learners "
           u"feedback on their work, to answer your questions, to keep the Application secure and to improve its "
           u"features. We process information only where we have a lawful basis: your consent, the performance of "
           u"a service you asked for, a legal obligation, or our legitimate interest in running a safe and useful "
           u"service.</p>"

           u"<h2>Billing and payments</h2>"
           u"<p>The Application does not process payments itself. Where a purchase is offered through an app "
           u"store or another provider, the payment is handled by that provider under its own terms and privacy "
           u"policy, and we do not receive your card details.</p>"

           u"<h2>Disclosure of information</h2>"
           u"<p>___Company___ does not sell or rent personal information. We share information only with service "
           u"providers that help us operate the Application (for example the AI services named below), only as far "
           u"as they need it to perform their service, and when the law requires us to do so.</p>"

           u"<h2>Retention of information</h2>"
           u"<p>We keep information only as long as it is needed for the purpose for which it was collected, or "
           u"as long as the law requires. Results and settings that the Application stores on your device stay "
           u"there until you delete them or remove the Application.</p>"

           u"<h2>Transfer of information</h2>"
           u"<p>Depending on where you are, information may be processed in countries other than your own. Where "
           u"this happens we take steps to ensure that it remains protected as described in this policy.</p>"

           u"<h2>The rights of users</h2>"
           u"<p>You may ask to see the personal information we hold about you, to have it corrected or deleted, "
           u"to restrict its processing, or to receive it in a portable form. Where processing is based on your "
           u"consent, you may withdraw that consent at any time.</p>"

           u"<h2>The right to object to processing</h2>"
           u"<p>Where we process information on the basis of our legitimate interest, you may object to that "
           u"processing. We will then stop unless we have compelling grounds to continue or need the information "
           u"to establish or defend legal claims.</p>"

           u"<h2>Data protection rights under GDPR</h2>"
           u"<p>If you are in the European Economic Area, you have the rights described above under the General "
           u"Data Protection Regulation, and you may lodge a complaint with your local data protection "
           u"authority.</p>"

           u"<h2>California privacy rights</h2>"
           u"<p>If you are a resident of California, you may ask which categories of personal information we "
           u"collect and share and may ask us to delete it. We do not sell personal information, and we will not "
           u"treat you differently for exercising your rights.</p>"

           u"<h2>How to exercise these rights</h2>"
           u"<p>You can send a request to exercise any of these rights through the contact details at the end of "
           u"this policy. We may need to confirm your identity before we act on a request, and we will answer "
           u"within the time the law allows.</p>"

           u"<h2>Privacy of children</h2>"
           u"<p>The Application is made for primary-school learners and is meant to be used with the knowledge of "
           u"a parent, guardian or teacher. We do not knowingly collect more information from children than a "
           u"feature needs. If you believe a child has given us personal information without such consent, please "
           u"contact us and we will delete it.</p>"

           u"<h2>Links to other resources</h2>"
           u"<p>The Application may link to videos, web pages and other resources that we do not control. We are "
           u"not responsible for their privacy practices and encourage you to read their privacy policies.</p>"

           u"<h2>Information security</h2>"
           u"<p>We protect the information we handle with reasonable technical and organisational measures. Data "
           u"sent to outside services travels over encrypted connections. No method of transmission or storage is "
           u"completely secure, however, and we cannot guarantee absolute security.</p>"

           u"<h2>Data breach</h2>"
           u"<p>If we learn that the security of the Application has been compromised and personal information "
           u"has been disclosed to unrelated third parties, we will take reasonable measures and inform affected "
           u"users and the authorities as the law requires.</p>"

           u"<h2>Changes and amendments</h2>"
           u"<p>___Company___ may update this policy from time to time. The date at the end of this document shows "
           u"when it was last changed. Using the Application after a change means that you accept the updated "
           u"policy.</p>"

           u"<h2>AI features and data sharing</h2>"
           u"<p>Some features of the Application, such as AI-assisted oral assessment and speech-to-text, send data "
           u"to outside AI services in order to work:</p>"
           u"<ul>"
           u"<li>DeepSeek AI receives spoken or typed answers and video-related prompts, to generate questions and "
           u"to score answers.</li>"
           u"<li>Tencent Cloud Speech Recognition receives voice recordings, to turn speech into text in real "
           u"time.</li>"
           u"</ul>"
           u"<p>The data sent is used only to generate immediate feedback. It is not used for model training, "
           u"advertising, or long-term storage. Before any AI feature is used, a data-sharing notice asks for your "
           u"explicit permission. If you decline, the AI features stay off, and all other learning features of the "
           u"Application remain available as before.</p>"

           u"<h2>Acceptance of this policy</h2>"
           u"<p>By using the Application you acknowledge that you have read this policy and agree to it. If you do "
           u"not agree, please do not use the Application or its services provided by ___Company___.</p>"

           u"<h2>Contacting us</h2>"
           u"<p>If you have any questions about this policy or about how ___Company___ handles your information, "
           u"or wish to exercise your rights, you may send an email to ___Contact___.</p>"
           u"<p>This document was last updated on May 14, 2026</p>"_s;
}

// Holds the same sections in the same order as the English template, and the two must be edited
// together: nothing in the code compares them. The section order matters in both, because the text
// refers to itself. The disclosure section points to the AI services listed below, the European
// section to the rights described above, and the section on exercising rights to the contact
// details at the end. Moving a section can make such a reference wrong.
QString privacyStatementTemplateChinese() {
    // Chinese needs no spaces between words, so the pieces here join without trailing ones. The
    // closing line with the date of the last update is plain text in both templates, not computed,
    // so a change of wording calls for editing that line by hand in each language.
    return u"<style>p{color:#000000;}</style>"
           u"<h1>___Company___ 隐私政策</h1>"
           u"<p>本政策说明 ___Company___（“我们”）在您使用 ___App___ 应用程序及其服务（“本应用”）时收集哪些信息、"
           u"如何使用和保护这些信息，以及您拥有的选择。使用本应用即表示您同意本政策所述的做法。</p>"

           u"<h2>自动收集的信息</h2>"
           u"<p>您使用本应用时，我们的系统可能记录设备类型、操作系统及其版本、语言设置、本应用的版本和使用时间等技术信息。"
           u"这些信息不会识别您的个人身份，仅用于维持本应用正常运行并加以改进。</p>"

           u"<h2>个人信息的收集</h2>"
           u"<p>您无需告诉我们您是谁，就可以使用本应用的大部分功能。有些功能需要使用您提供的内容，例如口头回答、"
           u"输入的文字、作文或文件的照片。只有在您选择使用这些功能时，我们才会收集此类内容，并且仅限于功能所需的范围。</p>"

           u"<h2>所收集信息的使用和处理</h2>"
           u"<p>我们使用所收集的信息来提供和运行本应用、为学习者的作业提供反馈、回答您的问题、保障本应用的安全并改进其功能。"
           u"我们仅在有合法依据时处理信息：您的同意、履行您所要求的服务、法律义务，或我们提供安全、有用服务的正当利益。</p>"

           u"<h2>账单和付款</h2>"
           u"<p>本应用本身不处理付款。如通过应用商店或其他提供方进行购买，付款由该提供方按其条款和隐私政策处理，"
           u"我们不会获得您的银行卡信息。</p>"

           u"<h2>信息的披露</h2>"
           u"<p>___Company___ 不出售或出租个人信息。我们仅与帮助我们运行本应用的服务提供方（例如下文列出的 AI 服务）"
           u"共享信息，且仅限于其提供服务所需的范围；法律要求时我们也会披露信息。</p>"

           u"<h2>信息的保存</h2>"
           u"<p>我们只在收集目的所需的期限内或法律要求的期限内保存信息。本应用保存在您设备上的成绩和设置，"
           u"会一直保留，直到您删除它们或卸载本应用。</p>"

           u"<h2>信息的传输</h2>"
           u"<p>根据您所在的地区，信息可能会在您所在国家或地区以外的地方处理。发生这种情况时，"
           u"我们会采取措施，确保信息仍按本政策所述受到保护。</p>"

           u"<h2>用户的权利</h2>"
           u"<p>您可以要求查看我们所持有的您的个人信息，要求更正或删除，限制其处理，或以可携带的形式获取这些信息。"
           u"如果处理基于您的同意，您可以随时撤回同意。</p>"

           u"<h2>反对处理的权利</h2>"
           u"<p>如果我们基于正当利益处理信息，您可以反对这种处理。除非我们有令人信服的理由继续处理，"
           u"或需要这些信息来确立或维护法律主张，否则我们将停止处理。</p>"

           u"<h2>《通用数据保护条例》规定的数据保护权利</h2>"
           u"<p>如果您身处欧洲经济区，您依据《通用数据保护条例》享有上述权利，并可以向当地的数据保护机构投诉。</p>"

           u"<h2>加利福尼亚州隐私权利</h2>"
           u"<p>如果您是加利福尼亚州居民，您可以询问我们收集和共享哪些类别的个人信息，并可以要求我们删除这些信息。"
           u"我们不出售个人信息，也不会因为您行使权利而区别对待您。</p>"

           u"<h2>如何行使这些权利</h2>"
           u"<p>您可以通过本政策末尾的联系方式提出行使上述任何权利的请求。在处理请求前，我们可能需要确认您的身份，"
           u"并会在法律允许的期限内答复。</p>"

           u"<h2>儿童隐私</h2>"
           u"<p>本应用为小学学习者设计，应在家长、监护人或老师知情的情况下使用。我们不会在知情的情况下向儿童收集超出功能所需的信息。"
           u"如果您认为有儿童在未经上述同意的情况下向我们提供了个人信息，请联系我们，我们将予以删除。</p>"

           u"<h2>其他资源的链接</h2>"
           u"<p>本应用可能链接到我们无法控制的视频、网页和其他资源。我们不对其隐私做法负责，建议您阅读它们的隐私政策。</p>"

           u"<h2>信息安全</h2>"
           u"<p>我们采取合理的技术和组织措施保护所处理的信息。发送到外部服务的数据通过加密连接传输。"
           u"但是，没有任何传输或存储方式是完全安全的，我们无法保证绝对安全。</p>"

           u"<h2>数据泄露</h2>"
           u"<p>如果我们得知本应用的安全受到破坏，且个人信息已泄露给无关的第三方，我们将采取合理措施，"
           u"并按法律要求通知受影响的用户和有关部门。</p>"

           u"<h2>变更和修订</h2>"
           u"<p>___Company___ 可能会不时更新本政策。本文末尾的日期表示最后一次修改的时间。"
           u"变更后继续使用本应用，即表示您接受更新后的政策。</p>"

           u"<h2>AI 功能和数据共享</h2>"
           u"<p>本应用的部分功能（例如 AI 辅助口语评估和语音转文字）需要将数据发送到外部 AI 服务才能工作：</p>"
           u"<ul>"
           u"<li>DeepSeek AI 接收口头或书面的回答以及与视频相关的提示，用于出题和为回答评分。</li>"
           u"<li>腾讯云语音识别接收录音，用于将语音实时转换为文字。</li>"
           u"</ul>"
           u"<p>所发送的数据仅用于生成即时反馈，不会用于模型训练、广告或长期存储。在使用任何 AI 功能之前，"
           u"数据共享提示会征求您的明确许可。如果您拒绝，AI 功能将保持关闭，本应用的其他学习功能照常可用。</p>"

           u"<h2>接受本政策</h2>"
           u"<p>使用本应用即表示您已阅读并同意本政策。如果您不同意，请不要使用 ___Company___ 提供的本应用或其服务。</p>"

           u"<h2>联系我们</h2>"
           u"<p>如果您对本政策或 ___Company___ 处理您信息的方式有任何疑问，或希望行使您的权利，请发送电子邮件至 ___Contact___。</p>"
           u"<p>本文件最后更新于 2026 年 5 月 14 日</p>"_s;
}

// Shares its name with the English template function; the argument alone selects the overload. A
// call without one gives English whatever the UI's language is, so code that follows the UI must
// pass the flag.
QString privacyStatementTemplate(bool chinese) {
    return chinese ? privacyStatementTemplateChinese() : privacyStatementTemplate();
}

// Works on any text with these placeholders and does not know its language, so the caller must
// pass the template that fits the UI. Each replacement covers every occurrence, matches letter
// case exactly and runs over the result of the one before. A placeholder spelled differently, such
// as "___company___", would stay visible on the page, and one contained in the display name would
// be filled by the later contact step.
QString getPrivacyStatementFunction(const QString& templateText, const QString& appDisplayName,
                                    const config::DeploymentSettings& settings) {
    QString text = templateText;
    // Must come before the contact paragraph is matched below: the inserted name becomes part of
    // that paragraph, and a "<" in it would stop the pattern from matching.
    text.replace(u"___Company___"_s, u"Corvane International"_s);
    // An empty display name simply removes the placeholder, leaving the words around it in place.
    text.replace(u"___App___"_s, appDisplayName);
    // Trimming makes a setting of nothing but blanks count as unset, and keeps stray blanks around
    // a real value out of the sentence.
    const QString contact = settings.value(u"contactEmail"_s).trimmed();
    if (contact.isEmpty()) {
        // No address to write to: the sentence that offers one goes, the rest stays.
        static const QRegularExpression offer(u"<p>[^<]*___Contact___[^<]*</p>"_s);
        // Removes the whole paragraph around the placeholder, not the heading above it or the
        // closing paragraph below. Since "[^<]*" cannot cross a tag, the match cannot start in an
        // earlier paragraph and swallow the text between. For the same reason the contact
        // paragraph in a template must hold no inner tags and its "<p>" no attributes, or it would
        // not be found.
        text.remove(offer);
    }
    // With an empty contact this finds nothing in the two templates above, as their single contact
    // placeholder went with its paragraph. In another text, a placeholder outside a plain
    // paragraph is replaced by nothing here.
    text.replace(u"___Contact___"_s, contact);
    return text;
}

}  // namespace quillon
