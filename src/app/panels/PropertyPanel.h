// The editor of the current selection in the side panel's design region: the
// active paint's view, the selected folder, the primary object's sections, or
// a hint that nothing is selected. It keeps no document state; it shows what
// the stores hold and re-renders when they change.
#pragma once

#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/panels/PropertyPanelServices.h"
#include "core/base/Subscription.h"
#include "core/base/prefs/SettingsStore.h"

class QLabel;
class QVBoxLayout;

namespace tevro {

struct DesignStores;
class LeftPanelStore;
class PatternImportDialog;
class PropertyEditor;
class SceneSink;

enum class PropertyView { Paint, Folder, Object, Hint };

class PropertyPanel : public QWidget {
    Q_OBJECT
  public:
    PropertyPanel(DesignStores& design, SceneSink& scene, LeftPanelStore& leftPanel,
                  SettingsStore& settings, PropertyPanelServices hooks = {},
                  QWidget* parent = nullptr);
    ~PropertyPanel() override;

    PropertyEditor& editor() { return *_editor; }
    PropertyView view() const { return _view; }
    // The widget of the current view.
    QWidget* content() const { return _content; }
    // Builds the view now instead of on the next turn of the event loop.
    void renderNow();
    bool isPatternImportOpen() const { return _patternImportOpen; }
    PatternImportDialog* patternImport() const { return _patternImport; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void scheduleRender();
    bool hasFocusInContent() const;
    PropertyView chooseView() const;
    QWidget* makeObjectView();
    QWidget* makeHint(const QString& text);
    void addHeaderBlocks(QVBoxLayout& column);
    void openPatternImport();

    DesignStores& _design;
    LeftPanelStore& _leftPanel;
    SettingsStore& _settings;
    PropertyPanelServices _hooks;
    std::unique_ptr<PropertyEditor> _editor;
    QVBoxLayout* _layout = nullptr;
    QWidget* _content = nullptr;
    PropertyView _view = PropertyView::Hint;
    bool _renderPending = false;
    bool _pressInside = false;
    bool _renderAfterRelease = false;
    bool _patternImportOpen = false;
    PatternImportDialog* _patternImport = nullptr;
    std::map<std::string, bool> _openStates;
    std::map<QString, int> _textAreaHeights;
    // The store fields last seen, to re-render only when one of them changes.
    std::vector<std::string> _seenSelection;
    std::optional<std::string> _seenPrimary;
    std::optional<int> _seenFolder;
    // The selection the shown view was built for.
    std::vector<std::string> _shownSelection;
    std::optional<std::string> _shownPrimary;
    std::optional<int> _shownFolder;
    AnnotationBillboardMode _seenBillboard{};
    UnitMode _seenLengthUnit{};
    UnitMode _seenWeightUnit{};
    std::vector<Subscription> _subscriptions;
};

}  // namespace tevro
