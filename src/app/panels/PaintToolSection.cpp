/*
 * Shows the active paint tool as a column of property rows and throws the whole content away for a
 * new one whenever the tool or the shelf reports a change. The tool's state decides first between
 * a hint and the full view, then its paint id is looked up on the shelf. An id that is not found
 * still gives a header and a colour row from the tool's own colour and status text, without the
 * details only the shelf has. The address label carries its target as a property, and the section
 * itself, as event filter, turns a click on it into a question before opening.
 */
#include "app/panels/PaintToolSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/panels/PropertySection.h"
#include "app/panels/colorHex.h"
#include "app/panels/linkQuestion.h"
#include "app/panels/plainText.h"
#include "app/panels/propertyRows.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/cutlist/currencyFormat.h"
#include "core/paint/PaintShelfStore.h"
#include "core/paint/PaintToolStore.h"
#include "core/records/units.h"

namespace tevro {
namespace {

// Made without a parent, as is the value label below; the layout it is added to gives it one.
QLabel* paintViewHint(const QString& text) {
    auto* label = new QLabel;
    setPlainText(label, text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(uiFont(13));
    label->setContentsMargins(0, uiPx(16), 0, uiPx(16));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(uiColor("fg-muted").name()));
    return label;
}

QLabel* paintViewValue(const QString& text, bool mono = false) {
    auto* label = new QLabel;
    setPlainText(label, text);
    label->setWordWrap(true);
    QFont font = uiFont(12);
    if (mono) {
        font.setFamilies({QStringLiteral("monospace")});
        font.setStyleHint(QFont::Monospace);
    }
    label->setFont(font);
    return label;
}

// The result points into the shelf's own state, so it is only for use within the rebuild that
// asked for it. Null means that no paint on the shelf has this id.
const Paint* shelfPaintById(const PaintShelfStore& shelf, const std::string& id) {
    for (const Paint& p : shelf.state().shelf.paints) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

// One can size as a single line. An area or price of zero or less counts as not given and shows
// "-"; an area of 12.50 shows as "12.5 m²", since %g drops trailing zeros.
QString paintViewSpecLine(const PaintSpec& spec) {
    const auto part = [](const char* key, const std::string& value) {
        return uiText(key) + QStringLiteral(": ") + QString::fromStdString(value);
    };
    char area[32];
    std::snprintf(area, sizeof area, "%g m²", spec.area);
    return part("panel.property.paintSpecLineCapacity", formatVolume(spec.capacity)) +
           QStringLiteral("  ") +
           part("panel.property.paintSpecLineArea", spec.area > 0 ? area : "-") +
           QStringLiteral("  ") +
           part("panel.property.paintSpecLinePrice",
                spec.price > 0 ? formatCurrency(spec.price) : "-");
}

}  // namespace

PaintToolSection::PaintToolSection(PaintToolStore& tool, PaintShelfStore& shelf,
                                   std::function<bool(const std::string&)> openExternal,
                                   QWidget* parent)
    : QFrame(parent), _tool(tool), _shelf(shelf), _openExternal(std::move(openExternal)) {
    // The column comes before the subscriptions because rebuild, which they call, adds to it. The
    // rebuild at the end fills the view without waiting for a first change.
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _toolWatch = _tool.subscribe([this](const PaintToolState&) { rebuild(); });
    _shelfWatch = _shelf.subscribe([this](const PaintShelfState&) { rebuild(); });
    rebuild();
}

void PaintToolSection::rebuild() {
    // Deletion waits for the event loop, as a rebuild may start while an old child is still
    // handling an event. Hiding at once keeps the old content from showing beside the new.
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    const PaintTool& active = _tool.state().activeTool;
    if (active.kind != PaintToolKind::Paint) {
        _content = paintViewHint(uiText(active.kind == PaintToolKind::Eraser
                                   ? "panel.property.paintEraser"
                                   : "panel.property.paintNoSelection"));
        _column->addWidget(_content);
        return;
    }
    // Null when the tool holds a paint the shelf does not have; each later use of paint checks for
    // that.
    const Paint* paint = shelfPaintById(_shelf, active.paintId);
    const QString hex = QString::fromStdString(colorToHex(paint ? paint->color : active.color));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(uiPx(4));

    QFrame* header = propertyHeaderBlock();
    auto* headerRow = new QHBoxLayout;
    // The cast is unchecked: it needs the header block to come with a QVBoxLayout.
    static_cast<QVBoxLayout*>(header->layout())->addLayout(headerRow);
    auto* swatch = new QFrame(header);
    swatch->setObjectName(QStringLiteral("paintSwatch"));
    swatch->setFixedSize(uiPx(16), uiPx(16));
    swatch->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 3px;")
                              .arg(hex, uiColor("border").name()));
    headerRow->addWidget(swatch);
    auto* title = new QLabel(header);
    title->setObjectName(QStringLiteral("paintTitle"));
    title->setFont(uiFont(13));
    title->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(uiColor("fg-heading").name()));
    setPlainText(title, QString::fromStdString(paint ? paint->name : active.statusText));
    headerRow->addWidget(title, 1);
    column->addWidget(header);

