/*
 * Gives show results their text names and holds the pointer to the advert service in use, with a
 * built-in test service as the fallback.
 */
#include "platform/ads/advert_service.hpp"

#include "platform/ads/test_advert_service.hpp"

namespace wd::ads {

namespace {
AdvertService* installed = nullptr;
}  // namespace

std::string_view resultName(ShowResult r) noexcept {
  switch (r) {
    case ShowResult::failed: return "failed";
    case ShowResult::skipped: return "skipped";
    case ShowResult::finished: return "finished";
  }
  return "failed";
}

AdvertService& AdvertService::current() {
  if (installed) return *installed;
  static TestAdvertService builtIn;
  return builtIn;
}

// The pointer is not owned: whoever installs a service keeps it alive until another or null
// replaces it.
void AdvertService::install(AdvertService* service) noexcept { installed = service; }

}  // namespace wd::ads
