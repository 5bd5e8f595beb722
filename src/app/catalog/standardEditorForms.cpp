/*
 * Builds the Qt widgets that edit a group of standards and the size, weight and price of one
 * standard, together with the labelled fields they are put together from. Controls are filled
 * before their callbacks are attached, so building a form reports no change. StandardGroupForm
 * writes an edit into its own draft and hands out the whole draft; StandardSizeForm hands out an
 * edited copy and leaves its draft as it was, while a typed weight goes out as a bare figure. Both
 * forms show their messages in a widget that makeMessageList creates, fillMessageList refills and
 * messageListTexts reads back.
 */
#include "app/catalog/standardEditorForms.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <cstdio>

#include "app/panels/ColorField.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/NumberInput.h"
#include "app/panels/TexturePicker.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/catalog/priceSearch.h"
#include "core/cutlist/currencyFormat.h"
#include "core/records/units.h"

namespace tevro {

namespace standardEditor {

// An unset colour becomes the pale yellow #ffffcc, so a colour control has something to show. A
// caller that must tell unset from chosen has to keep the optional itself, since the text no
// longer says which it was.
std::string colorToHex(const std::optional<ColorRgb>& color) {
    if (!color) {
        return "#ffffcc";
    }
    // Scales a 0..1 channel to 0..255, rounding halves away from zero: 0.5 gives 127.5, then 128,
    // printed as 80. NaN and infinity become 0 before the clamp, because converting them to int is
    // undefined. Out-of-range channels end at 0 or 255, so none needs more than two hex digits.
    auto channel = [](double v) {
        const double scaled = std::isfinite(v) ? std::round(v * 255) : 0;
        return static_cast<int>(std::clamp(scaled, 0.0, 255.0));
    };
    // Exactly room for "#", six digits and the terminating zero; this size relies on the clamp
    // above.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(color->r), channel(color->g),
                  channel(color->b));
    return text;
}

// Accepts three or six hex digits with an optional single "#" and surrounding white space; other
// text, including an empty one, gives white. "#fc0" is widened to "ffcc00" and gives 1, 0.8, 0.
// The fallback differs from the one in colorToHex, so an unset colour does not pass through text
// and back as unset.
ColorRgb hexToColor(std::string_view hex) {
    const ColorRgb white{1, 1, 1};
    // The cast to unsigned char matters: std::isspace is undefined for negative values, which
    // bytes of non-ASCII text have where char is signed. The digit test below casts for the same
    // reason.
    while (!hex.empty() && std::isspace(static_cast<unsigned char>(hex.front()))) {
        hex.remove_prefix(1);
    }
    while (!hex.empty() && std::isspace(static_cast<unsigned char>(hex.back()))) {
        hex.remove_suffix(1);
    }
    if (!hex.empty() && hex.front() == '#') {
        hex.remove_prefix(1);
    }
    // Checking length and digits first is what keeps std::stoi below from throwing or from
    // stopping early at a stray character.
    if ((hex.size() != 3 && hex.size() != 6) ||
        !std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
        return white;
    }
    std::string six(hex);
    // Short form: each digit is doubled, so "1af" reads as "11aaff".
    if (six.size() == 3) {
        six = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
    }
    // Channel i is the two digits at 2i. Dividing by 255 is the inverse of colorToHex, so a
    // six-digit colour comes back unchanged after rounding.
    auto pair = [&](int i) { return std::stoi(six.substr(i * 2, 2), nullptr, 16) / 255.0; };
    return {pair(0), pair(1), pair(2)};
}

}  // namespace standardEditor

namespace {

// The label has no parent yet; adding it to a layout gives it one. The colour is set for every
// palette group at once, so the text keeps it even when a read-only form disables the widget
// around it.
QLabel* smallLabel(const QString& text, const char* color = "fg-secondary") {
    auto* label = new QLabel(text);
    label->setFont(uiFont(11));
    label->setWordWrap(true);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, uiColor(color));
    label->setPalette(p);
    return label;
}

// Decimals written in the step: 0.1 has one, 0.01 two, 1 none.
int decimalsOf(double step) {
    // Multiplies by growing powers of ten until the result is whole. The 1e-9 tolerance is needed
    // because steps such as 0.1 have no exact binary form. For 0.25 it sees 0.25, 2.5 and 25, and
    // returns 2. The search stops at six, which also ends it for steps like one third.
    int decimals = 0;
    while (decimals < 6 && std::abs(step * std::pow(10, decimals) - std::round(step * std::pow(10, decimals))) > 1e-9) {
        ++decimals;
    }
    return decimals;
}

