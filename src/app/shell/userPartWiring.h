// The user's parts joined to the rest of the program: the root's start-up step
// reads the part files into the store, and the model environment resolves
// part-model names (catalogue models and user parts) for placing and for
// legacy imports. The embedded models are read on first use, never here.
#pragma once

#include "app/shell/AppSeams.h"
#include "core/catalog/UserPartStore.h"
#include "core/catalog/userPartFiles.h"

namespace tevro {

// Step 9: the parts of the part files, restored when there is at least one.
void wireUserParts(AppSeams& seams, UserPartStore& store, const UserPartFolder& folder);

}  // namespace tevro
