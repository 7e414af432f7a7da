// The bundle loader: fetching through the disk cache, the checks on what is downloaded and what is
// cached, hostile names, opening, the asset provider over the open bundles, and unloading.

#include "platform/bundles/bundle_loader.h"

#include "core/object_loader.h"
#include "platform/bundles/bundle_test_support.h"
#include "platform/bundles/file_bundle_downloader.h"

#include <gtest/gtest.h>

#include <optional>

namespace Quillon::Platform {
namespace {

namespace fs = std::filesystem;
using Core::AssetKind;
using Testing::FakeBundleDownloader;
using Testing::MakeZip;
using Testing::ReadWholeFile;
using Testing::WriteWholeFile;

// Drives a bundle loader through its whole path: a name and an MD5 hash go in, an archive comes
// from a fake server or the disk cache, and an opened bundle gives out assets. The fixture's
// helpers follow that order. Publish puts bytes on the server and gives their hash, FetchNow polls
// until the callback has answered, and the test then opens the same name and hash. Many cases
// damage or replace the cached file between those steps, so that the outcome shows whether the
// loader used memory, disk or network. The last test checks a downloader that answers from local
// files.
constexpr const char* kBase = "http://127.0.0.1:9/android/";

class BundleLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Shared with the loader, so a test can replace the loader to stand for a restart while
        // the request log and the served bodies carry on.
        downloader = std::make_shared<FakeBundleDownloader>();
        // The cache lies two folders below the temporary one, which leaves room to notice files
        // written above it. Nothing creates the folder here, so it may be missing when a test
        // lists it.
        cacheRoot = temp / "data" / "bundles";
        loader = std::make_unique<BundleLoader>(cacheRoot, downloader);
    }

    // Puts a bundle on the fake server; its version hash.
    BundleHash Publish(const std::string& name, const std::string& zip) {
        // Sets only the body, so publishing a name again replaces the earlier version: the server
        // holds one version of a name at a time.
        downloader->served[kBase + name].body = zip;
        return BundleHash::Md5Of(zip);
    }

    // Fetches and runs the loader until the answer arrives.
    BundleFetchResult FetchNow(const std::string& name, const BundleHash& hash) {
        // Empty means that no callback has run yet, which is different from an answer reporting a
        // failure.
        std::optional<BundleFetchResult> answer;
        loader->Fetch(kBase + name, name, hash, [&](const BundleFetchResult& r) { answer = r; });
        // The limit of ten polls turns a lost answer into a test failure instead of an endless
        // loop.
        for (int frame = 0; frame < 10 && !answer; ++frame) loader->Poll();
        EXPECT_TRUE(answer) << "no answer for " << name;
        // A default result lets the caller's own checks go on. EXPECT is used above because ASSERT
        // can't be used in a function that returns a value.
        return answer.value_or(BundleFetchResult{});
    }

    // The slashes in a name become folders and the hash is the file name. The versions of
    // "stories/demo" therefore lie beside the folder "chapter_1" that belongs to the longer name
    // "stories/demo/chapter_1".
    fs::path CachePath(const std::string& name, const BundleHash& hash) const {
        return cacheRoot / name / hash.ToString();
    }

    // Every file under a folder, relative to it.
    static std::vector<std::string> FilesUnder(const fs::path& root) {
        std::vector<std::string> files;
        std::error_code ec;
        // A root that was never created counts as holding no files; without this check the
        // iterator below would throw.
        if (!fs::exists(root, ec)) return files;
        for (auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file()) files.push_back(fs::relative(e.path(), root).string());
        // Directory iteration has no fixed order, so the list is sorted to be comparable with an
        // expected one.
        std::sort(files.begin(), files.end());
        return files;
    }

    // Declared first and therefore destroyed last, after the loader and downloader that work with
    // paths under it.
    Testing::BundleTempFolder temp;
    fs::path cacheRoot;
    std::shared_ptr<FakeBundleDownloader> downloader;
    std::unique_ptr<BundleLoader> loader;
};

