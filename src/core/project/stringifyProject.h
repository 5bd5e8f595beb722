// The project writer: a document in memory to the compact JSON text of a
// ".tevro4" file, with polygon geometry and picture data stored once per
// distinct mesh or image and referenced from the records.
#pragma once

#include "core/project/ProjectFile.h"

#include <string>

namespace tevro {

// The file form as JSON, members in the file's order. Never fails.
Json projectFileJson(const ProjectFile& project);
// The same, as compact text (no spaces or line breaks between tokens).
std::string stringifyProject(const ProjectFile& project);

}  // namespace tevro
