// The deflection calculator: support and load case, span, load, section and
// species, the computed sag against span / 240, and a drawing of the bent
// beam. The values stay while the program runs; the sizes of one selected
// board or lumber are taken over at each opening.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "core/motion/deflection.h"

class QComboBox;
class QLabel;
class QVariantAnimation;

namespace tevro {

class AppDialogStore;
class IconButton;
class MdiIcon;
class Modal;
class NumberInput;
class SegmentedControl;
struct ObjectRecord;

// The bent beam in a 420 x 180 view, drawn at the widget's width.
class DeflectionDiagram : public QWidget {
    Q_OBJECT
  public:
    explicit DeflectionDiagram(QWidget* parent = nullptr);
    void setBeam(BeamSupport support, BeamLoad load, double deflectionMm, double spanMm,
                 bool exceeded);
    double sagPx() const { return _sag; }
    // The beam as drawn now: on a change it eases from the old line to the new
    // one over BEAM_EASE_MS.
    const std::vector<DiagramPoint>& shownBeam() const { return _shown; }
    static constexpr int BEAM_EASE_MS = 250;
    // The easing, for stepping it by hand.
    QVariantAnimation* beamEase() const { return _ease; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    BeamSupport _support = BeamSupport::Simple;
    BeamLoad _load = BeamLoad::Point;
    double _sag = 0;
    bool _exceeded = false;
    std::vector<DiagramPoint> _from;
    std::vector<DiagramPoint> _to;
    std::vector<DiagramPoint> _shown;
    QVariantAnimation* _ease = nullptr;
};

struct DeflectionServices {
    AppDialogStore& dialogs;
    // The records of the selected objects.
    std::function<std::vector<const ObjectRecord*>()> selection;
    // The interface language at start-up, for the defaults.
    std::string language;
};

class DeflectionDialog : public QWidget {
    Q_OBJECT
  public:
    DeflectionDialog(DeflectionServices services, QWidget* window);
    ~DeflectionDialog() override;

    void setVisible(bool visible) override;

    const DeflectionInput& input() const { return _input; }
    int speciesIndex() const { return _species; }
    QString resultText() const;
    QString allowableText() const;
    QString badgeText() const;  // empty without a badge
    bool exceeded() const;

    void chooseSupport(BeamSupport support);
    void chooseLoad(BeamLoad load);
    void setLengthMm(double mm);
    void setLoadKg(double kg);
    void setWidthMm(double mm);
    void setThicknessMm(double mm);
    void swapSection();
    void chooseSpecies(int index);
    void setYoungGpa(double gpa);

    Modal* modal() const;
    QComboBox* speciesList() const { return _speciesBox; }
    NumberInput* youngInput() const { return _youngInput; }
    DeflectionDiagram* diagram() const { return _diagram; }

  private:
    void build();
    void refresh();

    DeflectionServices _services;
    QPointer<Modal> _modal;
    DeflectionInput _input;
    int _species = DEFAULT_SPECIES_INDEX;
    DeflectionDiagram* _diagram = nullptr;
    SegmentedControl* _supportChoice = nullptr;
    SegmentedControl* _loadChoice = nullptr;
    NumberInput* _lengthInput = nullptr;
    NumberInput* _loadInput = nullptr;
    QLabel* _loadUnit = nullptr;
    NumberInput* _widthInput = nullptr;
    NumberInput* _thicknessInput = nullptr;
    QComboBox* _speciesBox = nullptr;
    NumberInput* _youngInput = nullptr;
    QLabel* _result = nullptr;
    QLabel* _allowable = nullptr;
    QWidget* _badge = nullptr;
    MdiIcon* _badgeIcon = nullptr;
    QLabel* _badgeText = nullptr;
};

}  // namespace tevro
