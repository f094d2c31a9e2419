#pragma once
// The bytes the process holds on the heap right now: the sanitizer's own count under
// AddressSanitizer (whose allocator the C library's statistics do not see), else the C library's.
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEL_TEST_HEAP_FROM_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(KEL_TEST_HEAP_FROM_ASAN)
#define KEL_TEST_HEAP_FROM_ASAN 1
#endif

#ifdef KEL_TEST_HEAP_FROM_ASAN
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace kel::test {

inline std::size_t HeapInUse()
{
#ifdef KEL_TEST_HEAP_FROM_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

}  // namespace kel::test
