// The deflection dialog: the diagram, the fields and the results, recomputed
// on every change.
#include "app/motion/DeflectionDialog.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

#include "app/panels/Button.h"
#include "app/panels/IconButton.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/Modal.h"
#include "app/panels/NumberInput.h"
#include "app/panels/SegmentedControl.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/base/i18n/I18n.h"
#include "core/project/AppDialogStore.h"
#include "core/records/units.h"

namespace tevro {

namespace {

// Every coordinate paintEvent uses after its transform is in this fixed 420 x 180 space, including
// bare numbers such as 48, 92, 25 and 40. The transform fits the space to the widget, so changing
// either size means moving those numbers too.
constexpr double VIEW_WIDTH = 420;
constexpr double VIEW_HEIGHT = 180;

// The fallback counts only when the theme yields no valid colour for the token, so callers can use
// the result without checking it.
QColor tokenOr(std::string_view token, const char* fallback) {
    const QColor c = uiColor(token);
    return c.isValid() ? c : QColor(fallback);
}

// Needs `from` and `to` to differ: with zero length the division below has no direction to give.
// The pen supplies both the line and the head colour.
void arrow(QPainter& p, QPointF from, QPointF to) {
    p.drawLine(from, to);
    // A 6 x 6 head pointing along the line, its tip on `to`.
    const QPointF dir = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    // The direction turned by a quarter, used to spread the back of the head. For a line from
    // (210, 25) down to (210, 86), dir is (0, 1) and side is (-1, 0), so the head is (210, 86),
    // (207, 80), (213, 80).
    const QPointF side(-dir.y(), dir.x());
    QPolygonF head;
    head << to << to - dir * 6 + side * 3 << to - dir * 6 - side * 3;
    // The fill is needed for the head alone; restoring the painter leaves the caller's brush as it
    // was.
    p.save();
    p.setBrush(p.pen().color());
    p.drawPolygon(head);
    p.restore();
}

}  // namespace

DeflectionDiagram::DeflectionDiagram(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // paintEvent starts its path at the first shown point, so the line has to be filled in before
    // the first setBeam.
    _shown = deflectionPoints(_support, _load, _sag);
    _ease = new QVariantAnimation(this);
    _ease->setDuration(BEAM_EASE_MS);
    // The animation runs a plain share from 0 to 1, not a position. The handler below uses it to
    // blend the points of _from and _to.
    _ease->setStartValue(0.0);
    _ease->setEndValue(1.0);
    // The browser's "ease" curve, which the line was first drawn with.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1), QPointF(1, 1));
    _ease->setEasingCurve(curve);
    connect(_ease, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double t = value.toDouble();
        // Ending on a copy of _to matters because setBeam later compares _shown with its target
        // exactly, and a blended value could be off by rounding. Lists of different length cannot
        // be paired point by point, so they jump straight to the target.
        if (t >= 1 || _from.size() != _to.size()) {
            _shown = _to;
            update();
            return;
        }
        _shown.resize(_to.size());
        for (std::size_t i = 0; i < _shown.size(); ++i) {
            // A straight blend: a point going from y 70 to y 90 stands at 80 when t is 0.5.
            _shown[i].x = _from[i].x + (_to[i].x - _from[i].x) * t;
            _shown[i].y = _from[i].y + (_to[i].y - _from[i].y) * t;
        }
        update();
    });
}

// Takes over the new beam and moves the line towards it. Calling it again with the same values is
// harmless: the target then matches and a running ease goes on undisturbed.
void DeflectionDiagram::setBeam(BeamSupport support, BeamLoad load, double deflectionMm,
                                double spanMm, bool exceeded) {
    _support = support;
    _load = load;
    // An infinite or undefined deflection is drawn as if it were 0, so no such number reaches the
    // painter through the sag.
    _sag = deflectionSagPx(std::isfinite(deflectionMm) ? deflectionMm : 0, spanMm);
    _exceeded = exceeded;
    std::vector<DiagramPoint> target = deflectionPoints(_support, _load, _sag);
    const bool easing = _ease->state() == QAbstractAnimation::Running;
    // While easing, _shown is only a point on the way, so the new target is compared with where
    // the line is heading. Comparing with _shown would restart the ease at each refresh.
    if (target != (easing ? _to : _shown)) {
        _ease->stop();
        if (isVisible()) {
            // Starting from what is on screen lets a change in the middle of an ease carry on from
            // there without a jump. It has to be a copy, since the animation overwrites _shown.
            _from = _shown;
            _to = std::move(target);
            _ease->start();
        } else {
            // Nobody sees the movement of a hidden diagram, so it takes the final line at once.
            _shown = std::move(target);
        }
    }
    // Needed even when the points are unchanged, since the exceeded flag alone changes the beam's
    // colour.
    update();
}