TEST_F(BundleLoaderTest, AFetchedVersionIsCachedAndAfterARestartServedWithoutTheNetwork) {
    const std::string zip = MakeZip({{"asset.json", R"({"part_1_1": []})"}});
    const BundleHash hash = Publish("stories/demo/chapter_1/scenario", zip);

    BundleFetchResult first = FetchNow("stories/demo/chapter_1/scenario", hash);
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_FALSE(first.fromCache);
    EXPECT_EQ(first.bytesDownloaded, zip.size());
    // The request holds the base and the name only. The hash isn't part of the address; it is what
    // the body is checked against.
    EXPECT_EQ(downloader->requests, std::vector<std::string>{std::string(kBase) + "stories/demo/chapter_1/scenario"});
    EXPECT_EQ(ReadWholeFile(CachePath("stories/demo/chapter_1/scenario", hash)), zip);

    // A restart of the client: a new loader over the same data folder.
    loader = std::make_unique<BundleLoader>(cacheRoot, downloader);
    // The new loader has nothing in memory from the first fetch, so an answer from the cache can
    // only come from the file.
    BundleFetchResult again = FetchNow("stories/demo/chapter_1/scenario", hash);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_TRUE(again.fromCache);
    EXPECT_EQ(again.bytesDownloaded, 0u);
    EXPECT_EQ(downloader->requests.size(), 1u);  // no second download
    // This counter belongs to the new loader and starts from zero, while the request list above
    // spans both loaders and so stays at one.
    EXPECT_EQ(loader->BytesDownloaded(), 0u);

    std::string error;
    auto bundle = loader->Open("stories/demo/chapter_1/scenario", hash, &error);
    ASSERT_TRUE(bundle) << error;
    EXPECT_EQ(bundle->LoadFirstAsset(AssetKind::Text)->Bytes(), R"({"part_1_1": []})");
}

TEST_F(BundleLoaderTest, AnswersComeFromPollNeverFromInsideFetch) {
    const BundleHash hash = Publish("config", MakeZip({{"asset.json", "{}"}}));
    // Fills the cache first, so that the next fetch is a hit. That is the case where an answer
    // could be given at once, inside Fetch.
    ASSERT_TRUE(FetchNow("config", hash).ok);

    int answers = 0;
    loader->Fetch(std::string(kBase) + "config", "config", hash, [&](const BundleFetchResult& r) {
        ++answers;
        EXPECT_TRUE(r.fromCache);
    });
    // Because the callback waits for Poll, a caller has the returned handle in hand before its
    // callback can run.
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(loader->HasPendingFetches());
    loader->Poll();
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(loader->HasPendingFetches());

    // A cancelled fetch never answers, whether it was a cache hit or a download.
    const auto hit = loader->Fetch(std::string(kBase) + "config", "config", hash, [&](const BundleFetchResult&) { ++answers; });
    const BundleHash other = Publish("stories_list", MakeZip({{"asset.json", "[]"}}));
    const auto download =
        loader->Fetch(std::string(kBase) + "stories_list", "stories_list", other, [&](const BundleFetchResult&) { ++answers; });
    loader->CancelFetch(hit);
    loader->CancelFetch(download);
    // Polls several times to give an answer that was wrongly kept the chance to show up. The count
    // stays at the one answer from before the cancelled fetches.
    for (int i = 0; i < 3; ++i) loader->Poll();
    EXPECT_EQ(answers, 1);
    // Cancelling reaches the downloader too: it has no transfer left for a fetch that nobody waits
    // for.
    EXPECT_FALSE(downloader->HasPending());
}

TEST_F(BundleLoaderTest, ADownloadWhoseMd5IsNotItsHashIsAnErrorAndIsNotCached) {
    const std::string good = MakeZip({{"asset.json", R"({"a": 1})"}});
    const BundleHash hash = BundleHash::Md5Of(good);
    // The hash is that of the full archive while the server sends it without its last 7 bytes, as
    // a broken transfer would.
    downloader->served[std::string(kBase) + "config"].body = good.substr(0, good.size() - 7);  // truncated

    BundleFetchResult result = FetchNow("config", hash);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("MD5"), std::string::npos) << result.error;
    EXPECT_TRUE(FilesUnder(cacheRoot).empty());  // neither the file nor a temporary one
    EXPECT_FALSE(loader->IsCached("config", hash));

    // Once the server has it right, the next fetch downloads it again.
    downloader->served[std::string(kBase) + "config"].body = good;
    result = FetchNow("config", hash);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(result.fromCache);
    // Two requests, because the rejected body left nothing behind that the second fetch could take
    // for a cached copy.
    EXPECT_EQ(downloader->requests.size(), 2u);
    EXPECT_TRUE(loader->IsCached("config", hash));
}

