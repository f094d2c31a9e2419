// Defaults of the fuzzing runs. AddressSanitizer keeps freed blocks in a quarantine to catch a use
// after free; its default 256 MB, refilled by millions of inputs, holds several hundred MB that
// look like growth. A block freed within one input is caught just the same with a smaller one.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=32";
}
