/*
 * Follows an uploaded file down the path its name's ending selects: images go to text recognition
 * as they are, PDFs are rendered and recognised page by page, and recordings are transcribed by
 * Gemini. Fake servers stand in for both services, and their request counts show which path ran
 * and where it stopped. Test PDFs are produced on the spot with known page sizes, so the images
 * sent out can be measured. processFileBytes reports failures and notes, while processFileAction
 * gives only the text or nullopt.
 */
#include "app/backend/config/online_service_text.h"
#include "app/custom_code/actions/ai/process_file_action.h"
#include "app/loomwork/util/lw_uploaded_file.h"

#include "tests/ai_actions/ai_test_support.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace quillon {
namespace {

using test::AiActionsTest;
using test::FakeReply;
using test::RecordedRequest;

// An uploaded-file value of the kind the upload controls hand over.
struct Upload {
    // The ending of this name selects the path, in either letter case. The action accepts this
    // type as well as LWUploadedFile, since both offer name and bytes.
    std::optional<QString> name;
    std::optional<QByteArray> bytes;
};

// A PDF with one page of each size (in points), each page showing its number.
QByteArray makePdf(const QList<QSizeF>& pages) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one drawing unit equals one point, so page sizes and text positions use
    // the same numbers.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF());
    // The first page begins when the painter is created, so its size must be set before that. The
    // list must not be empty, because first() is called without a check.
    writer.setPageSize(QPageSize(pages.first(), QPageSize::Point));
    QPainter painter(&writer);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            // A new size takes effect with the next page, so it has to be set before newPage.
            writer.setPageSize(QPageSize(pages.at(i), QPageSize::Point));
            writer.newPage();
        }
        painter.drawText(QPointF(40, 60), QStringLiteral("Page %1").arg(i + 1));
    }
    // Ending the painter completes the document in the buffer; returning before this would hand
    // over an unfinished PDF.
    painter.end();
    return pdf;
}

// Data that is not a PNG gives a null image with size 0 by 0, so the size checks of the callers
// fail instead of crashing.
QImage decodeBase64Png(const QString& base64) {
    return QImage::fromData(QByteArray::fromBase64(base64.toLatin1()), "PNG");
}

QString imageOf(const RecordedRequest& request) {
    // Parsing is told not to throw. A body that is not JSON gives a discarded value, and the first
    // at() below then throws and fails the test.
    const auto body = nlohmann::json::parse(request.body.toStdString(), nullptr, false);
    return QString::fromStdString(body.at("requests").at(0).at("image").at("content").get<std::string>());
}

using ProcessFileActionTest = AiActionsTest;

TEST_F(ProcessFileActionTest, AnImageIsSentToOcrAsItsRawBytes) {
    vision.setDetectedText(QString::fromUtf8("我的作文"));
    // The bytes only begin like a PNG and could not be decoded, so a match below proves that
    // images are passed on unopened.
    const QByteArray png = QByteArrayLiteral("\x89PNG\r\n\x1a\nnot really an image");
    const auto text = QCoro::waitFor(processFileAction(Upload{QStringLiteral("photo.png"), png}, env()));
    EXPECT_EQ(text, QString::fromUtf8("我的作文"));
    ASSERT_EQ(vision.requestCount(), 1);
    EXPECT_EQ(vision.lastImageContent(), QString::fromLatin1(png.toBase64()));
    EXPECT_EQ(vision.lastRequest().query.queryItemValue(QStringLiteral("key")), QStringLiteral("vision-key"));

    // The app's own uploaded-file value works the same way.
    LWUploadedFile uploaded;
    uploaded.name = QStringLiteral("scan.JPG");
    uploaded.bytes = QByteArrayLiteral("jpeg bytes");
    EXPECT_EQ(QCoro::waitFor(processFileAction(uploaded, env())), QString::fromUtf8("我的作文"));
    EXPECT_EQ(vision.lastImageContent(), QStringLiteral("anBlZyBieXRlcw=="));
}

TEST_F(ProcessFileActionTest, APdfIsReadPageByPage) {
    // Replies are numbered in order of arrival, so the joined result shows both the page order and
    // the line feed between pages.
    int page = 0;
    vision.setHandler([&](const RecordedRequest&) {
        const nlohmann::json reply = {
            {"responses", {{{"fullTextAnnotation", {{"text", QStringLiteral("text %1").arg(++page).toStdString()}}}}}}};
        return FakeReply::json(QByteArray::fromStdString(reply.dump()));
    });
    const QByteArray pdf = makePdf({QSizeF(595, 842), QSizeF(842, 595)});
    const auto result = QCoro::waitFor(processFileBytes(QStringLiteral("COMPOSITION.PDF"), pdf, env()));
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(*result.value, QStringLiteral("text 1\ntext 2"));
    EXPECT_TRUE(result.message.isEmpty());
    ASSERT_EQ(vision.requestCount(), 2);
    // The pages are rendered at one pixel per point and each keeps its own size: upright for the
    // first, wide for the second.
    EXPECT_EQ(decodeBase64Png(imageOf(vision.requests().at(0))).size(), QSize(595, 842));
    EXPECT_EQ(decodeBase64Png(imageOf(vision.requests().at(1))).size(), QSize(842, 595));
}

