#include "core/base/TimeZone.h"
#include "core/voice/SpeechModelError.h"
#include "core/voice/SpeechModels.h"
#include "core/voice/VoiceError.h"
#include "core/voice/VoiceFiles.h"
#include "core/voice/VoiceRecording.h"
#include "core/voice/VoiceTranscriber.h"
#include "linux/speech/SherpaOnnxEngine.h"
#include "tests/linux/ChildProcess.h"
#include "tests/linux/voice/TinySpeechModel.h"
#include "tests/support/Polling.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

namespace quillmere {
namespace {

using test::TinySpeechModel;
using namespace std::chrono_literals;

int freeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

bool accepts(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// An https server on 127.0.0.1 with a certificate of its own, which the models trust through their CA
// setting (verification stays on), serving the files under www/.
class SpeechModelsDownloadTest : public test::Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        const auto certificate = (sandbox() / "server.pem").string();
        const auto key = (sandbox() / "server.key").string();
        const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '"
            + key + "' -out '" + certificate + "' 2>/dev/null";
        ASSERT_EQ(std::system(make.c_str()), 0);
        std::filesystem::create_directories(sandbox() / "www");
        TinySpeechModel::install(sandbox() / "www", "tiny-de");
        m_port = freeLoopbackPort();
        m_server = std::make_unique<test::ChildProcess>(std::vector<std::string>{
            "sh", "-c", "cd \"$0\" && exec openssl s_server -quiet -WWW -accept 127.0.0.1:\"$1\" -cert \"$2\" -key \"$3\"",
            (sandbox() / "www").string(), std::to_string(m_port), certificate, key});
        ASSERT_TRUE(test::waitUntil([&] { return accepts(m_port); }));
        m_models = std::make_unique<SpeechModels>(SpeechCatalogue({TinySpeechModel::catalogueEntry("de_DE", "tiny-de", base())}),
                                                  sandbox() / "models", m_engine, certificate);
    }

    std::string base() const { return "https://127.0.0.1:" + std::to_string(m_port) + "/"; }
    std::filesystem::path served(const std::string& file) const { return sandbox() / "www" / "tiny-de" / file; }
    // Nothing of the model, and no temporary folder, is left in the models folder.
    bool nothingInstalled() const
    {
        return !std::filesystem::exists(sandbox() / "models") || std::filesystem::is_empty(sandbox() / "models");
    }

    int m_port = 0;
    std::unique_ptr<test::ChildProcess> m_server;
    SherpaOnnxEngine m_engine;
    std::unique_ptr<SpeechModels> m_models;
};

TEST_F(SpeechModelsDownloadTest, installsAModelReportingProgressUpToTheWhole)
{
    EXPECT_EQ(m_models->status("de"), SpeechModelStatus::missing());
    std::vector<double> fractions;
    m_models->download("de-DE", [&](double fraction) { fractions.push_back(fraction); });
    ASSERT_GE(fractions.size(), 3u);
    EXPECT_EQ(fractions.front(), 0.0);
    EXPECT_EQ(fractions.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_EQ(m_models->status("de_DE"), SpeechModelStatus::installed());
    EXPECT_NE(m_models->recognizer("de_DE"), nullptr);
    // Installed: a second download has nothing to do and reports nothing.
    fractions.clear();
    m_models->download("de_DE", [&](double fraction) { fractions.push_back(fraction); });
    EXPECT_TRUE(fractions.empty());
}

TEST_F(SpeechModelsDownloadTest, aFileWithTheWrongHashLeavesNothingInstalled)
{
    std::string tokens = "<blk> 0\n▁la 1\n▁zy 2\n"; // same length as the catalogue's file, other bytes
    std::ofstream(served("tokens.txt"), std::ios::trunc) << tokens;
    EXPECT_THROW(m_models->download("de_DE", {}), SpeechModelError);
    EXPECT_TRUE(nothingInstalled());
    EXPECT_EQ(m_models->status("de_DE"), SpeechModelStatus::missing());
}

TEST_F(SpeechModelsDownloadTest, aTruncatedFileLeavesNothingInstalled)
{
    std::filesystem::resize_file(served("model.onnx"), 100);
    EXPECT_THROW(m_models->download("de_DE", {}), SpeechModelError);
    EXPECT_TRUE(nothingInstalled());
}

TEST_F(SpeechModelsDownloadTest, aServerWithoutTheFileLeavesNothingInstalled)
{
    std::filesystem::remove(served("model.onnx"));
    EXPECT_THROW(m_models->download("de_DE", {}), SpeechModelError);
    EXPECT_TRUE(nothingInstalled());
}

TEST_F(SpeechModelsDownloadTest, aServerWhoseCertificateIsNotTrustedIsRefused)
{
    SpeechModels untrusting(SpeechCatalogue({TinySpeechModel::catalogueEntry("de_DE", "tiny-de", base())}), sandbox() / "models",
                            m_engine);
    EXPECT_THROW(untrusting.download("de_DE", {}), SpeechModelError);
    EXPECT_TRUE(nothingInstalled());
}

TEST_F(SpeechModelsDownloadTest, aSecondDownloadOfTheSameModelWaitsForTheFirst)
{
    // Either thread may win the race to start; whichever downloads reports progress.
    std::atomic<bool> sawDownloading = false;
    const auto progress = [&](double) {
        if (m_models->status("de") == SpeechModelStatus::downloading())
            sawDownloading = true;
    };
    std::jthread first([&] { m_models->download("de_DE", progress); });
    std::jthread second([&] { m_models->download("de", progress); });
    first.join();
    second.join();
    EXPECT_TRUE(sawDownloading);
    EXPECT_EQ(m_models->status("de_DE"), SpeechModelStatus::installed());
    EXPECT_NE(m_models->recognizer("de_DE"), nullptr);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox() / "models"), {}), 1);
}

TEST_F(SpeechModelsDownloadTest, anUnsupportedLocaleFailsWithItsIdentifier)
{
    EXPECT_EQ(m_models->status("fr-FR"), SpeechModelStatus::unsupported());
    EXPECT_EQ(m_models->recognizer("fr-FR"), nullptr);
    try {
        m_models->download("fr-FR", {});
        FAIL();
    } catch (const VoiceError& error) {
        EXPECT_STREQ(error.what(), "No speech model for fr-FR");
    }
}

TEST_F(SpeechModelsDownloadTest, aChangedFileOfAnInstalledModelIsNotLoaded)
{
    m_models->download("de_DE", {});
    SpeechModels fresh(SpeechCatalogue({TinySpeechModel::catalogueEntry("de_DE", "tiny-de", base())}), sandbox() / "models", m_engine);
    std::ofstream(sandbox() / "models" / "tiny-de" / "tokens.txt", std::ios::trunc) << "<blk> 0\n▁la 1\n▁zy 2\n";
    EXPECT_EQ(fresh.recognizer("de_DE"), nullptr);
}

TEST_F(SpeechModelsDownloadTest, aModelChangedAtTheSameSizeIsMissingUntilADownloadReplacesIt)
{
    m_models->download("de_DE", {});
    ASSERT_EQ(m_models->status("de_DE"), SpeechModelStatus::installed());
    const auto tokens = sandbox() / "models" / "tiny-de" / "tokens.txt";
    std::ofstream(tokens, std::ios::trunc) << "<blk> 0\n▁la 1\n▁zy 2\n";
    // The file system's clock may not have ticked since the download wrote the file.
    std::filesystem::last_write_time(tokens, std::filesystem::last_write_time(tokens) + 1s);

    EXPECT_EQ(m_models->status("de_DE"), SpeechModelStatus::missing());
    EXPECT_EQ(m_models->recognizer("de_DE"), nullptr);
    m_models->download("de_DE", {});
    EXPECT_EQ(m_models->status("de_DE"), SpeechModelStatus::installed());
    EXPECT_NE(m_models->recognizer("de_DE"), nullptr);
}

TEST_F(SpeechModelsDownloadTest, aDictationFinishedWhileItsModelDownloadsIsTranscribedOnceTheModelIsReady)
{
    // The server waits on a named pipe for the model's first file: the download lasts until the test writes it.
    const auto served = this->served("model.onnx");
    std::string bytes;
    {
        std::ifstream in(served, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::remove(served);
    ASSERT_EQ(mkfifo(served.c_str(), 0600), 0);
    auto recording = std::make_shared<VoiceRecording>(sandbox() / "data", Instant(), TimeZone::fixed(0), VoiceFiles::dictationFolder);
    std::atomic<bool> downloading = false;
    VoiceTranscriber live(recording, "de_DE", *m_models, {}, [&](const TranscriberPhase& phase) {
        if (phase.kind == TranscriberPhase::Kind::downloading)
            downloading = true;
    });
    live.start();
    const auto samples = TinySpeechModel::bursts({0.4, 1.5, 0.3});
    for (std::size_t at = 0; at < samples.size(); at += 1600)
        recording->accept(std::span<const float>(samples).subspan(at, std::min<std::size_t>(1600, samples.size() - at)));
    recording->close();
    ASSERT_TRUE(test::waitUntil([&] { return downloading.load(); }));

    // The limit counts from the recogniser's start, not from the call: a download that outlasts it is
    // no timeout. The limit still leaves a loaded machine's sanitised recogniser time to run.
    auto text = std::async(std::launch::async, [&] { return live.finish(Seconds(1)); });
    EXPECT_EQ(text.wait_for(1500ms), std::future_status::timeout);
    std::ofstream(served, std::ios::binary) << bytes;
    EXPECT_EQ(text.get(), "la la");
}

} // namespace
} // namespace quillmere
