#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

// Measurements shared by the benchmarks.
namespace bench {

// The proportional memory of a process and all its descendants, in MB.
double pssMegabytes(pid_t root);
// The same by program name, with how many processes of each there are, to tell where it is.
struct ProgramMemory {
    double megabytes = 0;
    // The parts of it: anonymous memory (the heaps), shared memory, and pages of mapped files
    // (code, fonts), which the kernel drops and reads again as the machine needs.
    double anonymous = 0;
    double shared = 0;
    double files = 0;
    int processes = 0;
};
std::map<std::string, ProgramMemory> pssMegabytesByProgram(pid_t root);
// The processor time (user and system) that a process and its living descendants have used so
// far, in seconds.
double cpuSeconds(pid_t root);
// The same by program name ("orvanta", "WebKitWebProces", "WebKitNetworkP"), to tell where the
// time went.
std::map<std::string, double> cpuSecondsByProgram(pid_t root);
double median(std::vector<double> values);
double percentile(std::vector<double> values, double fraction);

} // namespace bench
