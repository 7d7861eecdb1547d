#pragma once
// Shared by the remote configuration and more-games tests: a local server
// for the suite, the engine on tests/fixtures/remote, fresh class-wide
// state, and a frame loop that stops at a scene or a condition.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/Engine.h"
#include "platform/Http.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "remote/LoadXML.h"
#include "remote/loadMoreGames.h"
#include "support/DevServer.h"
#include "support/ClosedPort.h"

namespace remotet {

using testsupport::closedPort;

inline std::string refusedUrl(const std::string& path) {
  return "http://127.0.0.1:" + std::to_string(closedPort()) + "/" + path;
}

class RemoteTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new testsupport::DevServer();
    ASSERT_TRUE(server_->running());
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    sy::log::setConsole(false);
    sy::Engine& e = sy::Engine::get();
    e.reset();
    e.setAssetRoot(std::string(STUNTYARD_FIXTURE_DIR) + "/remote");
    sy::Textures::clear();
    sy::Screen::setSize(1280, 720);
    sy::Http::resetLimits();
    // A headless frame's pace, as the game runs it.
    sy::Http::install(1.0 / 60);
    LoadXML::resetPublished();
    loadMoreGames::gameimgPath.clear();
    loadMoreGames::gameLinkTo.clear();
    loadMoreGames::imageIsAvailable = false;
  }
  void TearDown() override {
    sy::Engine::get().reset();
    sy::Http::cancelAll();
    sy::Http::resetLimits();
  }
  static std::string url(const std::string& path) { return server_->url(path); }

  // Frames until `done` holds, at most `maxFrames` (downloads pace them).
  static bool runUntil(const std::function<bool()>& done, int maxFrames = 900) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      sy::Engine::get().runFrame(1.0f / 60);
    }
    return done();
  }
  static bool runUntilScene(const std::string& scene, int maxFrames = 900) {
    return runUntil([&] { return sy::Engine::get().sceneName() == scene; }, maxFrames);
  }
  // Frames until no download is in flight (the first frames start them),
  // then a few more for the routines.
  static void settle(int maxFrames = 900) {
    for (int i = 0; i < 2; ++i) sy::Engine::get().runFrame(1.0f / 60);
    runUntil([] { return sy::Http::activeCount() == 0; }, maxFrames);
    for (int i = 0; i < 3; ++i) sy::Engine::get().runFrame(1.0f / 60);
  }

  static testsupport::DevServer* server_;
};
inline testsupport::DevServer* RemoteTest::server_ = nullptr;

}  // namespace remotet
