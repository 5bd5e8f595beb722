// Markdown from the maker's feeds (news bodies, change notes), shown read-only.
// Raw HTML stays text; links and pictures are resolved against the site; a
// picture loads over https within the picture caps once the text is shown; a
// link click goes to the system's browser, never into the view.
#pragma once

#include <QHash>
#include <QImage>
#include <QSet>
#include <QTextBrowser>

#include <string>

namespace tevro {

class HttpClient;

// `reference` resolved against the site base ("/img/a.png" on the site); an
// address that cannot be resolved is given back unchanged.
QUrl resolveAgainstSite(const QUrl& reference, const std::string& siteBase);

class MarkdownView : public QTextBrowser {
  public:
    MarkdownView(HttpClient& client, QWidget* parent = nullptr);

    void setMarkdownText(const QString& markdown);

  protected:
    QVariant loadResource(int type, const QUrl& name) override;

  private:
    void pictureArrived(const QUrl& name, const QImage& picture);

    HttpClient& _client;
    QHash<QUrl, QImage> _pictures;
    QSet<QUrl> _requested;
};

}  // namespace tevro