TEST_F(BundleLoaderTest, ADamagedCacheFileIsDetectedAndFetchedAgain) {
    const std::string zip = MakeZip({{"asset.png", std::string(300, 'p'), false}});
    const BundleHash hash = Publish("icons/demo/banner", zip);
    ASSERT_TRUE(FetchNow("icons/demo/banner", hash).ok);

    // Damaged on disk between two runs: the fetch sees it and downloads again.
    std::string damaged = zip;
    // XOR with a nonzero mask is certain to change the byte, and the size stays the same. Only a
    // check of the content can notice this damage, not one of the length.
    damaged[damaged.size() / 2] ^= 0x5a;
    WriteWholeFile(CachePath("icons/demo/banner", hash), damaged);
    BundleFetchResult result = FetchNow("icons/demo/banner", hash);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(result.fromCache);
    EXPECT_TRUE(result.replacedDamagedCopy);
    // One request for the first fetch and one for the replacement.
    EXPECT_EQ(downloader->requests.size(), 2u);
    EXPECT_EQ(ReadWholeFile(CachePath("icons/demo/banner", hash)), zip);

    // Damaged after the fetch: the open takes the bytes the fetch checked, not the file.
    WriteWholeFile(CachePath("icons/demo/banner", hash), damaged);
    std::string error;
    auto opened = loader->Open("icons/demo/banner", hash, &error);
    ASSERT_TRUE(opened) << error;
    EXPECT_EQ(opened->ReadEntry("asset.png"), std::string(300, 'p'));
    // An open without a fetch before it reads the file: it checks the MD5, refuses, and drops the
    // file, so the next fetch downloads it.
    ASSERT_TRUE(loader->Unload("icons/demo/banner"));
    // The first open used up the bytes held in memory and the unload closed the bundle, so this
    // open has only the damaged file to read.
    EXPECT_FALSE(loader->Open("icons/demo/banner", hash, &error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(CachePath("icons/demo/banner", hash)));
    EXPECT_TRUE(FetchNow("icons/demo/banner", hash).ok);
    // The third request follows from the refused open: had it left the file in place, the fetch
    // would have had to find the damage itself.
    EXPECT_EQ(downloader->requests.size(), 3u);
    EXPECT_TRUE(loader->Open("icons/demo/banner", hash, &error)) << error;
}

TEST_F(BundleLoaderTest, ABundleThatDoesNotOpenIsDroppedFromTheCacheAndTheRetryDownloadsItAgain) {
    // The catalogue's hash is the MD5 of these bytes, but they are no archive.
    const BundleHash hash = Publish("books/demo/photos", "not a zip archive at all");
    // A fetch compares the MD5 and doesn't look inside the archive, so these bytes pass. That they
    // aren't a zip comes out only when the bundle is opened.
    ASSERT_TRUE(FetchNow("books/demo/photos", hash).ok);
    std::string error;
    EXPECT_FALSE(loader->Open("books/demo/photos", hash, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(CachePath("books/demo/photos", hash)));
    EXPECT_FALSE(loader->IsCached("books/demo/photos", hash));

    // The retry downloads it again instead of failing on the cached copy; the same kind of answer
    // after a restart, when only the file is there.
    BundleFetchResult retry = FetchNow("books/demo/photos", hash);
    ASSERT_TRUE(retry.ok) << retry.error;
    EXPECT_FALSE(retry.fromCache);
    EXPECT_EQ(downloader->requests.size(), 2u);
    // The retry stored the file again and also left its bytes in memory. A new loader has only the
    // file, so the open below takes the path through the disk.
    loader = std::make_unique<BundleLoader>(cacheRoot, downloader);
    EXPECT_FALSE(loader->Open("books/demo/photos", hash, &error));
    EXPECT_FALSE(fs::exists(CachePath("books/demo/photos", hash)));
    EXPECT_FALSE(FetchNow("books/demo/photos", hash).fromCache);
    // One request each for the first fetch, the retry and the fetch after the restart. Each failed
    // open removed the cached copy, so none of the three could be a hit.
    EXPECT_EQ(downloader->requests.size(), 3u);
}

TEST_F(BundleLoaderTest, AFetchedVersionIsOpenedFromTheBytesItChecked) {
    const std::string zip = MakeZip({{"asset.png", std::string(300, 'p'), false}});
    const BundleHash hash = Publish("icons/demo/banner", zip);
    ASSERT_TRUE(FetchNow("icons/demo/banner", hash).ok);  // downloaded
    std::string damaged = zip;
    damaged[damaged.size() / 2] ^= 0x5a;
    // From here on memory and disk disagree, so whether an open succeeds tells which of the two it
    // read.
    WriteWholeFile(CachePath("icons/demo/banner", hash), damaged);
    std::string error;
    ASSERT_TRUE(loader->Open("icons/demo/banner", hash, &error)) << error;

    // The checked bytes serve one open only, and only their own version.
    ASSERT_TRUE(loader->Unload("icons/demo/banner"));
    // The held bytes went into the first open. This one falls back to the damaged file, refuses it
    // and removes it, which is why the next fetch has to download.
    EXPECT_FALSE(loader->Open("icons/demo/banner", hash, &error));
    EXPECT_TRUE(FetchNow("icons/demo/banner", hash).ok);  // downloaded again
    WriteWholeFile(CachePath("icons/demo/banner", hash), damaged);
    // Asks for a version that was never fetched, although its bytes lie on disk under the other
    // hash. Neither the held bytes nor the file may stand in for it.
    EXPECT_FALSE(loader->Open("icons/demo/banner", BundleHash::Md5Of(damaged), &error));
    // The right hash fails as well: the open for the other version has let go of the held bytes,
    // which leaves only the damaged file.
    EXPECT_FALSE(loader->Open("icons/demo/banner", hash, &error));

    // Unloading drops checked bytes not opened yet.
    EXPECT_TRUE(FetchNow("icons/demo/banner", hash).ok);
    WriteWholeFile(CachePath("icons/demo/banner", hash), damaged);
    // No bundle is open at this point. What the call has to drop is the bytes the fetch left
    // waiting for an open, so the open below meets the damaged file.
    loader->UnloadAll();
    EXPECT_FALSE(loader->Open("icons/demo/banner", hash, &error));
}

TEST_F(BundleLoaderTest, OtherVersionsOfANameAreDeletedAndLongerNamesAreLeftAlone) {
    const BundleHash v1 = Publish("stories/demo", MakeZip({{"asset.json", "1"}}));
    ASSERT_TRUE(FetchNow("stories/demo", v1).ok);
    // Its folder is created inside the folder that holds the versions of "stories/demo", so a
    // cleanup that removed everything but the current version would take it along.
    const BundleHash nested = Publish("stories/demo/chapter_1", MakeZip({{"asset.json", "n"}}));
    ASSERT_TRUE(FetchNow("stories/demo/chapter_1", nested).ok);

    // Storing a new version removes the old one.
    const BundleHash v2 = Publish("stories/demo", MakeZip({{"asset.json", "2"}}));
    ASSERT_TRUE(FetchNow("stories/demo", v2).ok);
    EXPECT_FALSE(fs::exists(CachePath("stories/demo", v1)));
    EXPECT_TRUE(fs::exists(CachePath("stories/demo", v2)));

    // Stray versions and a broken write's leftover go too; the folder of the longer name stays.
    WriteWholeFile(CachePath("stories/demo", v1), "old");
    // The name of a temporary file: a dot, the hash and a ".tmp-" suffix. It counts as a file to
    // delete, so together with the stray v1 the call reports 2.
    WriteWholeFile(cacheRoot / "stories/demo" / ("." + v1.ToString() + ".tmp-1-0"), "half");
    EXPECT_EQ(loader->DeleteOtherVersions("stories/demo", v2), 2u);
    std::vector<std::string> expected{"stories/demo/" + v2.ToString(), "stories/demo/chapter_1/" + nested.ToString()};
    // Whether the hash sorts before or after "chapter_1" depends on its first character, so the
    // expected list is sorted just as FilesUnder sorts its own.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesUnder(cacheRoot), expected);
    EXPECT_EQ(loader->DeleteOtherVersions("stories/demo", v2), 0u);
    // A name without a folder in the cache gives 0 and is no failure.
    EXPECT_EQ(loader->DeleteOtherVersions("never/fetched", v2), 0u);
}

TEST_F(BundleLoaderTest, HostileNamesAreRefusedBeforeTheyTouchTheDiskOrTheNetwork) {
    const std::string zip = MakeZip({{"asset.json", "{}"}});
    const BundleHash hash = BundleHash::Md5Of(zip);
    // The explicit length keeps the NUL inside the string: 8 characters of "stories/", the NUL and
    // the "x" make 10. Without it the string would end at the NUL.
    const std::string withNul("stories/\0x", 10);
    const std::string hostile[] = {"../escape", "stories/../../escape", "/tmp/escape", "stories\\..\\escape",
                                   withNul, "stories//x", "", "stories/./x", "stories/.."};
    for (const std::string& name : hostile) {
        // The server offers a body that matches the hash for each of these names, so a refusal can
        // only be due to the name itself.
        downloader->served[kBase + name].body = zip;
        BundleFetchResult result = FetchNow(name, hash);
        EXPECT_FALSE(result.ok) << name;
        EXPECT_NE(result.error.find("refused"), std::string::npos) << result.error;
        std::string error;
        EXPECT_FALSE(loader->Open(name, hash, &error)) << name;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(loader->DeleteOtherVersions(name, hash), 0u);
    }
    EXPECT_TRUE(downloader->requests.empty());
    // Looks at the whole temporary folder and not just the cache: "../escape" would end up in
    // "data", beside the cache root.
    EXPECT_EQ(FilesUnder(temp.Path()), std::vector<std::string>{});
}

TEST_F(BundleLoaderTest, DownloadFailuresAreErrorsWithTheirText) {
    const std::string zip = MakeZip({{"asset.json", "{}"}});
    const BundleHash hash = BundleHash::Md5Of(zip);
    BundleFetchResult missing = FetchNow("config", hash);  // not on the server
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("404"), std::string::npos) << missing.error;

    downloader->served[std::string(kBase) + "config"].transportError = "Couldn't connect to server";
    BundleFetchResult transport = FetchNow("config", hash);
    EXPECT_FALSE(transport.ok);
    EXPECT_EQ(transport.error, "Couldn't connect to server");

    // Replaces the whole entry, which also clears the transport error set before. The body matches
    // the hash, so the status alone has to make the fetch fail.
    downloader->served[std::string(kBase) + "config"] = {500, zip, ""};
    EXPECT_FALSE(FetchNow("config", hash).ok);  // a body with an error status is not the bundle
    EXPECT_TRUE(FilesUnder(cacheRoot).empty());
}

TEST_F(BundleLoaderTest, OversizedArchivesAreRefused) {
    BundleLimits limits;
    // Two separate bounds: 4096 bytes for the archive as downloaded, and 64 << 10 = 65536 bytes
    // for its contents once unpacked.
    limits.maxArchiveBytes = 4096;
    limits.maxTotalUncompressedBytes = 64 << 10;
    loader = std::make_unique<BundleLoader>(cacheRoot, downloader, limits);

    // Too big to download at all: refused and not cached.
    const std::string big = MakeZip({{"asset.png", std::string(8000, 'x'), false}});
    // The entry's 8000 bytes are stored as they are, so the archive is over the 4096 bytes allowed
    // and the fetch itself fails.
    BundleFetchResult tooBig = FetchNow("stories/demo/big", Publish("stories/demo/big", big));
    EXPECT_FALSE(tooBig.ok);
    EXPECT_TRUE(FilesUnder(cacheRoot).empty());

    // Small on the wire, huge once unpacked: fetched, but refused when opened.
    const std::string bomb = MakeZip({{"asset.json", std::string(1 << 20, ' ')}});
    // Makes sure the archive packs below the download limit. Otherwise the fetch would refuse it
    // and the check on the unpacked size would never be reached.
    ASSERT_LT(bomb.size(), limits.maxArchiveBytes);
    const BundleHash bombHash = Publish("stories/demo/bomb", bomb);
    ASSERT_TRUE(FetchNow("stories/demo/bomb", bombHash).ok);
    std::string error;
    // The single entry unpacks to 1 << 20 = 1048576 bytes, sixteen times the 65536 allowed.
    EXPECT_FALSE(loader->Open("stories/demo/bomb", bombHash, &error));
    EXPECT_NE(error.find("uncompressed"), std::string::npos) << error;
    EXPECT_FALSE(loader->IsOpen("stories/demo/bomb"));
}

class BundleLoaderAssetsTest : public BundleLoaderTest {
protected:
    // Publishes, fetches and opens in one step. A failed ASSERT in here ends only this helper, and
    // the test that called it runs on.
    void OpenBundle(const std::string& name, const std::vector<Testing::ZipEntrySpec>& entries) {
        const BundleHash hash = Publish(name, MakeZip(entries));
        ASSERT_TRUE(FetchNow(name, hash).ok);
        std::string error;
        ASSERT_TRUE(loader->Open(name, hash, &error)) << error;
    }
    // The provider is global and a test may have pointed it at this fixture's loader without
    // owning it. Clearing it here, before the fixture is destroyed, keeps later tests from
    // reaching a dead loader.
    void TearDown() override { Core::ObjectLoader::SetDownloadedAssets(nullptr); }
};

TEST_F(BundleLoaderAssetsTest, TheAssetPathIsTheBundleNameAndAPresetsPicturesLieUnderIt) {
    OpenBundle("stories/demo/backgrounds/park", {{"asset.png", "PARK"}});
    OpenBundle("stories/demo/characters/hero",
               {{"preset.json", R"({"body": "body"})"}, {"heads/long.png", "LONG"}, {"body.png", "BODY"}});
    OpenBundle("localization/ui_localization_en", {{"asset.json", R"({"OK": "OK"})"}});

    auto park = loader->FindAsset("stories/demo/backgrounds/park", AssetKind::Picture);
    ASSERT_TRUE(park);
    EXPECT_EQ(park->bytes, "PARK");
    EXPECT_EQ(park->name, "stories/demo/backgrounds/park");
    EXPECT_FALSE(loader->FindAsset("stories/demo/backgrounds/park", AssetKind::Text));  // no asset of that kind
    EXPECT_EQ(loader->FindAsset("stories/demo/characters/hero", AssetKind::CharacterPreset)->bytes,
              R"({"body": "body"})");
    // No bundle has this full name. The open bundle "stories/demo/characters/hero" matches the
    // front of the path, and the rest, "heads/long", finds the entry "heads/long.png".
    EXPECT_EQ(loader->FindAsset("stories/demo/characters/hero/heads/long", AssetKind::Picture)->bytes, "LONG");
    EXPECT_FALSE(loader->FindAsset("stories/demo/characters/hero/heads/long", AssetKind::Sound));
    EXPECT_FALSE(loader->FindAsset("stories/demo/characters/hero/heads/short", AssetKind::Picture));
    EXPECT_FALSE(loader->FindAsset("stories/demo/backgrounds/beach", AssetKind::Picture));
    EXPECT_EQ(loader->OpenBundleNames(),
              (std::vector<std::string>{"localization/ui_localization_en", "stories/demo/backgrounds/park",
                                        "stories/demo/characters/hero"}));

    // Through the game's asset loader the lower-case full path finds it.
    Core::ObjectLoader::SetDownloadedAssets(std::shared_ptr<Core::IAssetProvider>(loader.get(), [](auto*) {}));
    // The bundle was opened under a lower-case name, so this mixed-case path is found only if it
    // is lowered on the way to the provider.
    auto picture = Core::ObjectLoader::LoadResource<Core::PictureAsset>("Stories/Demo/Backgrounds/Park");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->bytes, "PARK");
}