// The box always gets a QVBoxLayout. addLength adds to that layout and StandardGroupForm casts to
// its type, so changing it here means changing both.
QGroupBox* framed(const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    auto* column = new QVBoxLayout(box);
    column->setSpacing(uiPx(6));
    return box;
}

// Copies a fixed option table of whatever length into the vector that LabeledSelect takes.
template <std::size_t N>
std::vector<LabeledOption> optionList(const std::array<LabeledOption, N>& options) {
    return {options.begin(), options.end()};
}

}  // namespace

// Starts without lines. The layout set here is the one fillMessageList empties and refills, so a
// plain widget cannot stand in for the list.
QWidget* makeMessageList(QWidget* parent) {
    auto* list = new QWidget(parent);
    list->setObjectName("formMessages");
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(uiPx(2));
    return list;
}

// Replaces the whole list; repeated messages are shown repeatedly. With no messages the widget is
// hidden, so it takes no room in the form.
void fillMessageList(QWidget* list, const std::vector<std::string>& messages) {
    QLayout* column = list->layout();
    // takeAt hands over the layout item but not its widget, so both are deleted, the widget first
    // because it is reached through the item. Immediate deletion also means messageListTexts
    // cannot find old lines straight after a refill.
    while (QLayoutItem* item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const std::string& m : messages) {
        auto* line = smallLabel(QString::fromUtf8("• ") + QString::fromStdString(m), "severity-error-bg");
        // The bare text is kept beside the bulleted one, so messageListTexts returns the message
        // as it was given.
        line->setProperty("message", QString::fromStdString(m));
        column->addWidget(line);
    }
    list->setVisible(!messages.empty());
}

// Reads the property set by fillMessageList, not the visible text. A label put into the list by
// other means would show up here as an empty string.
QStringList messageListTexts(const QWidget* list) {
    QStringList texts;
    for (const QLabel* line : list->findChildren<QLabel*>()) {
        texts << line->property("message").toString();
    }
    return texts;
}

// An empty name is replaced by a translated placeholder for display; the stored name is not
// touched.
std::string editorGroupLabel(const std::string& name) {
    return name.empty() ? t("catalog.editorGroupNameUnset") : name;
}

LabeledTextField::LabeledTextField(const QString& label, const QString& text,
                                   const QString& placeholder, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(uiPx(2));
    column->addWidget(smallLabel(label));
    _field = new QLineEdit(text, this);
    _field->setPlaceholderText(placeholder);
    // textEdited fires for the user's typing and not for setText, so filling the field from code
    // does not come back as an edit. The callback is looked up at each edit, so it may be set
    // after construction or left empty.
    connect(_field, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (onChange) {
            onChange(t.toStdString());
        }
    });
    column->addWidget(_field);
}

// A label of fixed width beside a number input, with an optional hint below. Without a step the
// input gets no length decimals, and without a maximum the range is open upwards.
LabeledNumberField::LabeledNumberField(const QString& label, std::optional<double> value,
                                       const NumberFieldOptions& options, QWidget* parent)
    : QWidget(parent) {
    auto* grid = new QVBoxLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(uiPx(2));
    auto* row = new QHBoxLayout;
    _label = new QLabel(label, this);
    _label->setFont(uiFont(12));
    _label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _label->setFixedWidth(uiPx(80));
    row->addWidget(_label);
    _input = new NumberInput(this);
    _input->setInteger(false);
    _input->setLengthMode(options.lengthMode);
    if (options.step) {
        _input->setStep(*options.step);
    }
    // The precision follows the step: a step of 0.01 gives two decimals, a step of 1 none.
    _input->setLengthDecimals(options.step ? decimalsOf(*options.step) : 0);
    _input->setRange(options.min, options.max.value_or(std::numeric_limits<double>::infinity()));
    _input->setPrefix(options.prefix);
    _input->setUnit(options.suffix);
    _input->setAccessibleLabel(label);
    _input->setValue(value);
    // Attached after setValue, so the starting value is not reported as a change.
    _input->onChange = [this](double v) {
        if (onChange) {
            onChange(v);
        }
    };
    row->addWidget(_input, 1);
    grid->addLayout(row);
    if (!options.hint.isEmpty()) {
        grid->addWidget(smallLabel(options.hint, "fg-muted"));
    }
}

