/*
 * Selects the schema steps a database still lacks, and refuses a recorded version below 0 or above
 * the latest.
 */
#include "server/schema_steps.h"

#include <fmt/format.h>

#include "server/player_storage.h"

namespace Quillon::Server {

int LatestVersion(std::span<const SchemaStep> steps) { return steps.empty() ? 0 : steps.back().Version; }

std::vector<const SchemaStep*> StepsAfter(std::span<const SchemaStep> steps, int current, const std::string& what) {
    const int latest = LatestVersion(steps);
    if (current > latest)
        throw StorageError(fmt::format("{} is at schema version {}, newer than this server's {}: upgrade the server",
                                       what, current, latest));
    if (current < 0) throw StorageError(fmt::format("{} has a broken schema version {}", what, current));
    std::vector<const SchemaStep*> pending;
    // With steps 1, 2, 3 and `current` 1, this returns 2 and 3. The pointers lead into `steps`,
    // which must outlive the result.
    for (const SchemaStep& step : steps)
        if (step.Version > current) pending.push_back(&step);
    return pending;
}

}  // namespace Quillon::Server
