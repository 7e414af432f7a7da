// Bundles fetched over the game's HTTP client from a content server the test starts on 127.0.0.1:
// the first fetch crosses the network, a restart serves the same version from the disk cache with
// no request at all.

#include "platform/bundles/http_bundle_downloader.h"

#include "platform/bundles/bundle_loader.h"
#include "platform/bundles/bundle_test_support.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace Quillon::Platform {
namespace {

// Runs a real HTTP server on its own thread for as long as the object lives. The constructor
// returns only when the server is running, so a test can send requests at once.
class ContentServer {
public:
    explicit ContentServer(std::map<std::string, std::string> files) : _files(std::move(files)) {
        // Sends small packets without waiting to gather more, which keeps the short exchanges of
        // these tests quick.
        _server.set_tcp_nodelay(true);
        _server.Get("/android/(.*)", [this](const httplib::Request& request, httplib::Response& response) {
            // Counted before the lookup, so requests that end in 404 are included.
            ++requests;
            // The captured part keeps its slashes: "/android/stories/demo/chapter_1/config" looks
            // up "stories/demo/chapter_1/config". The map is not changed after construction, so
            // the server's threads can read it without a lock.
            auto it = _files.find(request.matches[1]);
            if (it == _files.end()) {
                response.status = 404;
                response.set_content("not found", "text/plain");
                return;
            }
            response.set_content(it->second, "application/octet-stream");
        });
        // The system picks a free port, so tests running side by side do not collide. Binding
        // comes before the thread starts, so the port is known by the time Url is used.
        _port = _server.bind_to_any_port("127.0.0.1");
        if (_port <= 0) throw std::runtime_error("no free port on 127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // stop() does nothing to a server that is not running yet, so wait until it runs.
        while (!_server.is_running()) std::this_thread::yield();
    }
    ~ContentServer() {
        _server.stop();
        // The thread must be joined after the stop, since destroying a std::thread that is still
        // joinable ends the program.
        _thread.join();
    }
    std::string Url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(_port) + "/android/" + name;
    }
    // Raised on the server's threads and read on the test's thread, hence atomic.
    std::atomic<int> requests{0};

private:
    std::map<std::string, std::string> _files;
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
};

class HttpBundleDownloaderTest : public ::testing::Test {
protected:
    // Polls the loader as the frame loop would, waiting on the sockets in between, until it answers.
    BundleFetchResult FetchNow(BundleLoader& loader, HttpClient& client, const std::string& url,
                               const std::string& name, const BundleHash& hash) {
        // Stays empty until the callback runs, which tells "no answer yet" from an answer that
        // reports a failure. If the callback runs inside Fetch, the loop below is skipped.
        std::optional<BundleFetchResult> answer;
        loader.Fetch(url, name, hash, [&](const BundleFetchResult& r) { answer = r; });
        // The limit on rounds turns an answer that never comes into a failed check instead of a
        // test that hangs.
        for (int i = 0; i < 2000 && !answer; ++i) {
            loader.Poll();
            if (!answer) client.WaitForActivity(10);
        }
        // An ASSERT cannot be used in a function that returns a value, so the failure is noted and
        // a default result goes back to the caller.
        EXPECT_TRUE(answer) << "no answer for " << url;
        return answer.value_or(BundleFetchResult{});
    }