TEST_F(BundleLoaderAssetsTest, UnloadingBundlesReleasesTheirAssetsAndLeavesTheOthers) {
    OpenBundle("stories/demo/chapter_1/scenario", {{"asset.json", "[1]"}});
    OpenBundle("stories/demo/backgrounds/park", {{"asset.png", "PARK"}});
    OpenBundle("localization/ui_localization_en", {{"asset.json", "{}"}});
    auto scenario = loader->FindOpen("stories/demo/chapter_1/scenario")->LoadFirstAsset(AssetKind::Text);
    auto texts = loader->FindOpen("localization/ui_localization_en")->LoadFirstAsset(AssetKind::Text);
    ASSERT_TRUE(scenario && texts);

    // The predicate is given bundle names. Two of the three open ones contain "stories", and the
    // localization bundle stays open.
    EXPECT_EQ(loader->UnloadWhere([](const std::string& n) { return n.find("stories") != std::string::npos; }), 2u);
    // The test still holds the asset after its bundle has gone. The object stays valid but reports
    // itself unloaded and has no bytes.
    EXPECT_FALSE(scenario->IsLoaded());
    EXPECT_TRUE(scenario->Bytes().empty());
    EXPECT_FALSE(loader->IsOpen("stories/demo/chapter_1/scenario"));
    EXPECT_FALSE(loader->FindAsset("stories/demo/backgrounds/park", AssetKind::Picture));
    EXPECT_TRUE(texts->IsLoaded());
    EXPECT_EQ(loader->OpenBundleNames(), std::vector<std::string>{"localization/ui_localization_en"});

    // Opening a name again replaces the open bundle and releases what was taken from the old one.
    const BundleHash newer = Publish("localization/ui_localization_en", MakeZip({{"asset.json", R"({"v": 2})"}}));
    ASSERT_TRUE(FetchNow("localization/ui_localization_en", newer).ok);
    ASSERT_TRUE(loader->Open("localization/ui_localization_en", newer));
    EXPECT_FALSE(texts->IsLoaded());
    EXPECT_EQ(loader->FindAsset("localization/ui_localization_en", AssetKind::Text)->bytes, R"({"v": 2})");

    EXPECT_TRUE(loader->Unload("localization/ui_localization_en"));
    // The return value tells whether something was open under the name, so a second unload is
    // harmless and gives false.
    EXPECT_FALSE(loader->Unload("localization/ui_localization_en"));
    EXPECT_TRUE(loader->OpenBundleNames().empty());
}

