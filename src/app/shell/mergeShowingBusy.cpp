/*
 * Turns an operation name into a boolean operation and runs the merge of the selection under a
 * wait cursor; an unknown name returns before the cursor changes.
 */
#include "app/shell/mergeShowingBusy.h"

#include <QGuiApplication>

#include "core/geometry/solidBooleans.h"
#include "core/model/SelectionCommands.h"

namespace tevro {
namespace {

// The cursor comes back however the merge ends.
class BusyCursorScope {
  public:
    BusyCursorScope() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursorScope() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursorScope(const BusyCursorScope&) = delete;
    BusyCursorScope& operator=(const BusyCursorScope&) = delete;
};

}  // namespace

void mergeSelectedShowingBusy(SelectionCommands& commands, std::string_view operation) {
    const auto op = parseBooleanOperation(operation);
    if (!op) {
        return;
    }
    // This must stay a named object: an unnamed temporary would restore the cursor before the
    // merge began.
    const BusyCursorScope busy;
    commands.mergeSelected(*op);
}

}  // namespace tevro
