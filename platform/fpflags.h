// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#if defined(__EMSCRIPTEN__)
#include <limits>
#elif defined(__SSE2__)
#include <xmmintrin.h>
#else
#include <cfenv>
#endif

namespace rtl {

// Whether the machine keeps sticky floating-point exception flags that a
// watch can read. WebAssembly has none, so there a fault would pass unseen:
// every watched computation counts as faulted and the caller takes its
// checked computation.
#if defined(__EMSCRIPTEN__)
inline constexpr bool kFaultFlagsWatchable = false;

template <typename Compute>
double WatchFaults(const Compute&, bool& faulted) {
  faulted = true;  // not computed: nothing could tell whether to trust it
  return std::numeric_limits<double>::quiet_NaN();
}
#else
inline constexpr bool kFaultFlagsWatchable = true;

// Watches the processor's sticky floating-point exception flags for an
// invalid operation, a division by zero or an overflow over a stretch of
// code, and gives the caller its own flags back afterwards. Only the flags
// are read: no trap is ever switched on.
//
// The compiler may move floating-point arithmetic across the flag tests, or
// drop a computation whose result is unused, so watch a computation through
// WatchFaults below rather than with this class alone.
#if defined(__SSE2__)
// Doubles are computed in the SSE unit here; its control and status register
// is read and written in a few cycles, where <cfenv> also saves and restores
// the x87 environment at a hundred times the cost.
class FaultFlagWatch {
 public:
  FaultFlagWatch() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ & ~kAllFlags); }
  ~FaultFlagWatch() { _mm_setcsr(saved_); }
  FaultFlagWatch(const FaultFlagWatch&) = delete;
  FaultFlagWatch& operator=(const FaultFlagWatch&) = delete;

  bool Raised() const { return (_mm_getcsr() & kFaults) != 0; }

  static constexpr bool kUsesCfenv = false;

 private:
  static constexpr unsigned kInvalid = 0x01, kDivideByZero = 0x04, kOverflow = 0x08;
  static constexpr unsigned kFaults = kInvalid | kDivideByZero | kOverflow;
  static constexpr unsigned kAllFlags = 0x3F;
  unsigned saved_;
};
#else
class FaultFlagWatch {
 public:
  FaultFlagWatch() {
    std::fegetexceptflag(&saved_, FE_ALL_EXCEPT);
    std::feclearexcept(kFaults);
  }
  ~FaultFlagWatch() { std::fesetexceptflag(&saved_, FE_ALL_EXCEPT); }
  FaultFlagWatch(const FaultFlagWatch&) = delete;
  FaultFlagWatch& operator=(const FaultFlagWatch&) = delete;

  bool Raised() const { return std::fetestexcept(kFaults) != 0; }

  static constexpr bool kUsesCfenv = true;

 private:
  static constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
  std::fexcept_t saved_{};
};
#endif

namespace detail {

// Calls f through a function that the optimiser may not look into: the call
// can then be neither dropped nor moved across the flag tests around it.
// (clang-format would take the attribute chosen below for a return type.)
// clang-format off
template <typename F>
#if defined(__clang__)
[[gnu::noinline, clang::optnone]]  // clang before 15 has no clang::noinline
#else
[[gnu::noipa]]
#endif
double
CallOpaque(const F& f) {
  double result = f();
  // clang still drops the computation when the caller ignores its result
  // (the unused return value of a local instance goes first); the empty asm
  // needs it, and has to stay.
  asm volatile("" : "+m"(result));
  return result;
}
// clang-format on

}  // namespace detail

// Computes `compute()` and sets `faulted` when it raised an invalid
// operation, a division by zero or an overflow on the way. The caller's own
// flags are as they were afterwards, also when `compute` throws.
template <typename Compute>
double WatchFaults(const Compute& compute, bool& faulted) {
  const FaultFlagWatch watch;
  const double result = detail::CallOpaque(compute);
  faulted = watch.Raised();
  return result;
}

#endif  // !defined(__EMSCRIPTEN__)

}  // namespace rtl