int DeflectionDiagram::heightForWidth(int width) const {
    // Keeps the 420 : 180 proportion but never asks for more than 180: a width of 210 gives 90,
    // while 840 would give 360 and is cut to 180.
    return std::min(int(VIEW_HEIGHT), int(std::lround(width * VIEW_HEIGHT / VIEW_WIDTH)));
}

QSize DeflectionDiagram::sizeHint() const {
    return {int(VIEW_WIDTH), int(VIEW_HEIGHT)};
}

void DeflectionDiagram::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = tokenOr("accent", "#0284c7");
    p.setPen(Qt::NoPen);
    QColor tint = accent;
    tint.setAlphaF(0.06);
    p.setBrush(tint);
    // Drawn before the transform, so the tinted panel fills the whole widget even where the
    // diagram leaves a margin.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // The smaller ratio keeps the drawing whole and undistorted, and the translation centres it.
    // At 600 x 180 the ratios are about 1.43 and 1, so the scale is 1 and 90 pixels stay free on
    // each side.
    const double scale = std::min(width() / VIEW_WIDTH, height() / VIEW_HEIGHT);
    p.translate((width() - VIEW_WIDTH * scale) / 2, (height() - VIEW_HEIGHT * scale) / 2);
    p.scale(scale, scale);

    QColor muted = tokenOr("fg-muted", "#888888");
    muted.setAlphaF(0.5);
    QPen dashed(muted, 1);
    dashed.setDashPattern({4, 4});
    p.setPen(dashed);
    const double left = DEFLECTION_BEAM_LEFT;
    const double right = DEFLECTION_BEAM_LEFT + DEFLECTION_BEAM_LENGTH;
    const double base = DEFLECTION_BASELINE_Y;
    // The dashed line marks the unloaded beam, against which the sag can be read.
    p.drawLine(QPointF(left, base), QPointF(right, base));

    // The line comes from _shown, which may be in the middle of an ease, whereas the supports and
    // arrows below follow the new state at once.
    const std::vector<DiagramPoint>& points = _shown;
    QPainterPath beam;
    beam.moveTo(points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i) {
        beam.lineTo(points[i].x, points[i].y);
    }
    QPen beamPen(_exceeded ? tokenOr("severity-warning-bg", "#f2a900") : accent, 5);
    beamPen.setCapStyle(Qt::RoundCap);
    p.setPen(beamPen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(beam);

    p.setPen(QPen(accent, 1.5));
    if (_support == BeamSupport::Simple) {
        // Each pin is a triangle with its tip at a beam end on the baseline, 20 wide and 16 high,
        // standing on a slightly wider ground line.
        for (double x : {left, right}) {
            QPolygonF pin;
            pin << QPointF(x, base) << QPointF(x - 10, base + 16) << QPointF(x + 10, base + 16);
            QColor fill = accent;
            fill.setAlphaF(0.15);
            p.setBrush(fill);
            p.drawPolygon(pin);
            p.drawLine(QPointF(x - 13, base + 16), QPointF(x + 13, base + 16));
        }
        p.setBrush(Qt::NoBrush);
    } else {
        // The cantilever is clamped at its left end only: a wall line with slanted hatching on the
        // side away from the beam.
        p.drawLine(QPointF(left, 48), QPointF(left, 92));
        for (double y : {48, 55, 62, 69, 76, 83, 90}) {
            p.drawLine(QPointF(left, y), QPointF(left - 8, y + 8));
        }
    }

    p.setPen(QPen(tokenOr("fg-secondary", "#555555"), 1.5));
    // t is the share of the beam's length from the left. The tip follows the sagging beam and
    // stops 4 units above its centre line; the beam's pen is 5 wide, so 2.5 of those are beam.
    const auto arrowAt = [&](double t, double fromY) {
        const double x = left + DEFLECTION_BEAM_LENGTH * t;
        const double beamY = base + deflectionShape(_support, _load, t) * _sag;
        arrow(p, QPointF(x, fromY), QPointF(x, beamY - 4));
    };
    if (_load == BeamLoad::Point) {
        // A point load sits at mid-span between two pins, but at the free right end of a
        // cantilever.
        arrowAt(_support == BeamSupport::Simple ? 0.5 : 1, 25);
    } else {
        for (double t : {0.1, 0.275, 0.45, 0.625, 0.8}) {
            arrowAt(t, 40);
        }
    }
}

// This widget has no size and draws nothing; it carries the shown state and the input, while all
// the controls live in the modal. build() must run before refresh(), which writes to the controls
// that build() creates.
DeflectionDialog::DeflectionDialog(DeflectionServices services, QWidget* window)
    : QWidget(window), _services(std::move(services)) {
    setFixedSize(0, 0);
    const DeflectionDefaults defaults = deflectionDefaults(_services.language);
    // The values are matched to the fields by position: length, load, width, thickness, Young's
    // modulus, support, load type. Reordering the struct would silently mix up the numbers.
    _input = {defaults.lengthMm, defaults.loadKg, DEFAULT_WIDTH_MM, DEFAULT_THICKNESS_MM,
              WOOD_SPECIES_YOUNG()[DEFAULT_SPECIES_INDEX].youngGpa, BeamSupport::Simple,
              BeamLoad::Point};
    ModalOptions options;
    options.title = uiText("deflection.title");
    options.size = ModalOptions::Size::Wide;
    _modal = new Modal(window, options);
    // Closing goes through the dialog store, just as the Close button does, so the store learns of
    // it; nothing here hides the widget directly.
    _modal->onClose = [this] { _services.dialogs.closeDeflection(); };
    build();
    refresh();
}

DeflectionDialog::~DeflectionDialog() {
    // The modal was created on the window, not on this widget, so it would not go away with it.
    // Its callbacks hold `this` and must not outlive the dialog.
    delete _modal.data();
}

Modal* DeflectionDialog::modal() const {
    return _modal.data();
}

// Ties the modal to this widget's visibility: showing opens it and hiding closes it.
void DeflectionDialog::setVisible(bool visible) {
    QWidget::setVisible(visible);
    // Sizes are taken from the selection only on the step from closed to open, so showing an open
    // dialog again keeps what the user typed. Without a selection callback or usable sizes the
    // previous values stay; load and wood are kept in either case.
    if (visible && !_modal->isOpen() && _services.selection) {
        if (const auto sizes = deflectionSizesFromSelection(_services.selection())) {
            _input.lengthMm = sizes->lengthMm;
            _input.widthMm = sizes->widthMm;
            _input.thicknessMm = sizes->thicknessMm;
            refresh();
        }
    }
    _modal->setOpen(visible);
}