// Shows a 0..1 fraction as whole percent. An unset or non-finite value shows the fallback, which
// is not reported, so it stays unset for the owner until the slider moves.
PercentSlider::PercentSlider(const QString& label, std::optional<double> value, double fallback,
                             const QString& hint, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(uiPx(2));
    auto* row = new QHBoxLayout;
    row->addWidget(smallLabel(label));
    _slider = new QSlider(Qt::Horizontal, this);
    _slider->setRange(0, 100);
    _slider->setSingleStep(1);
    const double shown = value && std::isfinite(*value) ? *value : fallback;
    // 0.3 becomes 30; QSlider holds figures beyond its range at 0 or 100, so 1.2 shows as 100%.
    // The range must therefore be set before the value.
    _slider->setValue(static_cast<int>(std::round(shown * 100)));
    // Reads the slider back rather than the input, so the text agrees with the limited position.
    // It must exist before the connection below, whose handler writes to it.
    _shown = new QLabel(QStringLiteral("%1%").arg(_slider->value()), this);
    connect(_slider, &QSlider::valueChanged, this, [this](int n) {
        _shown->setText(QStringLiteral("%1%").arg(n));
        if (onChange) {
            // Reports in hundredths, so a finer starting value such as 0.333 shows as 33 and is
            // replaced by 0.34 after one step up.
            onChange(n / 100.0);
        }
    });
    row->addWidget(_slider, 1);
    row->addWidget(_shown);
    column->addLayout(row);
    if (!hint.isEmpty()) {
        column->addWidget(smallLabel(hint, "fg-muted"));
    }
}

// Each entry carries its translated label and, as item data, the value that is reported. If no
// option equals the given value, the combo box stays on its first entry, and nothing is reported
// about that.
LabeledSelect::LabeledSelect(const QString& label, const std::vector<LabeledOption>& options,
                             std::string_view value, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(uiPx(2));
    column->addWidget(smallLabel(label));
    _choice = new QComboBox(this);
    for (const LabeledOption& o : options) {
        // The length is passed along because a string view need not end in a zero byte.
        _choice->addItem(uiText(o.labelKey), QString::fromUtf8(o.value.data(), static_cast<int>(o.value.size())));
        if (o.value == value) {
            _choice->setCurrentIndex(_choice->count() - 1);
        }
    }
    // activated answers to the user alone, unlike currentIndexChanged, but it also fires when the
    // current entry is picked again. Owners that care about a real change have to test for it, as
    // StandardGroupForm does.
    connect(_choice, &QComboBox::activated, this, [this](int index) {
        if (onChange) {
            onChange(_choice->itemData(index).toString().toStdString());
        }
    });
    column->addWidget(_choice);
}

