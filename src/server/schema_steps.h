#pragma once
// Versioned schemas: a database records the version its tables are at, and a server brings it up
// to its own version on start by running the steps after it, each once, in order, in one
// transaction with the recording of the new version. Starting again runs nothing; a database at
// a newer version than the server knows is refused rather than written by older rules.

#include <span>
#include <string>
#include <vector>

namespace Quillon::Server {

// The statements that take a database from version `Version - 1` to `Version`.
struct SchemaStep {
    int Version = 0;
    const char* Sql = "";
};

// The steps of `steps` (in ascending versions) after `current`; throws StorageError when the
// database (named by `what` in the message) is at a version none of them reaches.
std::vector<const SchemaStep*> StepsAfter(std::span<const SchemaStep> steps, int current, const std::string& what);

// The version the last of `steps` reaches.
int LatestVersion(std::span<const SchemaStep> steps);

}  // namespace Quillon::Server
