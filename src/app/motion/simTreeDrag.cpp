/*
 * Writes a motion tree drag as JSON text, reads it back, and works out which targets a drag
 * carries and where in a row it lands. simTreeDragText and parseSimTreeDrag share the field names
 * and the two kinds, so a change to one needs the same change in the other. Reading is strict:
 * text with a missing or mistyped field gives no payload rather than a partial one.
 */
#include "app/motion/simTreeDrag.h"

#include <algorithm>

#include <nlohmann/json.hpp>
#include "core/model/layerTree.h"
#include "core/model/movableGroupTree.h"

namespace tevro {
namespace {

std::optional<nlohmann::json> simDragObject(std::string_view text) {
    // The false turns off exceptions, so bad text comes back as a discarded value that the next
    // line can test.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        return std::nullopt;
    }
    return value;
}

bool simDragHasText(const nlohmann::json& object, const char* key) {
    // The order matters: operator[] on a const object must not be used with a key that is absent.
    return object.contains(key) && object[key].is_string();
}

}  // namespace

std::string simTreeDragText(const SimTreeDragPayload& payload) {
    nlohmann::json out = nlohmann::json::object();
    // Only the fields of the payload's kind are written, so a group id left in a target payload
    // does not travel.
    if (payload.kind == SimTreeDragPayload::Kind::Group) {
        out["kind"] = "group";
        out["groupId"] = payload.groupId;
    } else {
        out["kind"] = "target";
        nlohmann::json items = nlohmann::json::array();
        for (const TargetMove& item : payload.items) {
            items.push_back({{"objectId", item.objectId}, {"fromGroupId", item.fromGroupId}});
        }
        out["items"] = std::move(items);
    }
    return out.dump();
}

std::optional<SimTreeDragPayload> parseSimTreeDrag(std::string_view text) {
    const std::optional<nlohmann::json> value = simDragObject(text);
    if (!value || !simDragHasText(*value, "kind")) {
        return std::nullopt;
    }
    const std::string kind = (*value)["kind"].get<std::string>();
    SimTreeDragPayload payload;
    if (kind == "group") {
        if (!simDragHasText(*value, "groupId")) {
            return std::nullopt;
        }
        payload.kind = SimTreeDragPayload::Kind::Group;
        payload.groupId = (*value)["groupId"].get<std::string>();
        return payload;
    }
    if (kind != "target" || !value->contains("items") || !(*value)["items"].is_array()) {
        return std::nullopt;
    }
    for (const nlohmann::json& item : (*value)["items"]) {
        // One bad item rejects the whole drag, so a damaged payload never moves part of its rows.
        // An empty list does pass here and is refused by dropOnGroup.
        if (!item.is_object() || !simDragHasText(item, "objectId") || !simDragHasText(item, "fromGroupId")) {
            return std::nullopt;
        }
        payload.items.push_back(
            {item["objectId"].get<std::string>(), item["fromGroupId"].get<std::string>()});
    }
    return payload;
}

std::vector<std::string> readTreeDragObjectIds(std::string_view text) {
    const std::optional<TreeDragPayload> payload = parseTreeDragPayload(text);
    if (!payload || payload->kind != TreeRowKind::Object) {
        return {};
    }
    return payload->movedObjects();
}

std::vector<TargetMove> buildTargetDragItems(const std::vector<MovableGroupRecord>& groups,
                                             const std::vector<std::string>& selectedObjectIds,
                                             const std::string& objectId,
                                             const std::string& fromGroupId) {
    const auto selected = [&](const std::string& id) {
        return std::find(selectedObjectIds.begin(), selectedObjectIds.end(), id) !=
               selectedObjectIds.end();
    };
    const MovableGroupRecord* group = findGroup(groups, fromGroupId);
    // A row outside the selection is dragged alone, even while others are selected.
    if (!selected(objectId) || !group) {
        return {{objectId, fromGroupId}};
    }
    std::vector<TargetMove> items;
    // Walking the group's list rather than the selection gives the group's order: targets a, b, c
    // with c and a selected yield a, c. Selected objects that are targets only of other groups
    // stay behind.
    for (const std::string& target : group->targetObjectIds) {
        if (selected(target)) {
            items.push_back({target, fromGroupId});
        }
    }
    return items;
}

// Both limits belong to the middle. In a row 24 pixels high, 5 gives 0.21 and lands before, 6
// gives exactly 0.25 and lands inside, 19 gives 0.79 and lands after.
GroupDropZone groupDropZone(double fraction) {
    if (fraction < 0.25) {
        return GroupDropZone::Before;
    }
    if (fraction > 0.75) {
        return GroupDropZone::After;
    }
    return GroupDropZone::Into;
}

}  // namespace tevro