TEST(FileBundleDownloaderTest, ServesTheFilesOfABundleAreaAndNothingOutsideIt) {
    Testing::BundleTempFolder temp;
    WriteWholeFile(temp / "area/android/stories/demo/x", "BUNDLE");
    // Lies next to the served area, one step up, where a ".." in an address would lead if it were
    // followed.
    WriteWholeFile(temp / "secret", "SECRET");
    FileBundleDownloader downloader("file:///cdn/", temp / "area");

    std::map<std::string, BundleDownloadAnswer> answers;
    for (const char* url : {"file:///cdn/android/stories/demo/x", "file:///cdn/android/missing",
                            "file:///cdn/../secret", "file:///cdn/android/../../secret", "http://elsewhere/x"})
        downloader.Start(url, 1 << 20, [&answers, url](BundleDownloadAnswer a) { answers[url] = std::move(a); });
    // As with the loader, Start only queues the request; the callbacks run in Poll.
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(downloader.HasPending());
    downloader.Poll();
    EXPECT_TRUE(answers["file:///cdn/android/stories/demo/x"].ok);
    EXPECT_EQ(answers["file:///cdn/android/stories/demo/x"].body, "BUNDLE");
    EXPECT_EQ(answers["file:///cdn/android/missing"].status, 404);
    EXPECT_FALSE(answers["file:///cdn/../secret"].ok);
    EXPECT_FALSE(answers["file:///cdn/android/../../secret"].ok);
    EXPECT_FALSE(answers["http://elsewhere/x"].ok);
    for (auto& [url, answer] : answers) EXPECT_EQ(answer.body.find("SECRET"), std::string::npos) << url;
    // Only the 6 bytes of "BUNDLE" count; the missing file and the refused addresses add nothing.
    EXPECT_EQ(downloader.BytesReceived(), 6u);

    bool tooLong = false;
    // The limit of 3 bytes is below the file's 6, so the answer is an error, not a shortened body.
    downloader.Start("file:///cdn/android/stories/demo/x", 3, [&](BundleDownloadAnswer a) { tooLong = !a.ok; });
    downloader.Poll();
    EXPECT_TRUE(tooLong);
}

}  // namespace
}  // namespace Quillon::Platform
