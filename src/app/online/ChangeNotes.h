// The change notes of the running version in the About dialog: the notes the
// update check kept, in the interface language, or a line saying there are none.
// Links open in the system's browser, resolved against the maker's site.
#pragma once

#include <QWidget>

#include <string>

class QLabel;

namespace tevro {

class HttpClient;
class LocalStorage;
class MarkdownView;

class ChangeNotes : public QWidget {
    Q_OBJECT
  public:
    ChangeNotes(LocalStorage& storage, HttpClient& client, QWidget* parent = nullptr);

    // Reads the kept notes again for `version`.
    void setCurrentVersion(const std::string& version);

    MarkdownView* notesView() const { return _notes; }
    QLabel* emptyText() const { return _empty; }

  private:
    LocalStorage& _storage;
    MarkdownView* _notes;
    QLabel* _empty;
};

}  // namespace tevro
