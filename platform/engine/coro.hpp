#pragma once
// The one place that knows where the coroutine library lives: libstdc++ and newer libc++
// ship <coroutine>, the web toolchain's libc++ 13 only <experimental/coroutine>.
#if __has_include(<coroutine>) && !defined(WD_FORCE_EXPERIMENTAL_COROUTINE)
#include <coroutine>
namespace wd::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace wd::coro
#else
#include <experimental/coroutine>
namespace wd::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace wd::coro
#endif