SectionDiagramView::SectionDiagramView(SectionDiagram diagram, QWidget* parent)
    : QWidget(parent), _diagram(std::move(diagram)) {
    setAccessibleName(QString::fromStdString(_diagram.ariaLabel));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// Room below the view box for the texts that lie under it.
constexpr double DIAGRAM_TEXT_ROOM = 24;

// Height in proportion to the view box plus the text room. paintEvent scales by width alone, so
// this ratio is what keeps the texts below the drawing from being cut off.
int SectionDiagramView::heightForWidth(int width) const {
    return static_cast<int>(width * (SectionDiagram::VIEW_HEIGHT + DIAGRAM_TEXT_ROOM) / SectionDiagram::VIEW_WIDTH);
}

QSize SectionDiagramView::sizeHint() const { return {uiPx(260), heightForWidth(uiPx(260))}; }

void SectionDiagramView::resizeEvent(QResizeEvent*) {
    // The picture keeps its proportions at whatever width the form gives it.
    if (height() != heightForWidth(width())) {
        // Setting the height brings another resize event. The wanted height depends on the width
        // alone, so the test above then finds it already right and the chain ends.
        setFixedHeight(heightForWidth(width()));
    }
}

void SectionDiagramView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates, pen widths and font sizes are in view box units, and the painter
    // scales them all to the widget.
    const double scale = width() / SectionDiagram::VIEW_WIDTH;
    p.scale(scale, scale);
    const QColor accent = uiColor("accent");
    const QColor label = uiColor("fg-secondary");
    // Polygons and circles go into one path, since the fill rule works between outlines of the
    // same path. With even-odd filling, an outline inside another leaves a hole, as in a hollow
    // section; separate paths would paint it over.
    QPainterPath path;
    path.setFillRule(_diagram.shape.fillRule == DiagramFillRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    for (const std::vector<DiagramPoint>& polygon : _diagram.shape.polygons) {
        QPolygonF poly;
        for (const DiagramPoint& pt : polygon) {
            poly << QPointF(pt.x, pt.y);
        }
        path.addPolygon(poly);
        // addPolygon leaves the outline open; closing it makes the stroke draw the last edge too.
        path.closeSubpath();
    }
    for (const DiagramCircle& c : _diagram.shape.circles) {
        path.addEllipse(QPointF(c.centre.x, c.centre.y), c.radius, c.radius);
    }
    QColor fill = accent;
    // The transparency applies to the fill alone; the outline is stroked with the opaque accent
    // colour.
    fill.setAlphaF(DiagramShape::FILL_OPACITY);
    p.fillPath(path, fill);
    p.strokePath(path, QPen(accent, _diagram.shape.strokeWidth));
    // Dimension lines with an arrow head at each end.
    for (const DiagramDimensionLine& line : _diagram.lines) {
        const QPointF a(line.from.x, line.from.y), b(line.to.x, line.to.y);
        p.setPen(QPen(label, DiagramDimensionLine::STROKE_WIDTH));
        p.drawLine(a, b);
        const double angle = std::atan2(b.y() - a.y(), b.x() - a.x());
        // The head at the end point follows the line and the one at the start is turned by half a
        // circle, so both point outwards. A line from (10, 50) to (60, 50) has angle 0, giving 0
        // degrees at x 60 and 180 at x 10.
        for (const auto& [tip, dir] : {std::pair{b, angle}, std::pair{a, angle + std::numbers::pi}}) {
            // Move and turn apply to one head; restore also brings back the line pen and the brush
            // for what is drawn next.
            p.save();
            p.translate(tip);
            p.rotate(dir * 180 / std::numbers::pi);
            const double k = DiagramArrowMarker::DRAWN / DiagramArrowMarker::BOX;
            QPolygonF head;
            for (const DiagramPoint& v : DiagramArrowMarker::TRIANGLE) {
                // The marker's reference point is shifted to the origin, which now lies on the
                // line's end, and the shape is scaled from its box to the drawn size.
                head << QPointF((v.x - DiagramArrowMarker::REFERENCE.x) * k,
                                (v.y - DiagramArrowMarker::REFERENCE.y) * k);
            }
            p.setPen(Qt::NoPen);
            p.setBrush(label);
            p.drawPolygon(head);
            p.restore();
        }
    }
    for (const DiagramText& text : _diagram.texts) {
        QFont font = uiFont(1);
        // Pixel sizes are whole numbers, so a fraction is dropped. The size counts in view box
        // units and grows with the painter's scale.
        font.setPixelSize(static_cast<int>(text.fontSize()));
        font.setWeight(text.fontWeight() >= 600 ? QFont::DemiBold : QFont::Normal);
        p.setFont(font);
        p.setPen(text.role == DiagramTextRole::Value ? uiColor("fg-primary") : label);
        const QString s = QString::fromStdString(text.text);
        double x = text.at.x;
        if (text.anchor == DiagramTextAnchor::Middle) {
            // drawText starts at the left end of the baseline, so centred text moves back by half
            // its width: 30 units wide at x 100 starts at 85. Other anchors start at the point
            // itself.
            x -= QFontMetricsF(font).horizontalAdvance(s) / 2;
        }
        p.drawText(QPointF(x, text.at.y), s);
    }
}

// The controls are filled from the given draft and then edit the form's own copy, so edits add up
// and each report carries the earlier ones. Which extra box appears depends on the group's type,
// read once here; another type needs a new form.
StandardGroupForm::StandardGroupForm(const StandardGroup& group, const StandardGroupFields& draft,
                                     bool readOnly, const std::vector<std::string>& messages,
                                     QWidget* parent)
    : QWidget(parent), _draft(draft) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(uiPx(8));
    _name = new LabeledTextField(uiText("catalog.fieldName"), QString::fromStdString(draft.name),
                                 uiText("catalog.fieldNamePlaceholder"), this);
    _name->onChange = [this](const std::string& text) {
        _draft.name = text;
        changed();
    };
    column->addWidget(_name);
    auto* brand = new LabeledTextField(uiText("catalog.fieldBrand"),
                                       QString::fromStdString(draft.brandName.value_or("")), {}, this);
    brand->onChange = [this](const std::string& text) {
        // An emptied text is stored as no value, not as an empty string; the remarks below do the
        // same.
        _draft.brandName = text.empty() ? std::nullopt : std::optional(text);
        changed();
    };
    column->addWidget(brand);
    auto* remarks = new LabeledTextField(uiText("catalog.fieldRemarks"),
                                         QString::fromStdString(draft.remarks.value_or("")),
                                         uiText("catalog.fieldRemarksPlaceholder"), this);
    remarks->onChange = [this](const std::string& text) {
        _draft.remarks = text.empty() ? std::nullopt : std::optional(text);
        changed();
    };
    column->addWidget(remarks);

    auto* looks = new QHBoxLayout;
    auto* textureColumn = new QVBoxLayout;
    textureColumn->addWidget(smallLabel(uiText("catalog.fieldTexture")));
    auto* texture = new TexturePicker(this);
    // An unset texture is shown as id 0, but the draft keeps it unset until the user picks one.
    texture->setValue(draft.textureId.value_or(0));
    texture->onChange = [this](int id) {
        _draft.textureId = id;
        changed();
    };
    textureColumn->addWidget(texture);
    looks->addLayout(textureColumn, 1);
    auto* colorColumn = new QVBoxLayout;
    colorColumn->addWidget(smallLabel(uiText("catalog.fieldDiffuseColor")));
    auto* color = new ColorField(this);
    // An unset colour shows as the default of colorToHex and is stored only once the user chooses
    // a colour.
    color->setValue(standardEditor::colorToHex(draft.diffuseColor));
    color->setOpacity(draft.opacity.value_or(1));
    color->onChange = [this](const std::string& hex) {
        _draft.diffuseColor = standardEditor::hexToColor(hex);
        changed();
    };
    color->onOpacityChange = [this](double opacity) {
        // Full opacity is stored as no value, which is read back as 1. The percent slider below
        // writes the same field by the same rule.
        _draft.opacity = opacity >= 1 ? std::nullopt : std::optional(opacity);
        changed();
    };
    colorColumn->addWidget(color);
    looks->addLayout(colorColumn, 1);
    column->addLayout(looks);

    auto* opacity = new PercentSlider(uiText("catalog.fieldOpacity"), draft.opacity, 1,
                                      uiText("catalog.fieldOpacityHelper"), this);
    opacity->onChange = [this](double v) {
        _draft.opacity = v >= 1 ? std::nullopt : std::optional(v);  // 1 is never stored
        changed();
    };
    column->addWidget(opacity);

    // A select shows its fallback; choosing the fallback again changes nothing.
    auto select = [this](QVBoxLayout* into, const char* labelKey, std::vector<LabeledOption> options,
                         std::optional<std::string> StandardGroupFields::*field, std::string_view fallback) {
        const std::string shown = (_draft.*field).value_or(std::string(fallback));
        auto* s = new LabeledSelect(uiText(labelKey), options, shown, this);
        s->onChange = [this, field, fallback](const std::string& value) {
            // Picking the shown entry again still fires, so without this test an unset field would
            // be filled just by opening the list. Once a value is stored, the fallback is stored
            // like any other: an unset tube type stays unset on "pvc", but "pvc" chosen after
            // another type is written.
            if (!(_draft.*field) && value == fallback) {
                return;
            }
            _draft.*field = value;
            changed();
        };
        into->addWidget(s);
    };
    const std::string& type = group.targetType;
    // Other types have no fields of their own here and get no box.
    if (type == "tube" || type == "waveBoard" || type == "wireMesh" || type == "steelProfile") {
        const char* legend = type == "tube"        ? "catalog.legendTube"
                             : type == "waveBoard" ? "catalog.legendWaveBoard"
                             : type == "wireMesh"  ? "catalog.legendWireMesh"
                                                   : "catalog.legendSteelProfile";
        QGroupBox* box = framed(uiText(legend), this);
        auto* inner = static_cast<QVBoxLayout*>(box->layout());
        if (type == "tube" || type == "waveBoard") {
            if (type == "tube") {
                select(inner, "catalog.fieldSubType", optionList(TUBE_SUB_TYPE_OPTIONS),
                       &StandardGroupFields::tubeSubType, "pvc");
            } else {
                select(inner, "catalog.fieldSubType", optionList(WAVE_SUB_TYPE_OPTIONS),
                       &StandardGroupFields::waveSubType, "sineSmall");
            }
            // The gloss shown for an unset value is 0 for tubes and 50% for wave boards. Unlike
            // opacity, no position clears the field, so a slider moved to 0 stores 0.
            auto* gloss = new PercentSlider(uiText("catalog.fieldSpecular"), draft.specular,
                                            type == "tube" ? 0 : 0.5, uiText("catalog.fieldSpecularHelper"), box);
            gloss->onChange = [this](double v) {
                _draft.specular = v;
                changed();
            };
            inner->addWidget(gloss);
        } else if (type == "wireMesh") {
            select(inner, "catalog.fieldPattern", optionList(WIRE_MESH_PATTERN_OPTIONS),
                   &StandardGroupFields::wireMeshSubType, "hex");
        } else {
            // Shape and material share one row in equal halves. Their widgets move into the box
            // when this row joins its layout.
            auto* two = new QHBoxLayout;
            auto* left = new QVBoxLayout;
            auto* right = new QVBoxLayout;
            select(left, "catalog.fieldSteelShape", optionList(STEEL_SHAPE_OPTIONS),
                   &StandardGroupFields::steelShape, "lAngle");
            select(right, "catalog.fieldSteelMaterial", optionList(STEEL_MATERIAL_OPTIONS),
                   &StandardGroupFields::steelMaterial, "steel");
            two->addLayout(left, 1);
            two->addLayout(right, 1);
            inner->addLayout(two);
        }
        column->addWidget(box);
    }
    _messages = makeMessageList(this);
    fillMessageList(_messages, messages);
    column->addWidget(_messages);
    column->addStretch(1);
    // Comes last because findChildren sees just the widgets that exist by now. It searches all
    // levels, so controls inside the group box are reached although the box itself is passed over.
    // Labels held by a disabled field are disabled along with it.
    if (readOnly) {
        for (QWidget* w : findChildren<QWidget*>()) {
            if (!qobject_cast<QLabel*>(w) && !qobject_cast<QGroupBox*>(w)) {
                w->setEnabled(false);
            }
        }
    }
}

