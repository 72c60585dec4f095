#include "measure.h"

#include "harness.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace bench {

namespace {

// The rollup's lines by key ("Pss:", "Pss_Anon:"), in kilobytes.
std::map<std::string, double> rollupKilobytes(pid_t pid)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::map<std::string, double> values;
    rollup.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    std::string key;
    double value = 0;
    while (rollup >> key >> value) {
        values[key] = value;
        rollup.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return values;
}

double processPssKilobytes(pid_t pid)
{
    return rollupKilobytes(pid)["Pss:"];
}

std::string programName(pid_t pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

} // namespace

double pssMegabytes(pid_t root)
{
    double kilobytes = 0;
    for (pid_t pid : e2e::processTree(root)) kilobytes += processPssKilobytes(pid);
    return kilobytes / 1024.0;
}

std::map<std::string, ProgramMemory> pssMegabytesByProgram(pid_t root)
{
    std::map<std::string, ProgramMemory> programs;
    for (pid_t pid : e2e::processTree(root)) {
        auto& program = programs[programName(pid)];
        auto rollup = rollupKilobytes(pid);
        program.megabytes += rollup["Pss:"] / 1024.0;
        program.anonymous += rollup["Pss_Anon:"] / 1024.0;
        program.shared += rollup["Pss_Shmem:"] / 1024.0;
        program.files += rollup["Pss_File:"] / 1024.0;
        ++program.processes;
    }
    return programs;
}

std::map<std::string, double> cpuSecondsByProgram(pid_t root)
{
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    std::map<std::string, double> seconds;
    for (pid_t pid : e2e::processTree(root)) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        // The command name in parentheses may hold spaces; the fields are counted after it.
        const auto open = text.find('(');
        const auto close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        double ticks = 0;
        // After the name: state is field 3; utime and stime are fields 14 and 15.
        for (int index = 3; index <= 15 && fields >> field; ++index) {
            if (index == 14 || index == 15) ticks += std::atof(field.c_str());
        }
        seconds[text.substr(open + 1, close - open - 1)] += ticks / ticksPerSecond;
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