// Creates the controls and wires them up, but leaves their values to refresh(). The callbacks go
// through the same setters as any other caller, so limits and recalculation are in one place.
void DeflectionDialog::build() {
    QVBoxLayout* body = _modal->bodyLayout();
    _diagram = new DeflectionDiagram(_modal->body());
    body->addWidget(_diagram);

    auto* choices = new QHBoxLayout;
    _supportChoice = new SegmentedControl(
        {{"simple", uiText("deflection.supportSimple")},
         {"cantilever", uiText("deflection.supportCantilever")}},
        uiText("deflection.support"), SegmentedControl::Size::Medium, _modal->body());
    _supportChoice->onChange = [this](const QString& v) {
        chooseSupport(v == "cantilever" ? BeamSupport::Cantilever : BeamSupport::Simple);
    };
    _loadChoice = new SegmentedControl(
        {{"point", uiText("deflection.loadPoint")},
         {"distributed", uiText("deflection.loadDistributed")}},
        uiText("deflection.load"), SegmentedControl::Size::Medium, _modal->body());
    _loadChoice->onChange = [this](const QString& v) {
        chooseLoad(v == "distributed" ? BeamLoad::Distributed : BeamLoad::Point);
    };
    choices->addWidget(_supportChoice);
    choices->addWidget(_loadChoice);
    choices->addStretch(1);
    body->addLayout(choices);

    auto* grid = new QGridLayout;
    // Adding at rowCount() opens a new row, after which rowCount() - 1 is the index of that row;
    // the caller puts its field there in column 1.
    const auto label = [&](const char* key) {
        auto* l = new QLabel(uiText(key), _modal->body());
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, grid->rowCount(), 0);
        return grid->rowCount() - 1;
    };
    // The field works in metres and the dialog in millimetres, so 0.25 from the field reaches the
    // setter as 250. The lower limit of 0.001 m is the same 1 mm that the setters enforce.
    const auto lengthField = [&](double stepMm, std::function<void(double)> setMm) {
        auto* input = new NumberInput(_modal->body());
        input->setLengthMode(true);
        input->setStep(stepMm);
        input->setRange(0.001, NO_UPPER_BOUND);
        // setMm is captured by value because the callback lives on long after this helper has
        // returned.
        input->onChange = [setMm](double metres) { setMm(metres * 1000); };
        return input;
    };

    int row = label("deflection.length");
    _lengthInput = lengthField(10, [this](double mm) { setLengthMm(mm); });
    _lengthInput->setAccessibleLabel(uiText("deflection.length"));
    grid->addWidget(_lengthInput, row, 1, Qt::AlignLeft);

    row = label("deflection.load");
    auto* loadRow = new QHBoxLayout;
    _loadInput = new NumberInput(_modal->body());
    _loadInput->setInteger(false);
    _loadInput->setStep(1);
    _loadInput->setRange(0, NO_UPPER_BOUND);
    _loadInput->setAccessibleLabel(uiText("deflection.load"));
    // The field shows the user's weight unit; the input is kept in kilograms, so the value is
    // converted on the way in and back again in refresh().
    _loadInput->onChange = [this](double shown) { setLoadKg(displayWeightToKg(shown)); };
    loadRow->addWidget(_loadInput);
    _loadUnit = new QLabel(QString::fromStdString(weightUnitLabel()), _modal->body());
    loadRow->addWidget(_loadUnit);
    loadRow->addStretch(1);
    grid->addLayout(loadRow, row, 1);

    row = label("deflection.section");
    auto* sectionRow = new QHBoxLayout;
    _widthInput = lengthField(1, [this](double mm) { setWidthMm(mm); });
    _widthInput->setAccessibleLabel(uiText("deflection.width"));
    _thicknessInput = lengthField(1, [this](double mm) { setThicknessMm(mm); });
    _thicknessInput->setAccessibleLabel(uiText("deflection.thickness"));
    sectionRow->addWidget(_widthInput);
    sectionRow->addWidget(new QLabel(uiText("deflection.width"), _modal->body()));
    sectionRow->addWidget(_thicknessInput);
    sectionRow->addWidget(new QLabel(uiText("deflection.thickness"), _modal->body()));
    auto* swap = new IconButton(mdiIconPath("swap-horizontal"), IconButton::Size::Md, _modal->body());
    swap->setAccessibleName(uiText("deflection.swap"));
    swap->setToolTip(uiText("deflection.swap"));
    connect(swap, &QAbstractButton::clicked, this, &DeflectionDialog::swapSection);
    sectionRow->addWidget(swap);
    sectionRow->addStretch(1);
    grid->addLayout(sectionRow, row, 1);

    row = label("deflection.speciesLabel");
    _speciesBox = new QComboBox(_modal->body());
    for (const WoodSpecies& s : WOOD_SPECIES_YOUNG()) {
        _speciesBox->addItem(uiText(s.labelKey));
    }
    _speciesBox->setAccessibleName(uiText("deflection.speciesLabel"));
    // activated fires only on a choice by the user. setCurrentIndex in refresh() therefore does
    // not lead back into chooseSpecies, which would replace the modulus and refresh again.
    connect(_speciesBox, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { chooseSpecies(index); });
    grid->addWidget(_speciesBox, row, 1, Qt::AlignLeft);

    row = label("deflection.young");
    auto* youngRow = new QHBoxLayout;
    _youngInput = new NumberInput(_modal->body());
    _youngInput->setInteger(false);
    _youngInput->setStep(0.1);
    // The limit and the step of 0.1 match the rounding and the minimum in setYoungGpa.
    _youngInput->setRange(0.1, NO_UPPER_BOUND);
    _youngInput->setUnit("GPa");
    _youngInput->setAccessibleLabel(uiText("deflection.young"));
    _youngInput->onChange = [this](double gpa) { setYoungGpa(gpa); };
    youngRow->addWidget(_youngInput);
    youngRow->addStretch(1);
    grid->addLayout(youngRow, row, 1);
    grid->setColumnStretch(1, 1);
    body->addLayout(grid);

    auto* rule = new QFrame(_modal->body());
    rule->setFrameShape(QFrame::HLine);
    body->addWidget(rule);
    auto* results = new QGridLayout;
    results->addWidget(new QLabel(uiText("deflection.result"), _modal->body()), 0, 0);
    _result = new QLabel(_modal->body());
    results->addWidget(_result, 0, 1);
    results->addWidget(new QLabel(uiText("deflection.allowable"), _modal->body()), 1, 0);
    _allowable = new QLabel(_modal->body());
    results->addWidget(_allowable, 1, 1);
    results->setColumnStretch(1, 1);
    body->addLayout(results);

    _badge = new QFrame(_modal->body());
    auto* badgeRow = new QHBoxLayout(_badge);
    _badgeIcon = new MdiIcon({}, 1, _badge);
    _badgeIcon->setPixelSize(18);
    _badgeText = new QLabel(_badge);
    _badgeText->setWordWrap(true);
    badgeRow->addWidget(_badgeIcon);
    badgeRow->addWidget(_badgeText, 1);
    body->addWidget(_badge);

    auto* note = new QLabel(uiText("deflection.note"), _modal->body());
    note->setWordWrap(true);
    note->setStyleSheet("color: palette(mid); font-size: 11px;");
    body->addWidget(note);
    auto* close = new Button(uiText("common.close"), Button::Variant::Default);
    connect(close, &QPushButton::clicked, this, [this] { _services.dialogs.closeDeflection(); });
    body->addWidget(close, 0, Qt::AlignRight);
}

