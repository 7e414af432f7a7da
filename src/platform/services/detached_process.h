#pragma once
// Starting a desktop helper program (a browser opener, the notification sender) without a shell
// and without waiting for it: found on PATH, run with fork and exec, its arguments passed as they
// are, in its own session with standard input from /dev/null and none of the game's other
// descriptors, adopted by init so that it is never left a zombie.

#include <string>
#include <string_view>
#include <vector>

#include "platform/services/environment.h"

namespace Quillon::Platform {

// The first executable regular file called `name` in an absolute folder of PATH (relative and
// empty PATH entries are skipped; a name with "/" is refused); "" when there is none.
std::string FindProgramOnPath(const EnvironmentLookup& environment, std::string_view name);

// Starts `program` (a full path) with `arguments` (argv[1...]); argv[0] is `programName`. True
// when the program was started; false with *error when it could not be.
bool StartDetached(const std::string& program, const std::string& programName,
                   const std::vector<std::string>& arguments, std::string* error);

}  // namespace Quillon::Platform
