// The one way records become models: loading, pasting, undo and redo, and
// the replacement of an edited model all go through here.
#pragma once

#include "core/model/BaseModel.h"

#include <memory>

namespace tevro {

std::unique_ptr<BaseModel> modelFromPlain(const ObjectRecord& record);
// Null for a record of an unknown type, without an error; a record the reader
// refuses for another reason is also null.
std::unique_ptr<BaseModel> modelFromPlain(const Json& plain);

}  // namespace tevro
