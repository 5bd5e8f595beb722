// The stock lengths the cut list offers, in the order shown everywhere: the
// built-ins until the user changes them, then the user's list, kept as JSON
// and written on every change.
#pragma once

#include <string>
#include <vector>

#include "core/base/LocalStorage.h"
#include "core/base/Store.h"
#include "core/base/prefs/LengthPreset.h"

namespace tevro {

struct LengthPresetState {
    std::vector<LengthPreset> presets;
};

class LengthPresetStore : public Store<LengthPresetState> {
  public:
    explicit LengthPresetStore(LocalStorage& storage);

    // Replaces any preset with the same id by appending this one.
    void addPreset(LengthPreset preset);
    void removePreset(const std::string& id);
    void resetToBuiltin();

  private:
    void save();

    LocalStorage& _storage;
};

// The valid entries of the stored text in their order; the built-ins when the
// text is missing, not a JSON array, or holds no valid entry.
std::vector<LengthPreset> readLengthPresets(std::optional<std::string_view> text);
std::string lengthPresetsToText(const std::vector<LengthPreset>& presets);

}  // namespace tevro
