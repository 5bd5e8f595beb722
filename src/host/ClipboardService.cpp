// Clipboard command bodies over QClipboard.
#include "host/ClipboardService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "host/CommandArgs.h"

namespace tevro {

// Runs one clipboard command against the application-wide QClipboard and answers through the
// responder. Arguments come through CommandArgs, whose first error is sent back as the reply. The
// return value only tells whether the command name was known, so a refused argument or an
// undecodable image still returns true; a finished write answers null.
bool ClipboardService::handle(const std::string& command, const CommandRequest& request,
                              const Responder& reply) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    CommandArgs args(request, command);
    if (command == "read_text") {
        const QMimeData* data = clipboard->mimeData();
        // Without the hasText test, a clipboard that holds only an image would be answered as an
        // empty text instead of an error.
        if (!data || !data->hasText())
            reply(CommandReply::failure("the clipboard holds no text"));
        else
            reply(CommandReply::value(clipboard->text().toStdString()));
    } else if (command == "write_text") {
        const std::string text = args.string("text");
        if (!args.ok()) {
            reply(args.failure());
            return true;
        }
        clipboard->setText(QString::fromStdString(text));
        reply(CommandReply::value(nullptr));
    } else if (command == "write_image") {
        // An encoded image (PNG, say) as the body or under "image".
        const QByteArray encoded = args.bytes("image");
        if (!args.ok()) {
            reply(args.failure());
            return true;
        }
        const QImage image = QImage::fromData(encoded);
        // fromData gives a null image for bytes it cannot decode; leaving here keeps the
        // clipboard's present content in place.
        if (image.isNull()) {
            reply(CommandReply::failure("the image could not be decoded"));
            return true;
        }
        clipboard->setImage(image);
        reply(CommandReply::value(nullptr));
    } else {
        return false;
    }
    return true;
}

}  // namespace tevro
