// The notes are read at each setCurrentVersion: the About dialog's opening.
#include "app/online/ChangeNotes.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/online/MarkdownView.h"
#include "app/online/changeNotesStore.h"
#include "app/panels/uiText.h"

namespace tevro {

// Shows a heading above either the stored notes or a line that replaces them. The constructor only
// builds the widgets and loads nothing, so setCurrentVersion has to be called before the right one
// of the two is shown.
ChangeNotes::ChangeNotes(LocalStorage& storage, HttpClient& client, QWidget* parent)
    : QWidget(parent), _storage(storage) {
    setObjectName("changeNotes");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(uiText("about.changes.heading"), this);
    heading->setStyleSheet("font-weight: 600;");
    column->addWidget(heading);
    _notes = new MarkdownView(client, this);
    _notes->setObjectName("changeNotesView");
    _notes->setStyleSheet("font-size: 12px;");
    column->addWidget(_notes, 1);
    _empty = new QLabel(uiText("about.changes.empty"), this);
    _empty->setObjectName("changeNotesEmpty");
    _empty->setWordWrap(true);
    column->addWidget(_empty);
}

void ChangeNotes::setCurrentVersion(const std::string& version) {
    const std::optional<std::string> notes =
        loadChangeNotes(_storage, version, I18n::getInstance().currentLanguage());
    if (notes) {
        _notes->setMarkdownText(QString::fromStdString(*notes));
    }
    // Without notes for this version the view keeps its former text; hiding it is what keeps the
    // old notes from being seen.
    _notes->setVisible(notes.has_value());
    _empty->setVisible(!notes.has_value());
}

}  // namespace tevro
