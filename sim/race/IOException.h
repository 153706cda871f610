#pragma once
// The file system's failures as the design data service reports them.

#include "base/Exceptions.h"

namespace pitlune {

using IOException = base::IOException;
using FileNotFoundException = base::FileNotFoundException;
using DirectoryNotFoundException = base::DirectoryNotFoundException;

}  // namespace pitlune
