#pragma once
// Whether this build may start threads of its own. The web build runs on the browser's main
// thread alone (no SharedArrayBuffer needed, so any host can serve it); work that would go to
// a background thread is done on first use there instead.
namespace wd {

#ifndef WD_THREADS
#define WD_THREADS 1
#endif
inline constexpr bool kBackgroundThreads = WD_THREADS != 0;

}  // namespace wd