void StandardGroupForm::setMessages(const std::vector<std::string>& messages) {
    fillMessageList(_messages, messages);
}

QStringList StandardGroupForm::messageTexts() const { return messageListTexts(_messages); }

QStringList StandardSizeForm::messageTexts() const { return messageListTexts(_messages); }

// Hands out the whole draft, not the changed field; the handlers above update _draft before
// calling this.
void StandardGroupForm::changed() {
    if (onChange) {
        onChange(_draft);
    }
}

// Diagram, weight and price query are worked out once from the given draft. Edits are reported but
// do not refresh them here.
StandardSizeForm::StandardSizeForm(const Standard& draft, SizeFormContext context, QWidget* parent)
    : QWidget(parent), _draft(draft), _context(std::move(context)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(uiPx(8));
    // A standard without a cross-section picture gets no frame at all.
    if (std::optional<SectionDiagram> picture = StandardCrossSection(draft)) {
        auto* frame = new QFrame(this);
        frame->setObjectName("sectionDiagramBox");
        frame->setFrameShape(QFrame::StyledPanel);
        auto* row = new QHBoxLayout(frame);
        _diagram = new SectionDiagramView(std::move(*picture), frame);
        row->addStretch(1);
        row->addWidget(_diagram, 6);  // three quarters of the width
        row->addStretch(1);
        column->addWidget(frame);
    }
    QGroupBox* dimensions = framed(uiText("catalog.legendDimension"), this);
    addDimensions(dimensions);
    column->addWidget(dimensions);

    const Vec3& s = draft.size;
    // The weight can be edited only when all three sizes are above zero; a NaN size fails the
    // comparison as well.
    const bool sized = s.x > 0 && s.y > 0 && s.z > 0;
    const double grams = standardWeight(_context.groupSpecificGravity, draft);
    // The unit follows the weight, so step, suffix and displayed figure must come from the same
    // spec.
    const UnitFieldSpec spec = weightFieldSpec(grams);
    NumberFieldOptions weightOptions;
    weightOptions.step = spec.step;
    weightOptions.suffix = QString::fromStdString(spec.suffix);
    weightOptions.hint = uiText("catalog.fieldWeightHelper");
    _weight = new LabeledNumberField(uiText("catalog.fieldWeight"), spec.display, weightOptions, this);
    _weight->setEnabled(!_context.readOnly && sized);
    _weight->onChange = [this](double typed) {
        if (onWeight) {
            // The figure goes out as typed, without conversion to grams and without a changed
            // standard; turning it into one is left to the receiver.
            onWeight(typed);
        }
    };
    column->addWidget(_weight);

    NumberFieldOptions priceOptions;
    const int decimals = currencyDecimals(_context.region);
    // One step is the currency's smallest unit: two decimals give 0.01, none give 1. The number
    // field derives its decimals from this step.
    priceOptions.step = decimals == 0 ? 1 : std::pow(10, -decimals);
    priceOptions.prefix = QString::fromStdString(currencySymbol(_context.region));
    _price = new LabeledNumberField(uiText("catalog.fieldUnitPrice"), draft.unitPrice, priceOptions, this);
    _price->setEnabled(!_context.readOnly);
    _price->onChange = [this](double price) {
        // As with the lengths, the price goes into a copy of the draft and _draft itself stays
        // unchanged.
        Standard next = _draft;
        next.unitPrice = price;
        if (onChange) {
            onChange(next);
        }
    };
    column->addWidget(_price);

    auto* lookup = new QToolButton(this);
    lookup->setObjectName("priceLookup");
    lookup->setText(uiText("catalog.priceLookup"));
    lookup->setIcon(mdiButtonIcon("magnify", uiPx(16), {uiColor("fg-primary"), {}, {}}));
    lookup->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    lookup->setPopupMode(QToolButton::InstantPopup);
    const std::optional<std::string> query = priceSearchQuery(_context.groupName, draft.size);
    // Without a query there is nothing to search for, so the button is disabled and gets no menu.
    lookup->setEnabled(!_context.readOnly && query.has_value());
    if (query) {
        // The button is the menu's parent because setMenu does not take ownership.
        auto* menu = new QMenu(lookup);
        for (const LabeledOption& site : PRICE_SEARCH_SITES()) {
            const std::string id(site.value);
            // The site id and the query are captured as copies, since the action runs long after
            // this constructor has returned.
            menu->addAction(uiText(site.labelKey), this, [this, id, q = *query] {
                if (onPriceSearch) {
                    onPriceSearch(id, q);
                }
            });
        }
        menu->addSeparator();
        QAction* line = menu->addAction(uiText("catalog.priceLookupQueryLabel", {{"query", *query}}));
        // Shows the user what will be searched for; disabled, as it is not a choice.
        line->setEnabled(false);
        lookup->setMenu(menu);
    }
    _lookup = lookup;
    column->addWidget(lookup, 0, Qt::AlignLeft);
    _messages = makeMessageList(this);
    fillMessageList(_messages, _context.messages);
    column->addWidget(_messages);
    column->addStretch(1);
}

