// The laser export dialog: the board pieces of the cut list as a radio list, a
// zoomable preview of the chosen sheet with its statistics, the format, margin
// and kerf, and Export, which writes one SVG or DXF file. Every setting goes
// back to its default each time the dialog opens.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "app/project/FileDialogService.h"
#include "core/motion/laserExporter.h"

class QButtonGroup;
class QLabel;
class QSlider;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace tevro {

class AppDialogStore;
class Button;
class ChoiceGroup;
class LaserParamField;
class LoadingButton;
class Modal;
class NumberInput;

struct LaserExportServices {
    AppDialogStore& dialogs;
    // The pieces the cut list holds now; empty while it was never built.
    std::function<std::vector<LaserTarget>()> targets;
    // The name of the root folder, or the untitled text.
    std::function<std::string()> drawingTitle;
    // saveTextFile: text, base name, filter name, extension; the path, nothing
    // when cancelled, or an error.
    std::function<void(const std::string& text, const std::string& baseName,
                       const std::string& filterName, const std::string& extension,
                       FileAnswer<std::string> done)>
        save;
};

inline constexpr double LASER_PREVIEW_ZOOM_MIN = 0.5;
inline constexpr double LASER_PREVIEW_ZOOM_MAX = 4;
inline constexpr double LASER_PREVIEW_ZOOM_STEP = 0.1;

// The sheet drawn from its shapes with cosmetic strokes; Ctrl + wheel and the
// buttons zoom, dragging pans, the plain wheel scrolls.
class LaserPreview : public QWidget {
    Q_OBJECT
  public:
    explicit LaserPreview(QWidget* parent = nullptr);
    void setSheet(std::vector<LaserShape> shapes, LaserSheetSize sheet);
    double zoom() const { return _zoom; }
    // Rounded to hundredths and kept within 0.5 .. 4.
    void setZoom(double zoom);
    QToolButton* zoomOutButton() const { return _zoomOut; }
    QToolButton* zoomInButton() const { return _zoomIn; }
    QToolButton* zoomResetButton() const { return _zoomReset; }
    QPointF pan() const { return _pan; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QRectF contentRect() const;
    void clampPan();
    void placeZoomBar();
    void refreshZoomBar();

    std::vector<LaserShape> _shapes;
    LaserSheetSize _sheet{1, 1};
    double _zoom = 1;
    QPointF _pan;  // scroll offset of the content, pixels
    bool _dragging = false;
    QPoint _dragStart;
    QPointF _panStart;
    QWidget* _zoomBar = nullptr;
    QToolButton* _zoomOut = nullptr;
    QToolButton* _zoomReset = nullptr;
    QToolButton* _zoomIn = nullptr;
};

class LaserExportDialog : public QWidget {
    Q_OBJECT
  public:
    LaserExportDialog(LaserExportServices services, QWidget* window);
    ~LaserExportDialog() override;

    void setVisible(bool visible) override;

    // What the dialog holds (tests and the screen read these).
    const std::vector<LaserTarget>& targets() const { return _targets; }
    int selectedIndex() const { return _selected; }
    const LaserExportParams& params() const { return _params; }
    QString format() const { return _format; }
    bool saving() const { return _saving; }
    bool emptyStateShown() const;
    bool exportEnabled() const;
    QString boardSizeText() const;
    QString partCountText() const;
    QString cutLengthText() const;
    QString overflowText() const;  // empty without overflow
    QString formatHintText() const;
    QString marginHintText() const;
    QString kerfHintText() const;

    void chooseTarget(int index);
    void chooseFormat(const QString& format);
    void setMargin(double mm);
    void setKerf(double mm);
    void exportFile();
    void cancel();

    Modal* modal() const;
    LaserPreview* preview() const { return _preview; }
    LaserParamField* marginField() const { return _margin; }
    LaserParamField* kerfField() const { return _kerf; }
    NumberInput* marginInput() const;
    NumberInput* kerfInput() const;
    QSlider* marginSlider() const;
    QSlider* kerfSlider() const;

  private:
    void build();
    QWidget* buildParams(QWidget* parent);
    QWidget* buildStats(QWidget* parent);
    void resetForOpening();
    void rebuildBoardList();
    void refresh();
    void setSaving(bool saving);
    void failSave(const std::string& reason);

    LaserExportServices _services;
    QPointer<Modal> _modal;
    QStackedWidget* _pages = nullptr;
    QVBoxLayout* _boardList = nullptr;
    QButtonGroup* _boardGroup = nullptr;
    LaserPreview* _preview = nullptr;
    QLabel* _boardSize = nullptr;
    QLabel* _partCount = nullptr;
    QLabel* _cutLength = nullptr;
    QLabel* _overflow = nullptr;
    ChoiceGroup* _formatChoice = nullptr;
    QLabel* _formatHint = nullptr;
    LaserParamField* _margin = nullptr;
    LaserParamField* _kerf = nullptr;
    Button* _cancelButton = nullptr;
    LoadingButton* _exportButton = nullptr;

    std::vector<LaserTarget> _targets;
    int _selected = -1;
    LaserExportParams _params = LASER_EXPORT_DEFAULTS;
    QString _format = "svg";
    bool _saving = false;
    LaserSheetStats _stats;
};

}  // namespace tevro
