#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

// Measurements shared by the benchmarks.
namespace bench {

// The proportional memory of a process and all its descendants, in MB.
double pssMegabytes(pid_t root);
// The memory that a process and all its descendants hold alone (private clean and dirty), in MB.
// Unlike PSS it does not fall when other programs on the machine map the same libraries.
double ussMegabytes(pid_t root);
// The PSS by program name ("orvanta", "WebKitWebProces", "WebKitNetworkP", "bwrap"), to tell
// where the memory is.
std::map<std::string, double> pssMegabytesByProgram(pid_t root);
// The same split into its parts, with how many processes of each program there are.
struct ProgramMemory {
    double megabytes = 0;
    // The parts of it: anonymous memory (the heaps), shared memory, and pages of mapped files
    // (code, fonts), which the kernel drops and reads again as the machine needs.
    double anonymous = 0;
    double shared = 0;
    double files = 0;
    int processes = 0;
};
std::map<std::string, ProgramMemory> memoryByProgram(pid_t root);
// The processor time (user and system) that a process and its living descendants have used so
// far, in seconds, to the nanosecond; the time of their ended threads included.
double cpuSeconds(pid_t root);
// The same by program name ("orvanta", "WebKitWebProces", "WebKitNetworkP"), to tell where the
// time went.
std::map<std::string, double> cpuSecondsByProgram(pid_t root);
// The same by thread ("orvanta / pool-spawner"), of the threads living now: to tell which part of
// a program spends it. A thread that ended took its time with it.
std::map<std::string, double> cpuSecondsByThread(pid_t root);
double median(std::vector<double> values);
double percentile(std::vector<double> values, double fraction);

} // namespace bench