// Finds a length field by its label key, not by the translated text. Keys the current type does
// not use give null, so callers must check. Weight and price are not in this list.
LabeledNumberField* StandardSizeForm::field(std::string_view labelKey) const {
    for (const auto& [key, f] : _fields) {
        if (key == labelKey) {
            return f;
        }
    }
    return nullptr;
}

// Adds one length field and records it for field(). The box must already have a layout, and
// _context must be set, as its read-only flag is used here. `set` names the part of the standard
// that the field writes.
LabeledNumberField* StandardSizeForm::addLength(QWidget* box, std::string_view labelKey,
                                                const QString& label, std::optional<double> value,
                                                std::function<void(Standard&, double)> set, double step) {
    NumberFieldOptions options;
    options.lengthMode = true;
    options.step = step;
    auto* f = new LabeledNumberField(label, value, options, box);
    f->setEnabled(!_context.readOnly);
    f->onChange = [this, set = std::move(set)](double metres) {
        // The setter works on a fresh copy of _draft, so a report holds this one change on top of
        // the draft the form keeps.
        Standard next = _draft;
        set(next, metres);
        if (onChange) {
            onChange(next);
        }
    };
    box->layout()->addWidget(f);
    _fields.emplace_back(std::string(labelKey), f);
    return f;
}

