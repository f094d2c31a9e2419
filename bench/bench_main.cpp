// The link benchmarks show windows and talk through Qt's serial port: they run in a Qt application.
#include "BenchSupport.h"

int main(int argc, char** argv)
{
    return kel::bench::RunBenchmarksInQtApplication(argc, argv);
}
