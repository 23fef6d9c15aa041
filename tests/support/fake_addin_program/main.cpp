// The scripted presentation add-in as a small program, to try the room
// dashboard's display bar by hand: it opens a room on the given relay, prints
// the room code, the display PIN and its task pane's link, writes the link's
// QR code to a PNG (to show the lead's scanner), and follows the commands it
// is sent until it is stopped (an activity the lead activates goes to the
// pupils), printing the pupils' multiple-choice answers.
//
//   fake_presentation_addin [ws://127.0.0.1:8765] [qr.png]

#include "app/custom_code/widgets/room_qr/qr_picture.h"
#include "tests/support/fakes/fake_presentation_addin.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QUrl relay(args.size() > 1 ? args.at(1) : QStringLiteral("ws://127.0.0.1:8765"));
    const QString qrFile = args.size() > 2 ? args.at(2) : QStringLiteral("presentation-qr.png");
    quillon::test::FakePresentationAddin addin(relay);
    QTextStream out(stdout);
    QObject::connect(&addin, &quillon::test::FakePresentationAddin::opened, &app, [&] {
        out << "room " << addin.roomCode() << ", display PIN " << addin.displayPin() << "\n"
            << addin.taskPaneLink() << "\n";
        const QImage qr = quillon::renderQrPicture(addin.taskPaneLink(), Qt::black, 320, 16);
        QImage onWhite(qr.size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        QPainter(&onWhite).drawImage(0, 0, qr);
        out << (onWhite.save(qrFile) ? "QR written to " + qrFile : "QR not written to " + qrFile) << "\n";
        out.flush();
    });
    QObject::connect(&addin, &quillon::test::FakePresentationAddin::commandReceived, &app, [&](const QString& type) {
        out << "command " << type << " -> slide " << addin.slideNumber() << "\n";
        out.flush();
    });
    QObject::connect(&addin, &quillon::test::FakePresentationAddin::answerReceived, &app, [&] {
        out << "answer " << QString::fromStdString(addin.answers().back()["data"].dump()) << "\n";
        out.flush();
    });
    addin.open();
    return app.exec();
}