// Chooses the fields by type. The same label key can stand for different axes: the thickness is
// size.y for wire mesh but size.z for a round board. New fields need the axis checked, not just
// the label.
void StandardSizeForm::addDimensions(QWidget* box) {
    const Standard& d = _draft;
    const std::string& type = d.targetType;
    auto text = [](std::string_view key) { return uiText(key); };
    auto setX = [](Standard& s, double v) { s.size.x = v; };
    auto setY = [](Standard& s, double v) { s.size.y = v; };
    auto setZ = [](Standard& s, double v) { s.size.z = v; };
    // Round sections have one diameter field, read from x and written to both x and y so that the
    // two stay equal.
    auto setXY = [](Standard& s, double v) { s.size.x = v, s.size.y = v; };
    const char* LENGTH = "catalog.fieldLength";
    if (type == "tube") {
        addLength(box, "catalog.fieldOuterDiameter", text("catalog.fieldOuterDiameter"), d.size.x, setXY);
        addLength(box, LENGTH, text(LENGTH), d.size.z, setZ);
        addLength(box, "catalog.fieldWallThickness", text("catalog.fieldWallThickness"), d.tubeThickness,
                  [](Standard& s, double v) { s.tubeThickness = v; });
    } else if (type == "waveBoard") {
        addLength(box, "catalog.fieldWidth", text("catalog.fieldWidth"), d.size.x, setX);
        addLength(box, LENGTH, text(LENGTH), d.size.z, setZ);
        // Uses the finer step of 0.01, so this field gets two decimals.
        addLength(box, "catalog.fieldSheetThickness", text("catalog.fieldSheetThickness"), d.waveThickness,
                  [](Standard& s, double v) { s.waveThickness = v; }, 0.01);
    } else if (type == "wireMesh") {
        addLength(box, "catalog.fieldWidth", text("catalog.fieldWidth"), d.size.x, setX);
        addLength(box, "catalog.fieldThickness", text("catalog.fieldThickness"), d.size.y, setY);
        addLength(box, LENGTH, text(LENGTH), d.size.z, setZ);
        addLength(box, "catalog.fieldMeshCell", text("catalog.fieldMeshCell"), d.wireMeshCellSize,
                  [](Standard& s, double v) { s.wireMeshCellSize = v; });
    } else if (type == "steelProfile") {
        // A flat bar has no height field: its height is its wall thickness. An unset shape does
        // not count as a flat bar and keeps the height field.
        const bool flatBar = d.steelShape == "flatBar";
        addLength(box, "catalog.fieldWidth", text("catalog.fieldWidth"), d.size.x, setX);
        if (!flatBar) {
            addLength(box, "catalog.fieldHeight", text("catalog.fieldHeight"), d.size.y, setY);
        }
        addLength(box, LENGTH, text(LENGTH), d.size.z, setZ);
        addLength(box, "catalog.fieldWallThickness", text("catalog.fieldWallThickness"), d.steelThickness,
                  [flatBar](Standard& s, double v) {
                      s.steelThickness = v;
                      // Keeps height and thickness equal for a flat bar: typing 0.005 sets both
                      // steelThickness and size.y to 0.005.
                      if (flatBar) {
                          s.size.y = v;
                      }
                  });
    } else if (type == "cylinder" || type == "roundBoard") {
        addLength(box, "catalog.fieldDiameter", text("catalog.fieldDiameter"), d.size.x, setXY);
        if (type == "cylinder") {
            addLength(box, LENGTH, text(LENGTH), d.size.z, setZ);
        } else {
            addLength(box, "catalog.fieldThickness", text("catalog.fieldThickness"), d.size.z, setZ);
        }
    } else {
        // The remaining types edit the three axes directly. The axis letter is added to the
        // visible label only; field() still looks up the plain key.
        const std::array<std::string_view, 3> keys = sizeFieldLabelKeys(type);
        addLength(box, keys[0], text(keys[0]) + " (x)", d.size.x, setX);
        addLength(box, keys[1], text(keys[1]) + " (y)", d.size.y, setY);
        addLength(box, keys[2], text(keys[2]) + " (z)", d.size.z, setZ);
    }
}

}  // namespace tevro