// With a limit of 20 the document has 25 pages. Reading still succeeds with 20 requests, and the
// message, otherwise empty on success, carries the note about the cut.
TEST_F(ProcessFileActionTest, ALongPdfIsCutAtTheLimitAndSaysSo) {
    vision.setDetectedText(QStringLiteral("p"));
    const QByteArray pdf = makePdf(QList<QSizeF>(kMaxPdfPages + 5, QSizeF(200, 300)));
    const auto result = QCoro::waitFor(processFileBytes(QStringLiteral("long.pdf"), pdf, env()));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(vision.requestCount(), kMaxPdfPages);
    EXPECT_EQ(result.message, QStringLiteral("Only the first 20 of the 25 pages were read."));
    EXPECT_EQ(result.messageChinese, QString::fromUtf8("只读取了 25 页中的前 20 页。"));
}

TEST_F(ProcessFileActionTest, OcrFailuresGiveNothing) {
    vision.setHandler([](const RecordedRequest&) { return FakeReply::json("{\"error\": {}}", 500); });
    EXPECT_EQ(QCoro::waitFor(processFileAction(Upload{QStringLiteral("a.jpg"), QByteArray("x")}, env())), std::nullopt);
    const auto pdf =
        QCoro::waitFor(processFileBytes(QStringLiteral("a.pdf"), makePdf({QSizeF(100, 100), QSizeF(100, 100)}), env()));
    EXPECT_EQ(pdf.failure, AiActionFailure::ServiceError);
    EXPECT_EQ(vision.requestCount(), 2);  // the document stops at its first failed page

    // With the failing handler gone, the next two failures must arise before anything is sent: one
    // because the PDF cannot be rendered, the other because the key is empty. The count therefore
    // stays at 2.
    vision.clearHandler();
    const auto broken = QCoro::waitFor(processFileBytes(QStringLiteral("a.pdf"), QByteArray("%PDF-1.4 broken"), env()));
    EXPECT_EQ(broken.failure, AiActionFailure::Unrenderable);
    keys.insert(QStringLiteral("GCVisionAPIKey"), QString());
    const auto unconfigured = QCoro::waitFor(processFileBytes(QStringLiteral("a.png"), QByteArray("x"), env()));
    EXPECT_EQ(unconfigured.failure, AiActionFailure::NotConfigured);
    EXPECT_EQ(unconfigured.message, config::notSetUpText(config::OnlineService::TextReading).english);
    EXPECT_EQ(vision.requestCount(), 2);
}

TEST_F(ProcessFileActionTest, ARecordingIsTranscribedByGemini) {
    // The spaces and the line feed around the reply must be trimmed from the text.
    gemini.setReplyText(QString::fromUtf8("  我喜欢春天。 \n"));
    const QByteArray wav = QByteArrayLiteral("RIFF....WAVEfmt ");
    const auto text = QCoro::waitFor(processFileAction(Upload{QStringLiteral("answer.WAV"), wav}, env()));
    EXPECT_EQ(text, QString::fromUtf8("我喜欢春天。"));
    ASSERT_EQ(gemini.requestCount(), 1);
    EXPECT_EQ(vision.requestCount(), 0);
    // The audio is the second part of the message, and its type audio/wav must follow from the
    // ending .WAV.
    const auto part = gemini.lastBody().at("contents").at(0).at("parts").at(1);
    EXPECT_EQ(part.dump().find("audio/wav") != std::string::npos, true) << part.dump();
    EXPECT_EQ(gemini.lastRequest().header("x-goog-api-key"), QByteArray("gemini-key"));

    // A reply that is empty after trimming counts as no transcription.
    gemini.setReplyText(QStringLiteral("   "));
    EXPECT_EQ(QCoro::waitFor(processFileAction(Upload{QStringLiteral("b.mp3"), wav}, env())), std::nullopt);
    keys.insert(QStringLiteral("GeminiAPIKey"), QString());
    // Both keys are emptied, so the message must name the transcription service and not text
    // reading. The count of 2 below covers the two earlier calls only.
    keys.insert(QStringLiteral("GCVisionAPIKey"), QString());
    const auto unconfigured = QCoro::waitFor(processFileBytes(QStringLiteral("c.mp3"), wav, env()));
    EXPECT_EQ(unconfigured.failure, AiActionFailure::NotConfigured);
    EXPECT_EQ(unconfigured.message, config::notSetUpText(config::OnlineService::Transcription).english);
    EXPECT_EQ(gemini.requestCount(), 2);
}

TEST_F(ProcessFileActionTest, PdfPagesStackIntoOneImage) {
    const Upload upload{QStringLiteral("two.pdf"), makePdf({QSizeF(595, 842), QSizeF(842, 595)})};
    const auto base64 = QCoro::waitFor(pdfToImageToBase64String(&upload));
    ASSERT_TRUE(base64);
    const QImage image = decodeBase64Png(*base64);
    // The stacked image is as wide as the widest page, 842, and as high as both pages together,
    // 842 + 595 = 1437.
    EXPECT_EQ(image.size(), QSize(842, 842 + 595));
    // The narrower first page leaves white to its right.
    EXPECT_EQ(image.pixelColor(800, 10), QColor(Qt::white));

    const Upload* none = nullptr;
    EXPECT_EQ(QCoro::waitFor(pdfToImageToBase64String(none)), std::nullopt);
    const Upload junk{QStringLiteral("junk.pdf"), QByteArray("not a pdf")};
    EXPECT_EQ(QCoro::waitFor(pdfToImageToBase64String(&junk)), std::nullopt);
    // pageCount reports the document's full length even when fewer pages are rendered, which is
    // what a note such as "20 of the 25 pages" needs.
    const RenderedPdf capped = renderPdfPages(makePdf(QList<QSizeF>(3, QSizeF(50, 50))), 2);
    EXPECT_EQ(capped.pageCount, 3);
    EXPECT_EQ(capped.pages.size(), 2);
}

}  // namespace
}  // namespace quillon
