// Defaults of the fuzzing runs.
//
// AddressSanitizer keeps freed blocks in a quarantine to catch a use after free; its default
// 256 MB, refilled by millions of inputs, holds several hundred MB that look like growth. A block
// freed within one input is caught just the same with a smaller one.
//
// It also records the call stack of every allocation and free, once per distinct stack. Its fast
// unwinder follows frame pointers, which the Qt libraries do not keep: through a Qt frame it reads
// whatever the register holds, so nearly every input gave new, partly garbage stacks, and their
// store grew without end (about 60000 a second; the memory grew while the heap in use stayed
// flat). The exact unwinder is slower but finds the few hundred real stacks again and again.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=32:fast_unwind_on_malloc=0";
}
