// Every change the property panel makes to the document: one undo step per
// edit, the spreading of an edit over a multiple selection, and the refresh of
// the edited object's mesh. The keystrokes typed while one text field keeps
// the focus gather into one step, so typing never floods the history.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/ObjectStore.h"
#include "core/records/ObjectRecord.h"

namespace tevro {

struct DesignStores;
class BaseModel;
class SceneSink;

// One field of an edit of the panel: its name in the plain record (the
// multi-edit and refresh rules go by it) and the typed change that sets it on
// one object, the primary or another one the rules spread it to.
struct FieldEdit {
    std::string field;
    std::function<EditError(ObjectStore& objects, const std::string& id)> apply;
};

// A field every record has.
FieldEdit commonEdit(std::string field, std::function<void(ObjectRecord&)> change);

// A field of the per-type records `Fields`; `change` takes the one the object holds.
template <class... Fields, class Change>
FieldEdit typedEdit(std::string field, Change change) {
    return {std::move(field),
            [change = std::move(change)](ObjectStore& objects, const std::string& id) {
                return objects.edit<Fields...>(id, change);
            }};
}

// The opacity of the records that carry one (the stock parts keep it with
// their prices, a processed solid on its own).
FieldEdit opacityEdit(double opacity);

// The fields an edit copies to the other selected objects of the primary's type.
extern const std::array<std::string_view, 29> MULTI_EDIT_PROPERTIES;

// The types whose records carry an opacity.
bool hasOpacityField(ObjectType type);
// Left out of the selection's overall size.
bool isBoundsExcludedType(ObjectType type);

class PropertyEditor {
  public:
    PropertyEditor(DesignStores& design, SceneSink& scene);
    ~PropertyEditor();
    PropertyEditor(const PropertyEditor&) = delete;
    PropertyEditor& operator=(const PropertyEditor&) = delete;

    // After a typing step closed (the panel shows the records again).
    std::function<void()> onTypingEnd;

    // The object whose sections the panel shows, when it exists.
    const BaseModel* primary() const;
    // The selected objects that exist, in selection order, each once.
    std::vector<const BaseModel*> selection() const;
    // From now on edits go to the selection of this moment, the one the panel
    // shows, even when the store's moves on before the panel shows it again.
    void showSelection();
    // Edits go to the store's selection of the moment again.
    void followSelection() { _shown.reset(); }

    // The fields set on the primary: one step, spread over the selection as
    // the multi-edit rules say, the meshes refreshed.
    void applyEdit(const FieldEdit& edit) { applyEdits({edit}); }
    void applyEdits(const std::vector<FieldEdit>& edits);
    // The same with a partial plain record (from outside: each member is a field).
    void applyEdit(const Json& patch);
    // The same field on each object, one step; with `rebuild` each mesh is rebuilt.
    void editEach(const std::vector<std::string>& ids, const FieldEdit& edit, bool rebuild);
    // Several edits of this editor as one step.
    void inOneStep(const std::function<void()>& edits);
    // The part name of every selected object; an empty text removes it.
    void setPartName(const std::string& text);

    // A text field took the focus: its keystrokes make one step until it lets go.
    void beginTyping();
    void endTyping();
    bool isTyping() const { return _typing; }

  private:
    struct ShownSelection {
        std::optional<std::string> primaryId;
        std::vector<std::string> ids;
    };
    const std::vector<std::string>& selectedIds() const;

    // Opens a step unless the typing step is open; true when it opened one.
    bool openStep();
    void closeStep(bool opened);
    void spreadOverSelection(const std::string& primaryId, ObjectType primaryType,
                             const std::vector<FieldEdit>& edits);

    DesignStores& _design;
    SceneSink& _scene;
    std::optional<ShownSelection> _shown;
    bool _typing = false;
    int _depth = 0;
};

}  // namespace tevro