    // Belongs to the fixture and not to a loader, so it outlasts the loaders made within one test;
    // the restart below depends on this.
    Testing::BundleTempFolder temp;
};

TEST_F(HttpBundleDownloaderTest, FetchesOverHttpOnceAndFromTheCacheAfterARestart) {
    const std::string zip = Testing::MakeZip({{"asset.json", R"({"chapter": 1})"}});
    // Taken from the very bytes the server will send, so the download matches the version asked
    // for.
    const BundleHash hash = BundleHash::Md5Of(zip);
    ContentServer server({{"stories/demo/chapter_1/config", zip}});
    auto client = std::make_shared<HttpClient>();

    {
        auto downloader = std::make_shared<HttpBundleDownloader>(client, true);
        BundleLoader loader(temp / "bundles", downloader);
        BundleFetchResult result =
            FetchNow(loader, *client, server.Url("stories/demo/chapter_1/config"), "stories/demo/chapter_1/config", hash);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.bytesDownloaded, zip.size());
        EXPECT_EQ(downloader->BytesReceived(), zip.size());
        EXPECT_EQ(server.requests.load(), 1);
    }
    {
        auto downloader = std::make_shared<HttpBundleDownloader>(client, true);
        // Stands for the restart: the loader and downloader of the first block are destroyed, and
        // only the folder on disk carries anything over. The new downloader starts its own byte
        // count.
        BundleLoader loader(temp / "bundles", downloader);
        BundleFetchResult result =
            FetchNow(loader, *client, server.Url("stories/demo/chapter_1/config"), "stories/demo/chapter_1/config", hash);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_TRUE(result.fromCache);
        EXPECT_EQ(downloader->BytesReceived(), 0u);
        // The server has lived through both blocks, so a count still at 1 proves that the second
        // fetch sent nothing.
        EXPECT_EQ(server.requests.load(), 1);
        std::string error;
        auto bundle = loader.Open("stories/demo/chapter_1/config", hash, &error);
        ASSERT_TRUE(bundle) << error;
        EXPECT_EQ(bundle->LoadFirstAsset(Core::AssetKind::Text)->Bytes(), R"({"chapter": 1})");
    }
}

TEST_F(HttpBundleDownloaderTest, AMissingBundleAndAnOversizedOneAreErrors) {
    // Stored, so the archive really is larger than the limit of 1000 bytes; deflated, 10,000 equal
    // letters would shrink far below it.
    const std::string big = Testing::MakeZip({{"asset.png", std::string(10000, 'b'), false}});
    ContentServer server({{"big", big}});
    auto client = std::make_shared<HttpClient>();
    BundleLimits limits;
    limits.maxArchiveBytes = 1000;
    BundleLoader loader(temp / "bundles", std::make_shared<HttpBundleDownloader>(client, true), limits);

    // The hash is arbitrary here, because the 404 comes before there is any bundle to compare with
    // it.
    BundleFetchResult missing = FetchNow(loader, *client, server.Url("nothing"), "nothing", BundleHash::Md5Of("x"));
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("404"), std::string::npos) << missing.error;

    BundleFetchResult tooBig = FetchNow(loader, *client, server.Url("big"), "big", BundleHash::Md5Of(big));
    EXPECT_FALSE(tooBig.ok);
    // A refused download must leave nothing in the cache, or a later start could take it for a
    // good copy.
    EXPECT_FALSE(loader.IsCached("big", BundleHash::Md5Of(big)));
}

TEST_F(HttpBundleDownloaderTest, ACancelledDownloadNeverAnswers) {
    const std::string zip = Testing::MakeZip({{"asset.json", "{}"}});
    ContentServer server({{"config", zip}});
    auto client = std::make_shared<HttpClient>();
    auto downloader = std::make_shared<HttpBundleDownloader>(client, true);
    int answers = 0;
    // The downloader is used directly, without a loader, and is not polled before the cancel, so
    // the answer cannot have been delivered already.
    const auto id = downloader->Start(server.Url("config"), 1 << 20, [&](BundleDownloadAnswer) { ++answers; });
    EXPECT_TRUE(downloader->HasPending());
    downloader->Cancel(id);
    EXPECT_FALSE(downloader->HasPending());
    // The client may still be busy with the transfer after the downloader has dropped it. These
    // rounds give a late response the chance to arrive and be wrongly reported.
    for (int i = 0; i < 20 && client->PendingCount() > 0; ++i) {
        downloader->Poll();
        client->WaitForActivity(10);
    }
    // Picks up whatever finished during the last wait, so that the count below is final.
    downloader->Poll();
    EXPECT_EQ(answers, 0);
}

}  // namespace
}  // namespace Quillon::Platform
