// Downloaded documents against the readers that take them: the remote
// configuration (LoadXML), the more-games list (loadMoreGames) and the log
// escaping of downloaded text. Any input must leave only values the readers
// can produce, and escaped text must hold no control character.
//
//   fuzzer: tests/fuzz/corpus/remote_xml holds the fixture documents as seeds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Http.h"
#include "platform/Log.h"
#include "remote/LoadXML.h"
#include "remote/loadMoreGames.h"

namespace {

bool knownAction(const std::string& a) {
  return a == LoadXML::ACTION_Admob || a == LoadXML::ACTION_Chart || a == LoadXML::ACTION_Rate ||
         a == LoadXML::ACTION_Promo;
}

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    sy::log::setConsole(false);
    return true;
  }();
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);

  LoadXML::resetPublished();
  bool readable = LoadXML::applyDocument(text);
  for (const auto* list : {&LoadXML::MENUfs, &LoadXML::INGAMEfs, &LoadXML::LEVELCOMPLETEfs, &LoadXML::LEVELFAILfs})
    for (const std::string& a : *list) check(readable && knownAction(a));
  if (!readable) check(LoadXML::AdmobTimer == 60 && LoadXML::AdmobMaxReq == 5 && LoadXML::needBanner == "false");
  check(!LoadXML::promoImage);

  loadMoreGames::gameimgPath.clear();
  loadMoreGames::gameLinkTo.clear();
  if (!loadMoreGames::applyList(text)) check(loadMoreGames::gameimgPath.empty() && loadMoreGames::gameLinkTo.empty());

  std::string line = sy::Http::loggable(text);
  for (unsigned char c : line) check(c >= 0x20 && c != 0x7f);
  check(line.size() <= 2048 + 40);
  return 0;
}
