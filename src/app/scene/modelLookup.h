// The document's models by id, gathered in one pass: picks and boxes visit
// every registered mesh on each pointer move, and the store finds an id by
// walking its list.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/base/Subscription.h"
#include "core/model/BaseModel.h"
#include "core/model/ObjectStore.h"

namespace tevro::scene {

class ModelLookup {
  public:
    explicit ModelLookup(const ObjectStore* objects) : _objects(objects) {
        if (!objects) {
            return;
        }
        const auto& list = objects->objects();
        _byId.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            _byId.emplace(list[i]->id(), i);
            if (list[i]->record().groupId != 0) {
                _groups[list[i]->record().groupId].push_back(list[i]->id());
            }
        }
    }
    // Answers from the store's list as it is now: a lookup kept past a change
    // of the list checks each hit and walks the list for the rest, so it never
    // hands out a model that is gone.
    BaseModel* find(const std::string& id) const {
        const std::optional<std::size_t> at = indexOf(id);
        return at ? _objects->objects()[*at].get() : nullptr;
    }
    // The model's place in the store's list now.
    std::optional<std::size_t> indexOf(const std::string& id) const {
        if (!_objects) {
            return std::nullopt;
        }
        const auto& list = _objects->objects();
        const auto it = _byId.find(id);
        if (it != _byId.end() && it->second < list.size() && list[it->second]->id() == id) {
            return it->second;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i]->id() == id) {
                return i;
            }
        }
        return std::nullopt;
    }
    // The members of a non-zero group in document order; empty for 0 or an unknown group.
    const std::vector<std::string>& groupMembers(int groupId) const {
        static const std::vector<std::string> NONE;
        const auto it = _groups.find(groupId);
        return it == _groups.end() ? NONE : it->second;
    }
    const ObjectStore* store() const { return _objects; }

  private:
    const ObjectStore* _objects = nullptr;
    // Own copies of the ids: a model may go while the lookup is kept.
    std::unordered_map<std::string, std::size_t> _byId;
    std::unordered_map<int, std::vector<std::string>> _groups;
};

// One lookup kept between pointer moves, dropped at every change of the
// store's list (and by `forget`); the next `get` gathers it again.
class ModelLookupCache {
  public:
    const ModelLookup& get(ObjectStore* objects) {
        if (objects != _store) {
            _store = objects;
            _lookup.reset();
            _subscription = objects ? objects->subscribe([this](const ObjectStoreState&) {
                _lookup.reset();
            })
                                    : Subscription{};
        }
        if (!_lookup) {
            _lookup = std::make_unique<ModelLookup>(objects);
        }
        return *_lookup;
    }
    void forget() { _lookup.reset(); }

  private:
    ObjectStore* _store = nullptr;
    std::unique_ptr<ModelLookup> _lookup;
    Subscription _subscription;
};

}  // namespace tevro::scene
