#include "app/loomwork/custom_functions/text_helpers/privacy_statement.h"

#include <QRegularExpression>

namespace quillon {

using namespace Qt::StringLiterals;

QString privacyStatementTemplate() {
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

QString getPrivacyStatementFunction(const QString& templateText, const QString& appDisplayName,
                                    const config::DeploymentSettings& settings) {
    QString text = templateText;
    text.replace(u"___Company___"_s, u"Corvane International"_s);
    text.replace(u"___App___"_s, appDisplayName);
    const QString contact = settings.value(u"contactEmail"_s).trimmed();
    if (contact.isEmpty()) {
        // No address to write to: the sentence that offers one goes, the rest stays.
        static const QRegularExpression offer(u"<p>[^<]*___Contact___[^<]*</p>"_s);
        text.remove(offer);
    }
    text.replace(u"___Contact___"_s, contact);
    return text;
}

}  // namespace quillon
