#pragma once

/// Whether this test was built with AddressSanitizer, whose allocator keeps
/// freed memory in a quarantine of its own and so changes what a process holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif
