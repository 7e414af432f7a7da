#pragma once
// A content document that does not have the shape its reader needs (an object where an array
// belongs, a missing document). Readers throw it from inside one section; the section's reader
// logs it and goes on with the next section, so it never leaves the content layer unless the
// whole document is unusable (a scenario, a chapter configuration), where the caller reports it.

#include <stdexcept>

namespace Quillon::Core {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Quillon::Core
