// Dialog command bodies over QMessageBox and QFileDialog.
#include "host/DialogService.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "host/CommandArgs.h"

namespace tevro {

// Shows message boxes and file dialogs for the bridge and answers when the user closes them.
// handle picks the method, which reads its arguments first and opens nothing if CommandArgs
// recorded an error. The dialog opens window-modal and the method returns while it is still on
// screen; the finished handler holds its own copy of the responder and sends the reply. Dialogs
// delete themselves on close. For file dialogs, nameFilterText turns a filter record into Qt's
// form: "Images" with "png" and "jpg" gives "Images (*.png *.jpg)".
QString nameFilterText(const Json& filter) {
    const std::string name = filter.value("name", std::string());
    QStringList patterns;
    if (filter.contains("extensions") && filter["extensions"].is_array()) {
        for (const auto& ext : filter["extensions"]) {
            // Entries that are not strings are passed over, not refused; if none is left, the
            // filter becomes "*".
            if (ext.is_string())
                patterns << "*." + QString::fromStdString(ext.get<std::string>());
        }
    }
    if (patterns.isEmpty())
        patterns << "*";
    return QString::fromStdString(name) + " (" + patterns.join(' ') + ")";
}

bool DialogService::handle(const std::string& command, const CommandRequest& request,
                           const Responder& reply) {
    if (command == "message")
        message(request, reply);
    else if (command == "open")
        fileDialog(request, reply, false);
    else if (command == "save")
        fileDialog(request, reply, true);
    else
        return false;
    return true;
}

void DialogService::message(const CommandRequest& request, const Responder& reply) {
    CommandArgs args(request, "message");
    const std::string text = args.string("message");
    const auto title = args.optionalString("title");
    const auto kind = args.optionalString("kind");
    const auto okLabel = args.optionalString("okLabel");
    if (!args.ok())
        return reply(args.failure());

    auto* box = new QMessageBox(_parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setWindowTitle(QString::fromStdString(title.value_or("Tevrona")));
    box->setText(QString::fromStdString(text));
    const std::string icon = kind.value_or("info");
    // Any other kind, "info" and unknown words alike, shows the information icon.
    box->setIcon(icon == "error"     ? QMessageBox::Critical
                 : icon == "warning" ? QMessageBox::Warning
                                     : QMessageBox::Information);
    QPushButton* ok = box->addButton(QMessageBox::Ok);
    if (okLabel)
        ok->setText(QString::fromStdString(*okLabel));
    // finished also comes when the box is dismissed with Escape or its close button, so the
    // command is answered then too, and the answer is true in each case.
    QObject::connect(box, &QMessageBox::finished, box,
                     [reply](int) { reply(CommandReply::value(true)); });
    // open() returns at once, where exec() would run a nested event loop inside the command.
    box->open();
}

void DialogService::fileDialog(const CommandRequest& request, const Responder& reply, bool save) {
    CommandArgs args(request, save ? "save" : "open");
    const auto title = args.optionalString("title");
    const auto defaultPath = args.optionalString("defaultPath");
    const bool multiple = args.optionalBool("multiple").value_or(false);
    const bool directory = args.optionalBool("directory").value_or(false);
    if (!args.ok())
        return reply(args.failure());
    // CommandArgs has no reader for an array of records, so the filters are taken straight from
    // the body, and anything but an array is ignored. The pointer looks into the request and must
    // not be used after this method returns, so the finished handler does not capture it.
    const Json* filters = nullptr;
    if (std::holds_alternative<Json>(request.body)) {
        const Json& body = std::get<Json>(request.body);
        if (body.is_object() && body.contains("filters") && body["filters"].is_array())
            filters = &body["filters"];
    }

    auto* dialog = new QFileDialog(_parent, QString::fromStdString(title.value_or(std::string())));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving takes precedence over "directory" and "multiple" here; AnyFile is needed to accept a
    // name that does not exist yet.
    if (save)
        dialog->setFileMode(QFileDialog::AnyFile);
    else if (directory)
        dialog->setFileMode(QFileDialog::Directory);
    else
        dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (directory)
        dialog->setOption(QFileDialog::ShowDirsOnly);
    if (filters && !directory) {
        QStringList names;
        for (const auto& filter : *filters)
            names << nameFilterText(filter);
        dialog->setNameFilters(names);
        // The first extension of the first filter completes a typed name that has none: with
        // "tevro4" first, "plan" becomes "plan.tevro4".
        if (save && !filters->empty()) {
            const Json& first = (*filters)[0];
            if (first.contains("extensions") && first["extensions"].is_array() &&
                !first["extensions"].empty() && first["extensions"][0].is_string()) {
                dialog->setDefaultSuffix(
                    QString::fromStdString(first["extensions"][0].get<std::string>()));
            }
        }
    }
    if (defaultPath && !defaultPath->empty()) {
        const QFileInfo start(QString::fromStdString(*defaultPath));
        // An existing folder is opened itself. Any other path is split, whether or not the file
        // exists: "/work/a.txt" opens "/work" with "a.txt" filled in.
        if (start.isDir()) {
            dialog->setDirectory(start.absoluteFilePath());
        } else {
            dialog->setDirectory(start.absolutePath());
            dialog->selectFile(start.fileName());
        }
    }
    // A save answers with one path even when "multiple" was sent.
    const bool many = !save && multiple;
    // The reply is null on cancel, a text for a single choice, or an array when many is set, even
    // if only one file was picked. The dialog is also the connection's context, so the handler
    // cannot run after it is gone.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, reply, many](int result) {
        const QStringList chosen = dialog->selectedFiles();
        if (result != QDialog::Accepted || chosen.isEmpty())
            return reply(CommandReply::value(nullptr));
        if (!many)
            return reply(CommandReply::value(chosen.first().toStdString()));
        Json list = Json::array();
        for (const QString& path : chosen)
            list.push_back(path.toStdString());
        reply(CommandReply::value(std::move(list)));
    });
    dialog->open();
}

}  // namespace tevro