    auto* section = new PropertySection(uiText("panel.property.paintSectionTitle"), true, true, content);
    section->addRow(propertyRow(uiText("paint.colorField"), paintViewValue(hex, true)));
    if (paint) {
        // The finish is the last part of the text key, so each finish value needs a text of its
        // own under "paint.finishLabel.".
        section->addRow(propertyRow(uiText("paint.finishField"),
                                    paintViewValue(uiText("paint.finishLabel." + paint->finish))));
        // An unset and an empty maker are treated alike: no row. The address and the notes follow
        // the same rule.
        if (paint->maker && !paint->maker->empty()) {
            section->addRow(propertyRow(uiText("paint.makerField"),
                                        paintViewValue(QString::fromStdString(*paint->maker))));
        }
        if (paint->url && !paint->url->empty()) {
            auto* link = paintViewValue(QString::fromStdString(*paint->url));
            link->setObjectName(QStringLiteral("paintUrl"));
            link->setCursor(Qt::PointingHandCursor);
            link->setToolTip(uiText("panel.property.paintOpenUrl"));
            link->setStyleSheet(
                QStringLiteral("color: %1; text-decoration: underline;").arg(uiColor("accent").name()));
            const std::string url = *paint->url;
            link->setTextInteractionFlags(Qt::NoTextInteraction);
            // A plain label has no click signal, so its events pass through eventFilter, which
            // knows the link by the "paintUrl" property and reads the address from there. The
            // property holds a copy and does not depend on the shelf's paint staying in place.
            link->installEventFilter(this);
            link->setProperty("paintUrl", QString::fromStdString(url));
            section->addRow(propertyRow(uiText("paint.urlField"), link));
        }
    }
    column->addWidget(section);
    if (paint && !paint->specs.empty()) {
        auto* specs = new PropertySection(uiText("paint.specsField"), true, true, content);
        for (const PaintSpec& spec : paint->specs) {
            specs->addRow(paintViewValue(paintViewSpecLine(spec)));
        }
        column->addWidget(specs);
    }
    if (paint && paint->notes && !paint->notes->empty()) {
        auto* notes = new PropertySection(uiText("paint.notesField"), true, true, content);
        notes->addRow(paintViewValue(QString::fromStdString(*paint->notes)));
        column->addWidget(notes);
    }
    _content = content;
    _column->addWidget(_content);
}

// Having the property is what marks a watched widget as a link, so further links need only the
// filter and the property.
bool PaintToolSection::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && watched->property("paintUrl").isValid()) {
        // The address may come from an imported shelf file: asked first, like a text-board link.
        openLinkAfterQuestion(watched->property("paintUrl").toString().toStdString(),
                              _openExternal);
        // The release is used up here and does not reach the label.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace tevro
