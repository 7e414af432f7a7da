#pragma once
// Shared by the content-format tests: in-memory asset providers, captured log and crash-reporter
// lines, and a fixture that gives every test a fresh world and restores it afterwards.

#include "core/assets.h"
#include "core/crash_reporter.h"
#include "core/game_logger.h"
#include "core/json.h"
#include "core/language_helper.h"
#include "core/localization_manager.h"
#include "core/object_loader.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Quillon::Core::Testing {

// Assets by exact name, as a test puts them.
class MemoryAssetProvider final : public IAssetProvider {
public:
    void Put(std::string name, std::string text, AssetKind kind = AssetKind::Text) {
        _assets[{std::move(name), kind}] = std::move(text);
    }
    std::optional<AssetData> FindAsset(std::string_view name, AssetKind kind) override {
        Requests.emplace_back(name);
        const auto it = _assets.find({std::string(name), kind});
        if (it == _assets.end()) return std::nullopt;
        return AssetData{it->first.first, kind, it->second};
    }
    std::vector<std::string> Requests;

private:
    std::map<std::pair<std::string, AssetKind>, std::string> _assets;
};

struct LogLine {
    LogLevel level;
    std::string text;
};

class FormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearLogs();
        GameLogger::EnabledLogs = true;
        GameLogger::SetSink([this](LogLevel level, std::string_view text) { _logs.push_back({level, std::string(text)}); });
        CrashReporter::SetObserver([this](std::string_view kind, std::string_view text) {
            _crash.push_back(std::string(kind) + ": " + std::string(text));
        });
        downloaded = std::make_shared<MemoryAssetProvider>();
        builtIn = std::make_shared<MemoryAssetProvider>();
        ObjectLoader::SetDownloadedAssets(downloaded);
        ObjectLoader::SetBuiltInResources(builtIn);
        LanguageHelper::Reset();
        LocalizationManager::SetBundleLookup(nullptr);
    }

    void TearDown() override {
        LocalizationManager::SetBundleLookup(nullptr);
        LanguageHelper::Reset();
        ObjectLoader::SetDownloadedAssets(nullptr);
        ObjectLoader::SetBuiltInResources(nullptr);
        CrashReporter::SetObserver(nullptr);
        GameLogger::SetSink(nullptr);
        GameLogger::EnabledLogs = false;
    }

    static JsonNode Json(std::string_view text) { return ParseJsonOrThrow(text); }

    // Lines at that level (Info, Warning, Error) in the order written.
    std::vector<std::string> Lines(LogLevel level) const {
        std::vector<std::string> out;
        for (const LogLine& line : _logs)
            if (line.level == level) out.push_back(line.text);
        return out;
    }
    std::vector<std::string> Errors() const { return Lines(LogLevel::Error); }
    // Error lines start with the logged text and carry the failure after a line break.
    bool HasErrorStartingWith(std::string_view prefix) const {
        for (const std::string& line : Errors())
            if (line.rfind(prefix, 0) == 0) return true;
        return false;
    }
    const std::vector<std::string>& CrashLines() const { return _crash; }
    void ClearLogs() {
        _logs.clear();
        _crash.clear();
    }

    std::shared_ptr<MemoryAssetProvider> downloaded;
    std::shared_ptr<MemoryAssetProvider> builtIn;

private:
    std::vector<LogLine> _logs;
    std::vector<std::string> _crash;
};

}  // namespace Quillon::Core::Testing
