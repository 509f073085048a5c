#pragma once

namespace wd {

// The advert layer's components, for scene data (the test advert screen).
void registerAdsClasses();

}  // namespace wd
