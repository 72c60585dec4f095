#include "measure.h"

#include "harness.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>

namespace bench {

namespace {

std::string programName(pid_t pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// The sum of the named fields of the process's memory summary, in kB.
double rollupKilobytes(pid_t pid, std::initializer_list<std::string_view> fields)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    double total = 0;
    while (rollup >> key) {
        for (const auto field : fields) {
            if (key == field) {
                double value = 0;
                rollup >> value;
                total += value;
            }
        }
        rollup.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return total;
}

double pssKilobytes(pid_t pid)
{
    return rollupKilobytes(pid, {"Pss:"});
}

} // namespace

double pssMegabytes(pid_t root)
{
    double kilobytes = 0;
    for (pid_t pid : e2e::processTree(root)) kilobytes += pssKilobytes(pid);
    return kilobytes / 1024.0;
}

namespace {

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The command name of a process or thread as /proc gives it, without the line's end.
std::string commandName(const std::string& folder)
{
    std::string name = readText(folder + "/comm");
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

// The whole process's time from the tick counts of its stat line, for a kernel that will not
// give its processor clock: the same total, in steps of a clock tick.
double tickSeconds(pid_t pid)
{
    const std::string text = readText("/proc/" + std::to_string(pid) + "/stat");
    // The command name in parentheses may hold spaces; the fields are counted after it.
    const auto close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size()) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14 || index == 15) ticks += std::atof(field.c_str());
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The process's processor clock counts in nanoseconds and keeps the time of its threads that
// have ended; the stat line's clock ticks of 10 ms are too coarse for the few tenths of a second
// an idle process spends in ten minutes.
double processSeconds(pid_t pid)
{
    clockid_t clock;
    timespec now {};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &now) != 0) return tickSeconds(pid);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace

double ussMegabytes(pid_t root)
{
    double kilobytes = 0;
    for (pid_t pid : e2e::processTree(root)) kilobytes += rollupKilobytes(pid, {"Private_Clean:", "Private_Dirty:"});
    return kilobytes / 1024.0;
}

std::map<std::string, double> pssMegabytesByProgram(pid_t root)
{
    std::map<std::string, double> megabytes;
    for (pid_t pid : e2e::processTree(root)) megabytes[programName(pid)] += pssKilobytes(pid) / 1024.0;
    return megabytes;
}

std::map<std::string, ProgramMemory> memoryByProgram(pid_t root)
{
    std::map<std::string, ProgramMemory> programs;
    for (pid_t pid : e2e::processTree(root)) {
        auto& program = programs[programName(pid)];
        program.megabytes += pssKilobytes(pid) / 1024.0;
        program.anonymous += rollupKilobytes(pid, {"Pss_Anon:"}) / 1024.0;
        program.shared += rollupKilobytes(pid, {"Pss_Shmem:"}) / 1024.0;
        program.files += rollupKilobytes(pid, {"Pss_File:"}) / 1024.0;
        ++program.processes;
    }
    return programs;
}

std::map<std::string, double> cpuSecondsByProgram(pid_t root)
{
    std::map<std::string, double> seconds;
    for (pid_t pid : e2e::processTree(root)) {
        const std::string name = programName(pid);
        if (name.empty()) continue; // ended meanwhile
        seconds[name] += processSeconds(pid);
    }
    return seconds;
}

std::map<std::string, double> cpuSecondsByThread(pid_t root)
{
    std::map<std::string, double> seconds;
    for (pid_t pid : e2e::processTree(root)) {
        const std::string folder = "/proc/" + std::to_string(pid);
        const std::string program = programName(pid);
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder + "/task", error), end; !error && it != end;
             it.increment(error)) {
            // The first field is the time the thread has run, in nanoseconds.
            std::istringstream schedstat(readText(it->path().string() + "/schedstat"));
            double nanoseconds = 0;
            if (!(schedstat >> nanoseconds)) continue;
            seconds[program + " / " + commandName(it->path().string())] += nanoseconds / 1e9;
        }
    }
    return seconds;
}

double cpuSeconds(pid_t root)
{
    double total = 0;
    for (const auto& [program, seconds] : cpuSecondsByProgram(root)) total += seconds;
    return total;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(fraction * double(values.size() - 1) + 0.5));
    return values[index];
}

double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace bench
