// The document's models by id, gathered in one pass: picks and boxes visit
// every registered mesh on each pointer move, and the store finds an id by
// walking its list.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/model/BaseModel.h"
#include "core/model/ObjectStore.h"

namespace tevro::scene {

class ModelLookup {
  public:
    explicit ModelLookup(const ObjectStore* objects) {
        if (!objects) {
            return;
        }
        _byId.reserve(objects->objects().size());
        for (const auto& model : objects->objects()) {
            _byId.emplace(model->id(), model.get());
            if (model->record().groupId != 0) {
                _groups[model->record().groupId].push_back(model->id());
            }
        }
    }
    BaseModel* find(const std::string& id) const {
        const auto it = _byId.find(id);
        return it == _byId.end() ? nullptr : it->second;
    }
    // The members of a non-zero group in document order; empty for 0 or an unknown group.
    const std::vector<std::string>& groupMembers(int groupId) const {
        static const std::vector<std::string> NONE;
        const auto it = _groups.find(groupId);
        return it == _groups.end() ? NONE : it->second;
    }

  private:
    std::unordered_map<std::string_view, BaseModel*> _byId;
    std::unordered_map<int, std::vector<std::string>> _groups;
};

}  // namespace tevro::scene
