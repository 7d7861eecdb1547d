/*
 * Career and free ride each ask for the advertisement first, then leave through SceneLink::go;
 * start() sees to the first-run progress defaults.
 */
#include "screens/menu.h"

#include "core/Progress.h"
#include "platform/Ads.h"
#include "screens/SceneLink.h"

void menu::start() { Progress::writeFirstRunDefaults(); }

void menu::PlayCareer() {
  sy::Ads::showInterstitial("menu");
  SceneLink::go("SelectLevel", "LoadingScene", "career");
}

void menu::PlayFree() {
  sy::Ads::showInterstitial("menu");
  SceneLink::go("MainScene_Stunts", "LoadingScene", "free ride");
}

SY_REGISTER(menu) { t.op("PlayCareer", &menu::PlayCareer).op("PlayFree", &menu::PlayFree); }
