#pragma once
// The packer tests work on a copy of the fixture content (tests/pack/data/mini) in a temporary
// folder, change what a case needs, and pack into a bundle area beside it.

#include "core/json.h"
#include "core/whole_file.h"
#include "pack/packer.h"
#include "platform/services/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace Quillon::Pack::Testing {

namespace fs = std::filesystem;

class PackWorkspace {
public:
    PackWorkspace() : _folder("quillon-pack"), root(_folder.Path()) {
        source = root / "content";
        fs::copy(fs::path(QUILLON_TEST_DATA_DIR) / "mini", source, fs::copy_options::recursive);
        out = root / "out";
    }
    PackWorkspace(const PackWorkspace&) = delete;
    PackWorkspace& operator=(const PackWorkspace&) = delete;

    PackReport Run(const fs::path& target) const {
        PackOptions options;
        options.source = source;
        options.sourceLabel = "content";
        options.output = target;
        return Pack(options);
    }
    PackReport Run() const { return Run(out); }

    static std::string Read(const fs::path& path) {
        auto bytes = Core::ReadWholeFile(path);
        if (!bytes) throw std::runtime_error("cannot read " + path.string());
        return std::move(*bytes);
    }
    static void Write(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Replaces the first occurrence of `from` in a source file; throws when it is not there.
    void Edit(const std::string& relative, const std::string& from, const std::string& to) const {
        std::string text = Read(source / relative);
        const std::size_t at = text.find(from);
        if (at == std::string::npos) throw std::runtime_error(from + " not in " + relative);
        text.replace(at, from.size(), to);
        Write(source / relative, text);
    }
    Core::JsonNode Json(const fs::path& path) const { return Core::ParseJsonOrThrow(Read(path)); }

    // Every file under a folder with its bytes, by relative path.
    static std::map<std::string, std::string> Snapshot(const fs::path& folder) {
        std::map<std::string, std::string> files;
        for (auto& e : fs::recursive_directory_iterator(folder))
            if (e.is_regular_file()) files[fs::relative(e.path(), folder).generic_string()] = Read(e.path());
        return files;
    }

private:
    Platform::Testing::TempFolder _folder;  // first: made before root is read, removed last

public:
    fs::path root;
    fs::path source;
    fs::path out;
};

}  // namespace Quillon::Pack::Testing
