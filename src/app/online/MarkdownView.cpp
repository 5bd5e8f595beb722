// The read-only Markdown view of the online texts.
#include "app/online/MarkdownView.h"

#include <QTextDocument>

#include "app/online/HttpClient.h"
#include "app/online/openExternal.h"
#include "core/base/consoleLog.h"

namespace tevro {

QUrl resolveAgainstSite(const QUrl& reference, const std::string& siteBase) {
    const QUrl base(QString::fromStdString(siteBase) + QLatin1Char('/'));
    if (!base.isValid() || !reference.isValid()) {
        return reference;
    }
    const QUrl resolved = base.resolved(reference);
    return resolved.isValid() ? resolved : reference;
}

MarkdownView::MarkdownView(HttpClient& client, QWidget* parent)
    : QTextBrowser(parent), _client(client) {
    // With both off, a click neither navigates the view nor opens the address as written.
    // anchorClicked is still emitted, and its handler opens the resolved address.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        openExternal(resolveAgainstSite(link, _client.bases().siteBase).toString().toStdString());
    });
}

void MarkdownView::setMarkdownText(const QString& markdown) {
    document()->setMarkdown(markdown, QTextDocument::MarkdownFeatures(
                                          QTextDocument::MarkdownDialectGitHub |
                                          QTextDocument::MarkdownNoHTML));
}

QVariant MarkdownView::loadResource(int type, const QUrl& name) {
    // Nothing but pictures is ever loaded, and never from a local file.
    if (type != QTextDocument::ImageResource) {
        return {};
    }
    const QUrl address = resolveAgainstSite(name, _client.bases().siteBase);
    if (const auto known = _pictures.constFind(address); known != _pictures.constEnd()) {
        return *known;
    }
    if (address.scheme() != QLatin1String("https")) {
        consoleWarn("[MarkdownView] picture not loaded, not an https address: " +
                    address.toString().toStdString());
        return {};
    }
    // Marked before the fetch and never unmarked, so repeated layouts do not start a second one,
    // and this view does not try a failed picture again.
    if (!_requested.contains(address)) {
        _requested.insert(address);
        _client.fetchPicture(address.toString().toStdString(), this,
                             [this, name, address](QImage picture, std::optional<FetchError> error) {
                                 if (!error) {
                                     _pictures.insert(address, picture);
                                     pictureArrived(name, picture);
                                 }
                             });
    }
    return {};
}

void MarkdownView::pictureArrived(const QUrl& name, const QImage& picture) {
    // Stored under the name used in the text, not the resolved address, because the document looks
    // its pictures up by that name.
    document()->addResource(QTextDocument::ImageResource, name, picture);
    // Laid out again, now with the picture's size.
    document()->markContentsDirty(0, document()->characterCount());
    viewport()->update();
}

}  // namespace tevro
