#pragma once
// A fresh headless world for every window test: the canvas of a phone held upright, the fake
// clock, the project's built-in resources behind ObjectLoader, the game's log lines captured,
// and every singleton and asset provider reset afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/assets.h"
#include "core/game_logger.h"
#include "core/object_loader.h"
#include "platform/button_view.h"
#include "platform/headless/headless_platform.h"
#include "platform/singleton_registry.h"
#include "platform/view_loader.h"

namespace Quillon::Game::Testing {

inline std::filesystem::path ResourcesDir() { return std::filesystem::path(QUILLON_SOURCE_DIR) / "resources"; }
inline std::filesystem::path TestDataDir() { return std::filesystem::path(QUILLON_TEST_DATA_DIR); }

class WindowsTest : public ::testing::Test {
protected:
    WindowsTest() : world(1080, 1920) {}

    void SetUp() override {
        Core::GameLogger::EnabledLogs = true;
        Core::GameLogger::SetSink([this](Core::LogLevel level, std::string_view line) {
            if (level == Core::LogLevel::Error) errors.emplace_back(line);
        });
        Core::ObjectLoader::SetBuiltInResources(std::make_shared<Core::FolderAssetProvider>(ResourcesDir().string()));
    }

    void TearDown() override {
        Platform::TearDownAllSingletons();
        Core::ObjectLoader::SetBuiltInResources(nullptr);
        Core::ObjectLoader::SetDownloadedAssets(nullptr);
        Core::GameLogger::SetSink({});
        Core::GameLogger::EnabledLogs = false;
    }

    // Loads resources/ui/<name>.json onto the canvas (on top of what is there).
    Platform::View& AddScreen(std::string_view name) { return AddLoaded(Platform::LoadScreen(ResourcesDir(), name)); }
    // Loads a layout of the tests' own data folder.
    Platform::View& AddTestLayout(std::string_view file) {
        return AddLoaded(Platform::LoadViewFile(TestDataDir() / std::string(file)));
    }

    // A full-screen button under everything added later, counting its clicks: it tells whether
    // input gets through what lies above it.
    Platform::ButtonView& AddBackgroundButton() {
        auto button = std::make_unique<Platform::ButtonView>("background");
        button->SetAnchors(Platform::Vec2{0, 0}, Platform::Vec2{1, 1});
        button->SetSize(Platform::Vec2{0, 0});
        auto* raw = world.Tree().Root().AddChild(std::move(button));
        raw->SetOnClick([this] { ++backgroundClicks; });
        return *raw;
    }
    // Taps the middle of the canvas, where the background button is and every full-screen layer.
    void TapCentre() {
        world.Input().Tap(Platform::Vec2{540, 960});
        world.Frame(0.0);
    }

    Platform::HeadlessPlatform world;
    std::vector<std::string> errors;
    int backgroundClicks = 0;

private:
    Platform::View& AddLoaded(Platform::ViewLoadResult result) {
        if (!result.Ok()) {
            ADD_FAILURE() << result.error;
            auto empty = std::make_unique<Platform::View>("failed_layout");
            return *world.Tree().Root().AddChild(std::move(empty));
        }
        return *world.Tree().Root().AddChild(std::move(result.root));
    }
};

}  // namespace Quillon::Game::Testing
