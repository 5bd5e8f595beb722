// The project layer stands below the catalog.
#pragma once

#include "core/catalog/StandardSet.h"