// Computed afresh from the input, as are the result texts below, so the answer does not depend on
// what the labels currently show.
bool DeflectionDialog::exceeded() const {
    const DeflectionResult r = computeDeflection(_input);
    return allowableDeflection(r.deflectionMm, _input.lengthMm).exceeds;
}

QString DeflectionDialog::resultText() const {
    return QString::fromStdString(
        formatDeflectionMm(computeDeflection(_input).deflectionMm, resolveLengthUnit()));
}

QString DeflectionDialog::allowableText() const {
    const DeflectionResult r = computeDeflection(_input);
    return QString::fromStdString(formatDeflectionMm(
        allowableDeflection(r.deflectionMm, _input.lengthMm).allowableMm, resolveLengthUnit()));
}

QString DeflectionDialog::badgeText() const {
    // isHidden() reports only the badge's own hiding, so the text is still returned while the
    // modal around it is closed. isVisible() would be false then.
    return _badge->isHidden() ? QString() : _badgeText->text();
}

// The one place where the state reaches the controls. Every setter changes _input and then calls
// this, so a value that was limited or rounded also appears corrected in its field.
void DeflectionDialog::refresh() {
    const DeflectionResult r = computeDeflection(_input);
    const AllowableDeflection a = allowableDeflection(r.deflectionMm, _input.lengthMm);
    _supportChoice->setValue(_input.support == BeamSupport::Simple ? "simple" : "cantilever");
    _loadChoice->setValue(_input.load == BeamLoad::Point ? "point" : "distributed");
    _lengthInput->setValue(_input.lengthMm / 1000);
    // Rounded to two decimals for display only, so 22.0462 shows as 22.05 while _input keeps the
    // exact weight.
    _loadInput->setValue(std::round(kgToDisplayWeight(_input.loadKg) * 100) / 100);
    _loadUnit->setText(QString::fromStdString(weightUnitLabel()));
    _widthInput->setValue(_input.widthMm / 1000);
    _thicknessInput->setValue(_input.thicknessMm / 1000);
    _speciesBox->setCurrentIndex(_species);
    _youngInput->setValue(_input.youngGpa);

    const QColor accent = tokenOr("accent", "#0284c7");
    const QColor error = tokenOr("severity-error-bg", "#d83b01");
    _result->setText(resultText());
    _result->setStyleSheet(QString("font-size: 22px; font-weight: 700; color: %1;")
                               .arg((a.exceeds ? error : accent).name()));
    _allowable->setText(allowableText());
    _allowable->setStyleSheet("font-size: 14px;");
    const bool finite = std::isfinite(r.deflectionMm);
    // Without a finite deflection there is no verdict to give, so the badge disappears instead of
    // claiming success or warning.
    _badge->setVisible(finite);
    if (finite) {
        const char* kind = a.exceeds ? "warning" : "success";
        // QLabel is a QFrame too, so this rule also colours the text inside the badge.
        _badge->setStyleSheet(QString("QFrame { background: %1; color: %2; border-radius: 6px; }")
                                  .arg(tokenOr(std::string("severity-") + kind + "-bg", "#eeeeee").name(),
                                       tokenOr(std::string("severity-") + kind + "-fg", "#333333").name()));
        _badgeIcon->setPath(mdiIconPath(a.exceeds ? "alert-outline" : "check-circle-outline"));
        _badgeText->setText(uiText(a.exceeds ? "deflection.warning" : "deflection.ok"));
        _badge->setAccessibleDescription(a.exceeds ? "alert" : "status");
    }
    // The raw deflection is passed on even when it is not finite; setBeam deals with that case.
    _diagram->setBeam(_input.support, _input.load, r.deflectionMm, _input.lengthMm, a.exceeds);
}

