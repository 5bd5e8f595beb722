// The sections of the property panel's object view, each built for the
// primary object from its current record; every change goes through the
// panel's editor.
#pragma once

#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/panels/PropertyPanelServices.h"
#include "core/base/prefs/SettingsStore.h"

class QObject;
class QVBoxLayout;

namespace tevro {

class BaseModel;
class PropertyEditor;
class PropertySection;

struct SectionContext {
    PropertyEditor& editor;
    const BaseModel& primary;
    std::vector<const BaseModel*> selection;
    const PropertyPanelServices& hooks;
    const SettingsState& settings;
    // Open or closed, per section's title key (so a language switch keeps
    // them), kept while the panel lives.
    std::map<std::string, bool>& openStates;
    // Heights the user dragged text areas to, per field, kept the same way.
    std::map<QString, int>& textAreaHeights;
    // The panel: answers that arrive later (file dialogs, questions) are
    // dropped once it is gone.
    QObject* panel = nullptr;
    // Opens the pattern import for the primary (a freeform 3D printer part).
    std::function<void()> openPatternImport;

    // A section titled by the text of `titleKey` whose open state survives the
    // panel's re-renders.
    PropertySection* section(const char* titleKey, bool openByDefault, bool framed = true) const;
};

// In the panel's order; each adds nothing for the types it does not serve.
void addTransformSection(QVBoxLayout& column, const SectionContext& context);
void addEdgeCutsSection(QVBoxLayout& column, const SectionContext& context);
void addRoundEdgeCutsSection(QVBoxLayout& column, const SectionContext& context);
void addCommentSection(QVBoxLayout& column, const SectionContext& context);
void addProtractorSection(QVBoxLayout& column, const SectionContext& context);
void addAnnotationSection(QVBoxLayout& column, const SectionContext& context);
void addDimensionSection(QVBoxLayout& column, const SectionContext& context);
void addPictureSection(QVBoxLayout& column, const SectionContext& context);
void addTextBoardSection(QVBoxLayout& column, const SectionContext& context);
void addExtrudeSection(QVBoxLayout& column, const SectionContext& context);
void addScrewSection(QVBoxLayout& column, const SectionContext& context);
void addAppearanceSection(QVBoxLayout& column, const SectionContext& context);
void addCutListSection(QVBoxLayout& column, const SectionContext& context);
void addSourceMaterialsSection(QVBoxLayout& column, const SectionContext& context);

}  // namespace tevro