void DeflectionDialog::chooseSupport(BeamSupport support) {
    _input.support = support;
    refresh();
}

void DeflectionDialog::chooseLoad(BeamLoad load) {
    _input.load = load;
    refresh();
}

void DeflectionDialog::setLengthMm(double mm) {
    // At least 1 mm, which keeps the length above zero; 0 or a negative value becomes 1. Width and
    // thickness have the same floor.
    _input.lengthMm = std::max(mm, 1.0);
    refresh();
}

void DeflectionDialog::setLoadKg(double kg) {
    // Unlike the sizes, a load of 0 is allowed; only negative values are raised.
    _input.loadKg = std::max(kg, 0.0);
    refresh();
}

void DeflectionDialog::setWidthMm(double mm) {
    _input.widthMm = std::max(mm, 1.0);
    refresh();
}

void DeflectionDialog::setThicknessMm(double mm) {
    _input.thicknessMm = std::max(mm, 1.0);
    refresh();
}

void DeflectionDialog::swapSection() {
    // Turns the board on its edge: 200 wide and 18 thick becomes 18 wide and 200 thick. Both
    // values have already passed the same limit, so none is applied here.
    std::swap(_input.widthMm, _input.thicknessMm);
    refresh();
}

void DeflectionDialog::chooseSpecies(int index) {
    // An index outside the table, such as the -1 a combo box uses for no choice, changes nothing
    // and skips the refresh.
    if (index < 0 || index >= int(WOOD_SPECIES_YOUNG().size())) {
        return;
    }
    _species = index;
    // Choosing a wood replaces any modulus typed by hand.
    _input.youngGpa = WOOD_SPECIES_YOUNG()[std::size_t(index)].youngGpa;
    refresh();
}

void DeflectionDialog::setYoungGpa(double gpa) {
    // Rounded to one decimal, then kept at 0.1 or more: 9.87 becomes 9.9, and 0.04 rounds to 0 and
    // is raised to 0.1. _species is left alone, so the box goes on showing the last chosen wood
    // beside a custom modulus.
    _input.youngGpa = std::max(std::round(gpa * 10) / 10, 0.1);
    refresh();
}

}  // namespace tevro
